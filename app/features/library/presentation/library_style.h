#pragma once

// The looks of the question-bank library's pages, in lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/buttons.h>
#include <framework/style.h>

#include <QColor>

namespace library_style {

inline const framework::Shadow textShadow{QColor(0, 0, 0, 110), QPointF(2, 2), 4};
// The page title over the background: white with a shadow.
inline const framework::LabelStyle headerTitle{28, QFont::Bold, Qt::white, textShadow};
inline constexpr double headerPadding = 20;
inline constexpr double contentSpacing = 18;

// The library page's back button: a small glass circle with a chevron.
inline const framework::IconButtonStyle backCircle{
    40, 22, framework::BoxStyle{QColor(255, 255, 255, 50), QPen(QColor(255, 255, 255, 160), 1), 0, true},
    QColor(255, 255, 255, 60)};
// The other pages' back button: a ringed inner circle with a play arrow, in a glass circle.
inline constexpr double circleButton = 52;
inline constexpr double circleButtonIcon = 22;
inline const QColor circleOuter(255, 255, 255, 60);
inline const QColor circleInner = AppColors::teal;
inline const QColor circleRing = Qt::white;

// The library's large cards: a teal gradient.
inline const QColor cardFrom(0x2F, 0x98, 0xAC);
inline const QColor cardTo(0x08, 0x35, 0x3C);
inline constexpr double libraryCardHeight = 170;
inline constexpr double libraryCardRadius = 22;
inline const framework::LabelStyle cardLabel{24, QFont::Bold, Qt::white, textShadow};

// A stream (branch) button: full width, 90 high, glass.
inline const framework::CardButtonStyle branchButton{
    framework::BoxStyle{QColor(255, 255, 255, 215), QPen(Qt::NoPen), 18,
                        false, {framework::Shadow{QColor(0, 0, 0, 40), QPointF(0, 3), 8}}},
    QColor(0, 0, 0, 20)};
inline constexpr double branchHeight = 90;
inline const framework::LabelStyle branchLabel{22, QFont::Bold, AppColors::darkTeal};
inline constexpr double badge = 44;
// The translucent panel that holds the branch buttons.
inline const framework::BoxStyle branchPanel{QColor(255, 255, 255, 60),
                                             QPen(QColor(255, 255, 255, 120), 1), 26};
inline constexpr double panelMargin = 50;     // the panel is this much narrower than the window
inline constexpr double panelMaxHeight = 650;

// The category and subject cards, in a centred column 320 to 420 wide.
inline constexpr double columnMin = 320;
inline constexpr double columnMax = 420;
inline const framework::BoxStyle whiteCard{
    QColor(255, 255, 255, 235), QPen(Qt::NoPen), 20,
    false, {framework::Shadow{QColor(0, 0, 0, 45), QPointF(0, 4), 10}}};
inline const framework::LabelStyle subjectLabel{22, QFont::Bold, AppColors::darkTeal};
inline constexpr double bookPicture = 96;

// The small pill buttons.
inline const framework::TextButtonStyle pill = [] {
  framework::TextButtonStyle style;
  style.height = 38;
  style.padding = 22;
  style.box = framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 19};
  style.text = framework::LabelStyle{15, QFont::Bold, Qt::white};
  return style;
}();
// On the gradient cards: white with teal text.
inline const framework::TextButtonStyle lightPill = [] {
  framework::TextButtonStyle style = pill;
  style.box.fill = Qt::white;
  style.text.color = AppColors::darkTeal;
  style.pressedInk = QColor(0, 0, 0, 30);
  return style;
}();

}  // namespace library_style
