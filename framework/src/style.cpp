/*
 * Scales box and label styles to the view, paints boxes and keeps labels styled. paintBox uses its
 * numbers as given, so a box meant to follow the view goes through scaled() first. applyStyle sets
 * the colours once and leaves font and shadow to a binding. The focus ring is one value shared by
 * the process.
 */
#include <framework/style.h>

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace framework {

// Returns a changed copy; fill and border width stay as they are. Scaling the result again would
// apply the factors twice.
BoxStyle BoxStyle::scaled() const {
  BoxStyle style = *this;
  style.radius = ScreenScaler::scaledRadius(radius);
  for (Shadow& shadow : style.shadows) {
    shadow.offset = QPointF(ScreenScaler::scaledWidth(shadow.offset.x()),
                            ScreenScaler::scaledHeight(shadow.offset.y()));
    shadow.blur = ScreenScaler::scaledRadius(shadow.blur);
  }
  return style;
}

void paintBox(QPainter& painter, const QRectF& rect, const BoxStyle& style) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius =
      style.circle ? std::min(rect.width(), rect.height()) / 2 : style.radius;
  // The corner radius grows with the shape, which keeps the corners of the shadow layers
  // concentric.
  auto shape = [&](const QRectF& r, double grow) {
    QPainterPath path;
    const QRectF grown = r.adjusted(-grow, -grow, grow, grow);
    if (style.circle)
      path.addEllipse(grown);
    else
      path.addRoundedRect(grown, radius + grow, radius + grow);
    return path;
  };
  // A blurred shadow, approximated by rings of decreasing opacity around the offset shape.
  for (const Shadow& shadow : style.shadows) {
    const int steps = std::max(1, qRound(shadow.blur));
    const QRectF shifted = rect.translated(shadow.offset);
    QColor color = shadow.color;
    color.setAlphaF(shadow.color.alphaF() / steps);
    // The layers overlap and their opacity adds up towards the middle. Blur 4 gives four layers
    // grown by 2, 1, 0 and -1, each with a quarter of the colour's alpha.
    for (int i = steps; i >= 1; --i) painter.fillPath(shape(shifted, i - steps / 2.0), color);
  }
  painter.fillPath(shape(rect, 0), style.fill);
  if (style.border.style() != Qt::NoPen && style.border.color().alpha() > 0) {
    // A pen is centred on its path, so the path moves in by half the width: a border of 2 moves in
    // by 1 and stays inside rect.
    const double half = style.border.widthF() / 2;
    painter.setPen(style.border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape(rect.adjusted(half, half, -half, -half), 0));
  }
  painter.restore();
}

QFont scaledFont(double designSize, QFont::Weight weight) {
  QFont font = QApplication::font();
  // Qt needs a pixel size above zero, so a size that rounds to 0 becomes 1.
  font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(designSize))));
  font.setWeight(weight);
  return font;
}

LabelStyle LabelStyle::withSize(double s) const {
  LabelStyle style = *this;
  style.size = s;
  return style;
}

LabelStyle LabelStyle::withWeight(QFont::Weight w) const {
  LabelStyle style = *this;
  style.weight = w;
  return style;
}

LabelStyle LabelStyle::withColor(const QColor& c) const {
  LabelStyle style = *this;
  style.color = c;
  return style;
}

void applyStyle(QLabel* label, const LabelStyle& style) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  palette.setColor(QPalette::Text, style.color);
  label->setPalette(palette);
  if (!style.shadow) {
    // Removes only a drop shadow; a graphics effect of another kind stays on the label.
    if (qobject_cast<QGraphicsDropShadowEffect*>(label->graphicsEffect()))
      label->setGraphicsEffect(nullptr);
  }
  // The font and the shadow follow the view's size for as long as the label lives.
  bind(
      label,
      [label, style] {
        label->setFont(style.font());
        if (!style.shadow) return;
        auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(label->graphicsEffect());
        // Made on the first run and reused afterwards, so a resize only updates its values.
        if (!effect) {
          effect = new QGraphicsDropShadowEffect(label);
          label->setGraphicsEffect(effect);
        }
        effect->setColor(style.shadow->color);
        effect->setOffset(ScreenScaler::scaledWidth(style.shadow->offset.x()),
                          ScreenScaler::scaledHeight(style.shadow->offset.y()));
        effect->setBlurRadius(ScreenScaler::scaledRadius(style.shadow->blur) * 2);
      },
      "labelStyle");
}

namespace {
FocusRing& ringValue() {
  static FocusRing ring;
  return ring;
}
}  // namespace

void setFocusRing(const FocusRing& ring) { ringValue() = ring; }
// Refers to the shared ring, so a reference that is kept shows later changes too.
const FocusRing& focusRing() { return ringValue(); }

}  // namespace framework
