/*
 * Holds the fixed colours, lengths and widget styles that the exam page and its dialogs draw with.
 * The lengths are unscaled design units: the code that lays out or paints passes them through
 * ScreenScaler or scaledLength first, so a raw value here is not a pixel count. The named colours
 * stand first because the styles below copy their values. Everything is an inline constant, so all
 * files that include this header share one object for each name.
 */
#pragma once

// The look of the exam page and its dialogs, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/buttons.h>
#include <framework/style.h>

namespace exam_style {

// The colours that carry a meaning.
inline const QColor teal = QColor(0x2F, 0x98, 0xAC);
// Fill of the submit control while it cannot submit; teal takes its place once canSubmit() is
// true.
inline const QColor grey = QColor(0xB0, 0xBE, 0xC5);
inline const QColor green = QColor(0x16, 0xA3, 0x4A);
// The fourth number is alpha out of 255: 30 is about 12 percent, so what is painted beneath shows
// through.
inline const QColor greenTint = QColor(0x22, 0xC5, 0x5E, 30);
inline const QColor red = QColor(0xDC, 0x26, 0x26);
inline const QColor redTint = QColor(0xEF, 0x44, 0x44, 28);
inline const QColor page = QColor(0xF7, 0xF9, 0xFC);
inline const QColor ink = QColor(0x26, 0x32, 0x38);
inline const QColor mutedInk = QColor(0x54, 0x6E, 0x7A);

// Side margin shared by the review banner and the exam view, which keeps their edges in line.
inline constexpr double margin = 16;

// The header bar.
inline const framework::BoxStyle header{Qt::white, QPen(Qt::NoPen), 0,
                                        false, {framework::Shadow{QColor(0, 0, 0, 18), QPointF(0, 2), 8}}};
inline const framework::IconButtonStyle headerButton{40, 22, framework::BoxStyle{Qt::transparent, QPen(Qt::NoPen), 20, true}};
inline const framework::LabelStyle title{18, QFont::Bold, AppColors::darkTeal};

// The review banner.
inline const framework::BoxStyle banner{QColor(0xE8, 0xF7, 0xEE), QPen(QColor(0x16, 0xA3, 0x4A, 80), 1), 12};
inline const framework::LabelStyle bannerText{14, QFont::DemiBold, green};

// The summary card and its chips.
inline const framework::BoxStyle summaryCard{Qt::white, QPen(QColor(0x2F, 0x98, 0xAC, 30), 1), 14,
                                             false, {framework::Shadow{QColor(0, 0, 0, 16), QPointF(0, 3), 10}}};
inline const QColor chipFill = QColor(0xF4, 0xFB, 0xFC);
// Drawn only on a plain chip at rest: the border is transparent while the chip is highlighted or
// fading.
inline const QColor chipBorder = QColor(0x2F, 0x98, 0xAC, 50);
inline const framework::LabelStyle chipText{13, QFont::Bold, AppColors::darkTeal};
inline constexpr double chipHeight = 30;
// Half of chipHeight (30 / 2 = 15), which makes the chip's ends half circles; change the two
// together.
inline constexpr double chipRadius = 15;

// The question cards.
inline constexpr double cardGap = 12;
inline constexpr double cardPadding = 16;
inline constexpr double optionGap = 8;
inline constexpr double optionPadding = 10;
inline constexpr double optionRadius = 10;
inline constexpr double markSize = 18;
inline constexpr double cardRadius = 14;
inline constexpr double endSpace = 100;  // after the last card: the floating control
inline const framework::LabelStyle question{15, QFont::Bold, ink};
inline const framework::LabelStyle option{14, QFont::Normal, ink};
inline const framework::LabelStyle badge{12, QFont::Bold, Qt::white};
inline const framework::LabelStyle review{13, QFont::DemiBold, ink};

// The floating submit control.
inline const framework::TextButtonStyle submit{
    260, 50, 12, framework::BoxStyle{teal, QPen(Qt::NoPen), 25, false,
                                     {framework::Shadow{QColor(0, 0, 0, 50), QPointF(0, 4), 12}}},
    framework::LabelStyle{16, QFont::Bold, Qt::white}};

// The error view and the dialogs.
inline const framework::BoxStyle panel{Qt::white, QPen(Qt::NoPen), 18, false,
                                       {framework::Shadow{QColor(0, 0, 0, 30), QPointF(0, 4), 16}}};
inline const framework::LabelStyle dialogTitle{20, QFont::ExtraBold, AppColors::darkTeal};
// Also the base of the muted texts, which take a recoloured copy through withColor.
inline const framework::LabelStyle dialogText{15, QFont::Normal, ink};
inline const framework::LabelStyle scoreText{22, QFont::ExtraBold, AppColors::darkTeal};
inline const framework::BoxStyle scoreBox{QColor(0xE6, 0xF3, 0xF5), QPen(QColor(0x2F, 0x98, 0xAC, 70), 1), 14};
inline const framework::TextButtonStyle dialogButton{
    0, 46, 12, framework::BoxStyle{teal, QPen(Qt::NoPen), 12}, framework::LabelStyle{16, QFont::Bold, Qt::white}};
inline const framework::TextButtonStyle retryButton{
    220, 44, 10, framework::BoxStyle{teal, QPen(Qt::NoPen), 10}, framework::LabelStyle{15, QFont::Bold, Qt::white}};
// Also the width of the error card in the page's body.
inline constexpr double dialogWidth = 440;

}  // namespace exam_style
