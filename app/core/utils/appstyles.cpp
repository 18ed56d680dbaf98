#include "appstyles.h"

#include <framework/screen_scaler.h>

using framework::ScreenScaler;

namespace {
const QString kFamily = QStringLiteral("GE_SS_Two");
}

TextStyle TextStyle::withWeight(int w) const {
  TextStyle style = *this;
  style.weight = w;
  return style;
}

TextStyle TextStyle::withSize(double s) const {
  TextStyle style = *this;
  style.size = s;
  return style;
}

TextStyle TextStyle::withColor(const QColor& c) const {
  TextStyle style = *this;
  style.color = c;
  return style;
}

framework::LabelStyle TextStyle::labelStyle() const {
  framework::LabelStyle style{size, static_cast<QFont::Weight>(weight), color, std::nullopt};
  if (shadow) style.shadow = framework::Shadow{shadow->color, shadow->offset, shadow->blur};
  return style;
}

QFont TextStyle::font() const { return labelStyle().font(); }

void TextStyle::applyTo(QLabel* label) const { framework::applyStyle(label, labelStyle()); }

BoxDecoration AppStyles::chip() {
  return {QColor::fromRgba(0xFFF4FBFC), QColor::fromRgba(0x332F98AC), 1, 12, false,
          {{QColor::fromRgba(0x11000000), QPointF(0, 2), 6}}};
}

BoxDecoration AppStyles::whiteCard(double radius) {
  return {Qt::white, QColor::fromRgba(0x1A2F98AC), 1, radius, false,
          {{QColor::fromRgba(0x12000000), QPointF(0, 4), 10}}};
}

TextStyle AppStyles::title(double size) {
  return {Qt::white, kFamily, size, 900, 1.1, BoxShadow{QColor(0, 0, 0, 115), QPointF(0, 1), 4}};
}

BoxDecoration AppStyles::glassCircle(double opacity) {
  BoxDecoration decoration;
  decoration.fill = QColor(255, 255, 255, qRound(255 * opacity));
  decoration.circle = true;
  return decoration;
}

double width() { return ScreenScaler::width(); }
double height() { return ScreenScaler::height(); }
