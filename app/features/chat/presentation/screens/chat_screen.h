#pragma once

#include <QLabel>
#include <QTextEdit>
#include <QWidget>

#include <functional>

class ChatListView;
class ChatController;

// The page of a chat with the course's teacher: the header with the teacher's name, the
// conversation (newest at the bottom) and the input bar. Built once for its route; the list
// follows the controller's messages row by row.
class ChatScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ChatScreen(QWidget* parent = nullptr);
  ChatListView* messageList() const { return list_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ChatListView* list_;
};

// The header: a back button and the teacher's name on the service's teal gradient.
class ChatAppBar : public QWidget {
  Q_OBJECT

 public:
  explicit ChatAppBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A one-line label that cuts its text with an ellipsis where it does not fit.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void setFullText(const QString& text);
  const QString& fullText() const { return fullText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void elide();
  QString fullText_;
};

// The message field: plain text, growing from one to five lines; Enter sends. Its hint stands
// on the side where the page's lines start.
class MessageField : public QTextEdit {
  Q_OBJECT

 public:
  explicit MessageField(QWidget* parent = nullptr);
  void setHint(const QString& hint);
  const QString& hint() const { return hint_; }

 signals:
  void submitted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitLines();
  QString hint_;
};

// The bar at the bottom: the message field in a white card and the round send button.
class InputBar : public QWidget {
  Q_OBJECT

 public:
  explicit InputBar(QWidget* parent = nullptr);
};
