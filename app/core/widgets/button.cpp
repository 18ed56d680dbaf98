/*
 * Draws a clickable box with one centred line of text and runs options_.onTap when it is activated
 * by mouse or keyboard. The setters change options_ or opacity_ and ask for a repaint, and
 * paintEvent draws from those fields and pressed_. A mouse press only sets pressed_; the action
 * runs on release, while Return and Space run it at once.
 */
#include "button.h"

#include "decorated_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Button::Button(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setFixedSize(qRound(options_.width), qRound(options_.height));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(options_.text);
  setAttribute(Qt::WA_TranslucentBackground);
}

void Button::setText(const QString& text) {
  if (text == options_.text) return;
  options_.text = text;
  setAccessibleName(text);
  update();
}

void Button::setExtent(double width, double height, double radius) {
  options_.width = width;
  options_.height = height;
  options_.radius = radius;
  setFixedSize(qRound(width), qRound(height));
  update();
}

void Button::setOpacity(double opacity) {
  if (qFuzzyCompare(opacity, opacity_)) return;
  opacity_ = opacity;
  update();
}

void Button::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(opacity_);
  BoxDecoration decoration;
  decoration.fill = options_.color;
  decoration.radius = options_.radius;
  decoration.shadows = options_.boxShadow;
  DecoratedBox::paint(painter, QRectF(rect()), decoration);
  if (pressed_) {
    // The ink of a press, clipped to the box.
    BoxDecoration ink;
    ink.fill = QColor(255, 255, 255, 40);
    ink.radius = options_.radius;
    DecoratedBox::paint(painter, QRectF(rect()), ink);
  }
  painter.setFont(options_.textStyle.font());
  painter.setPen(options_.textStyle.color);
  // The text gets the width less 8 pixels, so a button 200 wide elides anything longer than 192
  // and the text keeps clear of the edges.
  const QString elided =
      painter.fontMetrics().elidedText(options_.text, Qt::ElideRight, width() - 8);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, elided);
}

void Button::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  update();
  // A release outside the box cancels the tap: pressed_ is already cleared and the action is not
  // run.
  if (rect().contains(event->position().toPoint()) && options_.onTap) {
    auto action = options_.onTap;  // the action may rebuild the screen that holds this button
    action();
  }
}

void Button::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && options_.onTap) {
    auto action = options_.onTap;
    action();
    return;
  }
  QWidget::keyPressEvent(event);
}
