#pragma once

// The looks of the YouTube lesson page, in lengths of the 1280 x 720 design.

#include <framework/buttons.h>
#include <framework/style.h>

#include <QColor>

namespace youtube_style {

inline const QColor page = Qt::black;
inline const QColor titleBar(0x21, 0x21, 0x21);  // dark grey
inline const QColor menu(0x30, 0x30, 0x30);      // the quality menu's dark grey
inline constexpr double titleBarHeight = 56;
inline constexpr double titleBarPadding = 8;

inline const framework::LabelStyle title{20, QFont::Bold, Qt::white};
inline const framework::IconButtonStyle backButton{40, 24, framework::BoxStyle{},
                                                   QColor(255, 255, 255, 40)};
// The quality menu's button: the chosen stream's label in small white text, no underline.
inline const framework::TextButtonStyle qualityButton = [] {
  framework::TextButtonStyle style;
  style.height = 36;
  style.padding = 10;
  style.box = framework::BoxStyle{menu, QPen(Qt::NoPen), 6};
  style.text = framework::LabelStyle{12, QFont::Normal, Qt::white};
  return style;
}();
inline constexpr double menuTextSize = 12;

// The failure's text in the body: light grey, centred, with a margin of 16.
inline const framework::LabelStyle errorText{16, QFont::Normal, QColor(0xE0, 0xE0, 0xE0)};
inline constexpr double errorMargin = 16;

}  // namespace youtube_style
