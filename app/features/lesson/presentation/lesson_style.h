#pragma once

// The look of the lesson page, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/buttons.h>
#include <framework/style.h>

namespace lesson_style {

inline constexpr double pageMargin = 16;
inline constexpr double sectionGap = 14;

// The white cards of the page (the shared white card: a faint teal border and a soft shadow).
inline framework::BoxStyle whiteCard(double radius) { return AppStyles::whiteCard(radius); }
inline const framework::BoxStyle card = whiteCard(12);
inline const framework::BoxStyle playCard = whiteCard(16);
inline constexpr double playCardPadding = 10;
inline constexpr double playAreaRadius = 14;
inline const QColor playAreaTop = QColor(0xE8, 0xF4, 0xF6);
inline const QColor playAreaBottom = QColor(0xC9, 0xE4, 0xEA);
inline const framework::IconButtonStyle playButton{
    60, 30, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 30, true,
                                {framework::Shadow{QColor(0, 0, 0, 60), QPointF(0, 3), 10}}},
    QColor(255, 255, 255, 50)};
inline const framework::LabelStyle playNote{13, QFont::DemiBold, AppColors::darkTeal};

// The round glass back button and the refresh button of the top row.
inline const framework::IconButtonStyle backButton{
    42, 22, framework::BoxStyle{QColor(255, 255, 255, 90), QPen(QColor(255, 255, 255, 160), 1), 21,
                                true}};
inline const framework::IconButtonStyle refreshButton{
    42, 22, framework::BoxStyle{QColor(255, 255, 255, 200), QPen(Qt::NoPen), 21, true}};
inline constexpr double smallPlaceholder = 18;
inline constexpr double titlePlaceholder = 16;
inline const QColor placeholder = QColor(0xCF, 0xD8, 0xDC);

// The comment card: a header strip and a borderless box of up to four lines.
inline const framework::BoxStyle commentHeader{QColor(0xF1, 0xF8, 0xF9), QPen(Qt::NoPen), 10};
inline const framework::LabelStyle sectionTitle{16, QFont::Bold, AppColors::darkTeal};
inline const framework::LabelStyle commentText{15, QFont::Normal, QColor(0x26, 0x32, 0x38)};
inline constexpr int commentLines = 4;

// The send control: a white card-shaped button with an icon and its label.
inline const framework::CardButtonStyle sendButton{whiteCard(12), QColor(0, 0, 0, 18)};
inline const framework::LabelStyle sendLabel{15, QFont::Bold, AppColors::teal};

// The exam list.
inline constexpr double examRowHeight = 74;
inline constexpr double examRowGap = 8;
inline const framework::BoxStyle examRow{QColor(0xF8, 0xFB, 0xFC), QPen(QColor(0x2F, 0x98, 0xAC, 40), 1), 12};
inline const framework::LabelStyle examName{15, QFont::Bold, AppColors::darkTeal};
inline const framework::BoxStyle pill{QColor(0xE6, 0xF3, 0xF5), QPen(Qt::NoPen), 10};
inline const framework::LabelStyle pillText{12, QFont::Bold, AppColors::darkTeal};
inline constexpr double examIcon = 24;
inline constexpr double skeletonHeight = 58;
inline constexpr double skeletonGap = 8;

// The empty and error boxes of the exam pane.
inline const framework::LabelStyle emptyText{14, QFont::Normal, QColor(0x54, 0x6E, 0x7A)};
inline const framework::BoxStyle errorBox{QColor(0xFE, 0xEC, 0xEC), QPen(QColor(0xEF, 0x44, 0x44, 60), 1), 12};
inline const framework::LabelStyle errorText{14, QFont::DemiBold, QColor(0xC6, 0x28, 0x28)};
inline const framework::TextButtonStyle retryButton{
    0, 34, 10, framework::BoxStyle{Qt::transparent, QPen(Qt::NoPen), 8},
    framework::LabelStyle{14, QFont::Bold, QColor(0xC6, 0x28, 0x28)}, false, QColor(0, 0, 0, 20)};

}  // namespace lesson_style
