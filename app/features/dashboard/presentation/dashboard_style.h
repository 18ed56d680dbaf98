#pragma once

// The look of the dashboard's tab bar and home tab, in the lengths of the 1280 x 720 design.

#include <framework/screen_scaler.h>
#include <framework/style.h>

#include <QColor>
#include <QFont>

#include <algorithm>

namespace dashboard_style {

// The selected tab sits on a rounded, almost white box; its icon and label are black, the other
// tabs' white.
inline const framework::BoxStyle selectedTab{QColor(250, 250, 250, 179), QPen(Qt::NoPen), 14};
inline const QColor tabPressedInk = QColor(0, 0, 0, 20);
inline const QColor selectedTabInk = Qt::black;
inline const QColor tabInk = Qt::white;
// The tab's label: extra bold, 10.5 design pixels kept between 9.5 and 12.5 logical pixels.
inline QFont tabLabelFont() {
  QFont font;
  font.setWeight(QFont::ExtraBold);
  font.setPixelSize(qRound(std::clamp(framework::ScreenScaler::scaledFont(10.5), 9.5, 12.5)));
  return font;
}

}  // namespace dashboard_style
