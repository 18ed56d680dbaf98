/*
 * Holds constants only, built in layers: colours first, then text, box and button styles made from
 * them, then plain lengths and fade times. The order of definition matters, because these inline
 * variables are initialised from top to bottom and a style must not use a colour or box defined
 * further down. Since later styles reuse earlier ones, a change to a colour or to chip reaches
 * them too.
 */
#pragma once

// The look of the course page, its syllabus, its ratings section and the add-review sheet, in the
// lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"

#include <framework/buttons.h>
#include <framework/style.h>

namespace course_details_style {

// fromRgba reads the number as AARRGGBB, so 0xFFFFB300 is opaque with red FF, green B3 and blue
// 00. The QColor(r, g, b, a) constructor used further down takes alpha last and in decimal.
inline const QColor amber = QColor::fromRgba(0xFFFFB300);
inline const QColor green = QColor::fromRgba(0xFF2E7D32);
inline const QColor grey = QColor::fromRgba(0xFFB0BEC5);
inline const QColor errorRed = QColor::fromRgba(0xFFFF5252);
inline const QColor track = QColor::fromRgba(0x262F98AC);  // the empty part of a progress bar
inline const QColor chipFill = QColor::fromRgba(0xFFF4FBFC);
// The same 2F98AC as track, chapterFill, divider and bandFill; only the alpha differs. Here 0x33
// is 51 of 255, or 20 percent, against about 8 percent (0x14) for chapterFill. What lies beneath
// shows through, so the result depends on the background.
inline const QColor chipBorder = QColor::fromRgba(0x332F98AC);
inline const QColor chapterFill = QColor::fromRgba(0x142F98AC);
inline const QColor lessonFill = Qt::white;
inline const QColor divider = QColor::fromRgba(0x222F98AC);
inline const QColor bandFill = QColor::fromRgba(0x1F2F98AC);

// The column of the content: as wide as the window allows, within these widths.
inline constexpr double columnMinWidth = 320;
// Must not fall below columnMinWidth, or no width would satisfy both limits.
inline constexpr double columnMaxWidth = 430;
inline constexpr double columnSpacing = 12;
inline constexpr double topRowHeight = 64;

// Texts.
inline const framework::LabelStyle subject{14, QFont::DemiBold, QColor(255, 255, 255, 179)};
inline const framework::LabelStyle teacher{15, QFont::Bold, AppColors::darkTeal};
inline const framework::LabelStyle cardTitle{15, QFont::Bold, AppColors::darkTeal};
inline const framework::LabelStyle bodyText{13, QFont::DemiBold, AppColors::darkTeal};
inline const framework::LabelStyle smallText{12, QFont::DemiBold, AppColors::darkTeal};
inline const framework::LabelStyle percent{13, QFont::Bold, AppColors::teal};
inline const framework::LabelStyle errorText{16, QFont::Bold, errorRed};
inline const framework::LabelStyle averageLarge{26, QFont::ExtraBold, AppColors::darkTeal};
inline const framework::LabelStyle reviewDate{11, QFont::DemiBold, QColor::fromRgba(0xFF607D8B)};

// Boxes.
inline const framework::BoxStyle whiteCard{Qt::white, QPen(QColor::fromRgba(0x1A2F98AC), 1), 12,
                                           false, {{QColor::fromRgba(0x12000000), QPointF(0, 4), 10}}};
inline const framework::BoxStyle chip{chipFill, QPen(chipBorder, 1), 12, false,
                                      {{QColor::fromRgba(0x11000000), QPointF(0, 2), 6}}};
// QPen(Qt::NoPen) means no outline at all. A pen of width 0 would not do the same, as Qt draws it
// one pixel wide.
inline const framework::BoxStyle progressCard{QColor(255, 255, 255, 235), QPen(Qt::NoPen), 14};
// The radius of 22 is half of teacherPillHeight (44), which makes the ends half circles at that
// height; change the two together.
inline const framework::BoxStyle pill{Qt::white, QPen(Qt::NoPen), 22};
inline const framework::BoxStyle percentPill{Qt::white, QPen(chipBorder, 1), 10};
inline const framework::BoxStyle band{bandFill, QPen(Qt::NoPen), 10};
inline const framework::BoxStyle sheet{Qt::white, QPen(Qt::NoPen), 18};
inline const framework::BoxStyle reviewField{QColor::fromRgba(0xFFF1F6F7), QPen(chipBorder, 1), 10};
inline const framework::BoxStyle placeholder{QColor(255, 255, 255, 60), QPen(Qt::NoPen), 10};
inline constexpr double teacherPillHeight = 44;
inline constexpr double sectionHeaderHeight = 46;

// Buttons.
inline const framework::IconButtonStyle backButton{
    40, 20, framework::BoxStyle{QColor(255, 255, 255, 46), QPen(QColor(255, 255, 255, 230), 1.2), 20},
    QColor(0, 0, 0, 30)};
inline const framework::CardButtonStyle chatButton{
    framework::BoxStyle{Qt::white, QPen(Qt::NoPen), 14, false,
                        {{QColor::fromRgba(0x12000000), QPointF(0, 4), 10}}}};
// Takes chip whole, so its fill, border, radius and shadow follow any change made there.
inline const framework::CardButtonStyle ratingHeader{chip};
inline const framework::CardButtonStyle addReviewButton{
    framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 10, false,
                        {{QColor::fromRgba(0x22000000), QPointF(0, 2), 4}}},
    QColor(255, 255, 255, 40)};
inline const framework::TextButtonStyle retryButton{
    200, 44, 8, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 10}, AppTextTheme::textStyle16};
inline const framework::TextButtonStyle sendButton{
    0, 44, 20, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 10}, AppTextTheme::textStyle16};
// Shares its first three numbers and its corner radius with sendButton, so the two keep matching
// shapes. The colours are turned round: a teal outline and teal text on white.
inline const framework::TextButtonStyle cancelButton{
    0, 44, 20, framework::BoxStyle{Qt::white, QPen(AppColors::teal, 1.2), 10},
    framework::LabelStyle{16, QFont::Bold, AppColors::teal}, false, QColor(0, 0, 0, 20)};
inline const framework::IconButtonStyle starButton{44, 34, framework::BoxStyle{}, QColor(0, 0, 0, 20)};

// The syllabus rows, in design heights.
inline constexpr double unitHeaderHeight = 64;
inline constexpr double unitFootHeight = 10;
inline constexpr double tileGap = 8;
inline constexpr double unitDividerHeight = 9;
inline constexpr double chapterHeaderHeight = 38;
inline constexpr double chapterDividerHeight = 7;
inline constexpr double lessonHeight = 42;
// With a gap between neighbours, three lessons take 3 * 42 + 2 * 6 = 138 design lengths.
inline constexpr double lessonGap = 6;
inline constexpr double chapterFootHeight = 4;
inline constexpr double tilePadding = 10;  // inside a unit's chip
inline constexpr double chapterPadding = 8;  // inside a chapter's tile

// The cross-fades of a unit's and a chapter's body, and of the ratings section's body.
inline constexpr int unitFadeMs = 180;
// A plain int, so only the Ms in the name tells the unit.
inline constexpr int chapterFadeMs = 200;
inline constexpr int ratingsFadeMs = 180;

}  // namespace course_details_style
