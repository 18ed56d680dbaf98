#pragma once

// The chat's message list: the controller's messages (newest first) shown by the framework's list
// view oldest at the top, newest at the bottom, each row a MessageBubble. A new message is one
// inserted row; a conversation shorter than the view stands at its bottom.

#include "../controllers/chat_controller.h"

#include <framework/list_view.h>
#include <framework/observable_list.h>

#include <functional>

// The messages in the order they are shown: row 0 is the oldest message (the last of the list).
using ChatMessagesModel = framework::ListModel<ChatMessage>;

// Measures and paints each row as a MessageBubble.
class MessageBubbleDelegate : public framework::ListDelegate<ChatMessage> {
  Q_OBJECT

 public:
  using SenderOf = std::function<ChatController::Sender(const ChatMessage&)>;
  explicit MessageBubbleDelegate(SenderOf senderOf, QObject* parent = nullptr);

  int rowHeight(const ChatMessage& message, int width,
                const QStyleOptionViewItem& option) const override;
  void paintRow(QPainter& painter, const ChatMessage& message,
                const QStyleOptionViewItem& option) const override;

 private:
  SenderOf senderOf_;
};

// The framework's list view, following the end as messages come in, whose rows stand at the
// bottom while they do not fill it.
class ChatListView : public framework::ListView {
  Q_OBJECT

 public:
  ChatListView(const framework::ObservableList<ChatMessage>& messages,
               MessageBubbleDelegate::SenderOf senderOf, QWidget* parent = nullptr);

  ChatMessagesModel* messagesModel() const { return model_; }
  // The room left above the rows (0 once they fill the view).
  int freeSpaceAbove() const { return viewportMargins().top(); }

 protected:
  bool event(QEvent* event) override;

 private:
  void anchorToBottom();

  ChatMessagesModel* model_;
};
