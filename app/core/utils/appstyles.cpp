#include "appstyles.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QGraphicsDropShadowEffect>
#include <QLabel>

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

QFont TextStyle::font() const {
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(size))));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

void TextStyle::applyTo(QLabel* label) const {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  label->setPalette(palette);
  // The font and the shadow follow the view's size for as long as the label lives.
  framework::bind(
      label,
      [label, style = *this] {
        label->setFont(style.font());
        if (!style.shadow) return;
        auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(label->graphicsEffect());
        if (!effect) {
          effect = new QGraphicsDropShadowEffect(label);
          label->setGraphicsEffect(effect);
        }
        effect->setColor(style.shadow->color);
        effect->setOffset(ScreenScaler::scaledWidth(style.shadow->offset.x()),
                          ScreenScaler::scaledHeight(style.shadow->offset.y()));
        effect->setBlurRadius(ScreenScaler::scaledRadius(style.shadow->blur) * 2);
      },
      "textStyle");
}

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

namespace {
const BoxShadow kHeavyShadow{QColor(0, 0, 0, 138), QPointF(5, 5), 3};
}

const TextStyle& AppTextTheme::headline3() {
  static const TextStyle style{Qt::black, {}, 24, 600, 1.2, std::nullopt};
  return style;
}
const TextStyle& AppTextTheme::headline5() {
  static const TextStyle style{Qt::black, {}, 16, 400, 1.2, std::nullopt};
  return style;
}
const TextStyle& AppTextTheme::textStyle16() {
  static const TextStyle style{Qt::white, kFamily, 16, 700, 1.2, std::nullopt};
  return style;
}
const TextStyle& AppTextTheme::textStyle20() {
  static const TextStyle style{Qt::white, kFamily, 20, 700, 1.2, std::nullopt};
  return style;
}
const TextStyle& AppTextTheme::textStyle30() {
  static const TextStyle style{AppColors::darkTeal, kFamily, 30, 700, 1.2, std::nullopt};
  return style;
}
const TextStyle& AppTextTheme::textStyle32() {
  static const TextStyle style{Qt::white, kFamily, 32, 700, 1.2, kHeavyShadow};
  return style;
}
const TextStyle& AppTextTheme::textStyle36() {
  static const TextStyle style{Qt::white, kFamily, 36, 700, 1.2, kHeavyShadow};
  return style;
}

double width() { return ScreenScaler::width(); }
double height() { return ScreenScaler::height(); }
