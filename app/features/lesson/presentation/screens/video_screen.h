#pragma once

// The lesson page ("/VideoScreen"): a play card that opens the lesson's player (after recording
// attendance), a comment box with its send control, and the lesson's exams in a section that
// opens and closes. Everything it shows is read from VideoScreenController.

#include <QTextEdit>
#include <QWidget>

class VideoScreenController;

class VideoScreen : public QWidget {
  Q_OBJECT

 public:
  explicit VideoScreen(QWidget* parent = nullptr);

  // Whether the page reads right to left (the application's language is Arabic).
  static bool isArabic();

 private:
  QWidget* buildTopRow();
  QWidget* buildPlayCard();
  QWidget* buildCommentCard();
  QWidget* buildSendButton();
  QWidget* buildExamsCard();

  VideoScreenController* controller_;
};

// The comment box: plain text, at most `limit` UTF-16 code units (the count the controller uses),
// what goes over the limit is cut from what was just typed or pasted.
class CommentBox : public QTextEdit {
  Q_OBJECT

 public:
  explicit CommentBox(int limit, QWidget* parent = nullptr);

 private:
  void enforceLimit();
  int limit_;
};
