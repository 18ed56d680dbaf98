/*
 * Paints a styled box as a widget's background, scaling the style at each paint and asking for a
 * repaint only when the style differs.
 */
#include <framework/card.h>

#include <QPainter>

namespace framework {

Card::Card(const BoxStyle& style, QWidget* parent) : QWidget(parent), style_(style) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void Card::setBoxStyle(const BoxStyle& style) {
  if (style == style_) return;
  style_ = style;
  update();
}

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBox(painter, QRectF(rect()), style_.scaled());
}

}  // namespace framework
