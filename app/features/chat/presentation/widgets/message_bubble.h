#pragma once

#include "../controllers/chat_controller.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

// One message of the chat, measured and painted as the message list's rows: the student's own
// messages at the right edge in teal with white text, the teacher's at the left edge in white with
// a teal-tinted border (absolute sides, also in right-to-left text); anything else at the left in
// grey. At most 78 % of the window's width wide; corners rounded 12 except the bottom one on the
// bubble's own side (3). Inside, aligned to that side: the text, then a clock and the time.
class MessageBubble {
 public:
  MessageBubble(const ChatMessage& message, ChatController::Sender sender,
                Qt::LayoutDirection direction = Qt::RightToLeft);

  bool isMe() const { return sender_ == ChatController::Sender::Student; }

  // The hour and the minute of the local time, two digits each: 07:05, 23:40.
  static QString formatTime(const QDateTime& time);

  // A bubble shows at most this many characters of a message, then "…"; the message itself keeps
  // all of them. Laying out a long text costs more than its length (a word without a place to
  // break costs its square), so a message's size must not decide how long the page stalls.
  static constexpr qsizetype kMaxShownCharacters = 10000;
  // The text a bubble shows for a message's text.
  static QString shownText(const QString& text);

  struct TextBlock;

  // The height of the row that holds the bubble in a list `width` wide.
  int rowHeight(int width) const;
  // Paints the bubble into its row.
  void paint(QPainter& painter, const QRect& row) const;
  // Where the bubble stands in a row.
  QRectF bubbleRect(const QRect& row) const;

 private:
  struct Layout;
  Layout layOut(int width) const;
  // Where a bubble of that size stands in a row, on whole pixels.
  QRectF place(const QSizeF& bubble, const QRect& row) const;
  std::shared_ptr<const TextBlock> textBlock(double maxWidth) const;

  const ChatMessage& message_;
  ChatController::Sender sender_;
  Qt::LayoutDirection direction_;
};
