#include "decorated_box.h"

#include <framework/screen_scaler.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using framework::ScreenScaler;

DecoratedBox::DecoratedBox(BoxDecoration decoration, QWidget* parent)
    : QWidget(parent), decoration_(std::move(decoration)) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void DecoratedBox::setDecoration(const BoxDecoration& decoration) {
  decoration_ = decoration;
  update();
}

void DecoratedBox::paint(QPainter& painter, const QRectF& rect, const BoxDecoration& d) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius = d.circle ? std::min(rect.width(), rect.height()) / 2 : d.radius;
  auto shape = [&](const QRectF& r, double grow) {
    QPainterPath path;
    if (d.circle)
      path.addEllipse(r.adjusted(-grow, -grow, grow, grow));
    else
      path.addRoundedRect(r.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    return path;
  };
  // A blurred shadow, approximated by rings of decreasing opacity around the offset shape.
  for (const BoxShadow& shadow : d.shadows) {
    const int steps = std::max(1, qRound(shadow.blur));
    const QRectF shifted = rect.translated(shadow.offset);
    for (int i = steps; i >= 1; --i) {
      QColor color = shadow.color;
      color.setAlphaF(shadow.color.alphaF() / steps);
      painter.fillPath(shape(shifted, i - steps / 2.0), color);
    }
  }
  painter.fillPath(shape(rect, 0), d.fill);
  if (d.borderWidth > 0 && d.borderColor.alpha() > 0) {
    painter.setPen(QPen(d.borderColor, d.borderWidth));
    painter.drawPath(shape(rect.adjusted(d.borderWidth / 2, d.borderWidth / 2,
                                         -d.borderWidth / 2, -d.borderWidth / 2), 0));
  }
  painter.restore();
}

BoxDecoration DecoratedBox::scaled(const BoxDecoration& design) {
  BoxDecoration d = design;
  d.radius = ScreenScaler::scaledRadius(design.radius);
  for (BoxShadow& shadow : d.shadows) {
    shadow.offset = QPointF(ScreenScaler::scaledWidth(shadow.offset.x()), ScreenScaler::scaledHeight(shadow.offset.y()));
    shadow.blur = ScreenScaler::scaledRadius(shadow.blur);
  }
  return d;
}

void DecoratedBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), scaled(decoration_));
}

QVBoxLayout* cardColumn(QWidget* owner, const BoxDecoration& design, int minimumWidth,
                        const QMargins& padding) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new DecoratedBox(design);
  box->setMinimumWidth(minimumWidth);
  outer->addWidget(box);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(padding);
  column->setSpacing(12);
  return column;
}
