#pragma once

// A view that runs its action when it is clicked: a left press and its release inside the view.
// The second press of a double click is not a new click, so a double click opens a link once.

#include <QMouseEvent>
#include <QWidget>

#include <functional>

class Pressable : public QWidget {
  Q_OBJECT

 public:
  explicit Pressable(std::function<void()> action, QWidget* parent = nullptr)
      : QWidget(parent), action_(std::move(action)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { pressed_ = false; }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && action_) action_();
  }

 private:
  std::function<void()> action_;
  bool pressed_ = false;
};
