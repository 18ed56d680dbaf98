#pragma once

#include "chat_icons.h"

#include <QWidget>

#include <functional>

// A small circular, translucent icon button: white at 18 % with a thin white border and a white
// icon, darkened like an ink ripple while pressed. Its size follows the view's size.
class GlassCircleIcon : public QWidget {
  Q_OBJECT

 public:
  GlassCircleIcon(ChatIcon icon, std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ChatIcon icon_;
  std::function<void()> onTap_;
  bool pressed_ = false;
};
