/*
 * Builds the shared styles as new values on each call, so a caller may change its copy freely; the
 * view size is read from ScreenScaler each time.
 */
#include "appstyles.h"

#include <framework/screen_scaler.h>

framework::BoxStyle AppStyles::chip() {
  // fromRgba takes alpha first: 0x33 is 51 of 255, a 20% border.
  return {QColor::fromRgba(0xFFF4FBFC), QPen(QColor::fromRgba(0x332F98AC), 1), 12, false,
          {{QColor::fromRgba(0x11000000), QPointF(0, 2), 6}}};
}

framework::BoxStyle AppStyles::whiteCard(double radius) {
  return {Qt::white, QPen(QColor::fromRgba(0x1A2F98AC), 1), radius, false,
          {{QColor::fromRgba(0x12000000), QPointF(0, 4), 10}}};
}

framework::LabelStyle AppStyles::title(double size) {
  return {size, QFont::Black, Qt::white, framework::Shadow{QColor(0, 0, 0, 115), QPointF(0, 1), 4}};
}

framework::BoxStyle AppStyles::glassCircle(double opacity) {
  framework::BoxStyle style;
  // Opacity runs from 0 to 1; 0.5 gives alpha 128.
  style.fill = QColor(255, 255, 255, qRound(255 * opacity));
  style.circle = true;
  return style;
}

double width() { return framework::ScreenScaler::width(); }
double height() { return framework::ScreenScaler::height(); }
