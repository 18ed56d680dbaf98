#pragma once

// The look of the profile page and the profile form, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"

namespace profile_style {

// The profile page's retry button, under the error that replaced the profile.
inline const framework::TextButtonStyle retryButton{
    220, 48, 8, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 12},
    AppTextTheme::textStyle20};

// The form's save button: as wide as the card's content (set by the form), 52 high.
inline const framework::TextButtonStyle saveButton{
    0, 52, 8,
    framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 14, false,
                        {framework::Shadow{QColor(0, 0, 0, 0x33), QPointF(0, 4), 10}}},
    AppTextTheme::textStyle20};

// The pages' small icons (the back arrow, a picker's down-arrow, the refresh sign).
inline constexpr double iconSize = 20;

// The profile page's back button: a square of translucent white with a light rim.
inline const framework::IconButtonStyle backButton{
    44, iconSize,
    framework::BoxStyle{QColor(255, 255, 255, 56), QPen(QColor(255, 255, 255, 90), 1), 12}};
// The form's back arrow and the profile page's refresh button: the icon alone.
inline const framework::IconButtonStyle plainBackButton{44, iconSize, framework::BoxStyle{}};
inline const framework::IconButtonStyle refreshButton{34, iconSize, framework::BoxStyle{}};

// The pages' cards: translucent white glass with a light rim and a soft shadow.
inline const framework::BoxStyle glassCard{QColor(255, 255, 255, 46),
                                           QPen(QColor(255, 255, 255, 77), 1.2), 22, false,
                                           {framework::Shadow{QColor(0, 0, 0, 0x22), QPointF(0, 8), 20}}};
// A loading placeholder block.
inline const framework::BoxStyle skeletonBlock{QColor(255, 255, 255, 89), QPen(Qt::NoPen), 10};

// The texts: white on the glass, dark teal on the tiles, a picker's label faded, an error red.
inline const framework::LabelStyle whiteText{15, QFont::DemiBold, Qt::white};
inline const framework::LabelStyle tileText{15, QFont::DemiBold, AppColors::darkTeal};
inline const framework::LabelStyle pickerLabel{13, QFont::DemiBold, QColor(0x08, 0x35, 0x3C, 0xA6)};
inline const framework::LabelStyle errorText{18, QFont::Bold, QColor(0xE5, 0x39, 0x35)};

// The tiles of both pages: almost white, rounded, with a faint teal rim.
inline const framework::BoxStyle tileBox{QColor(255, 255, 255, 235),
                                         QPen(QColor(0x2F, 0x98, 0xAC, 0x26), 1), 14};
inline const framework::CardButtonStyle tile{tileBox};
// A picker without an action fades only its arrow.
inline const framework::CardButtonStyle pickerTile{tileBox, QColor(0, 0, 0, 20), false};

// The small teal "تعديل" pill, its label white and bold.
inline const framework::TextButtonStyle editPill{
    0, 30, 16, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 15},
    framework::LabelStyle{14, QFont::Bold, Qt::white}};

}  // namespace profile_style
