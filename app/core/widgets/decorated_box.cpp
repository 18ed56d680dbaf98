/*
 * Paints a decorated background behind a widget's children. The stored decoration keeps its design
 * lengths; a paint event scales a copy of it and hands that to the static painter, which turns it
 * into the framework's box style. cardColumn wraps such a box in an owner and gives back the
 * layout for the content.
 */
#include "decorated_box.h"

#include <framework/screen_scaler.h>

#include <QPainter>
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
  framework::BoxStyle style;
  style.fill = d.fill;
  // A QPen of width 0 still draws a one-pixel line, so a pen is set only for a positive width.
  if (d.borderWidth > 0) style.border = QPen(d.borderColor, d.borderWidth);
  style.radius = d.radius;
  style.circle = d.circle;
  for (const BoxShadow& shadow : d.shadows)
    style.shadows.append(framework::Shadow{shadow.color, shadow.offset, shadow.blur});
  framework::paintBox(painter, rect, style);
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
  // Scaling a copy at paint time keeps decoration_ in design lengths, so it is never scaled twice.
  paint(painter, QRectF(rect()), scaled(decoration_));
}

QVBoxLayout* cardColumn(QWidget* owner, const BoxDecoration& design, int minimumWidth,
                        const QMargins& padding) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  // It needs no parent here: adding it to the layout on owner makes owner its parent.
  auto* box = new DecoratedBox(design);
  box->setMinimumWidth(minimumWidth);
  outer->addWidget(box);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(padding);
  column->setSpacing(12);
  return column;
}
