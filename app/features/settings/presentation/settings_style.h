#pragma once

// The look of the settings tab, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/style.h>

#include <QColor>

namespace settings_style {

// The glass card that holds the menu.
inline const framework::BoxStyle card{QColor(255, 255, 255, 51), QPen(QColor(255, 255, 255, 56), 1.2),
                                      10};

// A menu item: a pale tile 53 high with corner radius 6, its text dark teal and black-weight.
inline constexpr double tileHeight = 53;
inline const framework::BoxStyle tile{QColor::fromRgba(0xF0E6F6F8), QPen(Qt::NoPen), 6};
inline const QColor tilePressedInk = QColor(0, 0, 0, 20);
inline const framework::LabelStyle tileText{18, QFont::Black, AppColors::darkTeal};

}  // namespace settings_style
