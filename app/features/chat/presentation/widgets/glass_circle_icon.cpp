#include "glass_circle_icon.h"

#include "core/utils/appstyles.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using framework::ScreenScaler;

GlassCircleIcon::GlassCircleIcon(ChatIcon icon, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), icon_(icon), onTap_(std::move(onTap)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  framework::bind(this, [this] {
    const int side = qRound(ScreenScaler::scaledRadius(40));
    setFixedSize(side, side);
  });
}

void GlassCircleIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  framework::BoxStyle circle = AppStyles::glassCircle(0.18);
  circle.border = QPen(QColor(255, 255, 255, 110), 1);
  framework::paintBox(painter, box, circle);
  if (pressed_) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(box);
  }
  const double icon = box.width() * 0.55;
  const QRectF iconBox(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
  paintChatIcon(painter, icon_, iconBox, Qt::white, layoutDirection() == Qt::RightToLeft);
}

void GlassCircleIcon::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void GlassCircleIcon::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  update();
  if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void GlassCircleIcon::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (onTap_) onTap_();
    return;
  }
  QWidget::keyPressEvent(event);
}
