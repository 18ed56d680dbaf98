#pragma once

// The look of the sign-in and sign-up pages, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"

#include <framework/buttons.h>
#include <framework/style.h>

namespace auth_style {

// The translucent card that holds the form.
inline const framework::BoxStyle card{QColor(255, 255, 255, 38),
                                      QPen(QColor(255, 255, 255, 56), 1.2), 20};
inline const framework::LabelStyle title = AppTextTheme::textStyle32;
inline const framework::LabelStyle note = AppTextTheme::textStyle16;

// The pages' buttons are 6 % of the window's height, half of its width (the send button 70 %).
inline const framework::TextButtonStyle button = [] {
  framework::TextButtonStyle style = kFilledButton;
  style.width = 640;
  style.height = 43.2;
  return style;
}();
inline const framework::TextButtonStyle wideButton = [] {
  framework::TextButtonStyle style = button;
  style.width = 896;
  return style;
}();
// Sign-in's way to sign-up: the dark teal at 30 %.
inline const framework::TextButtonStyle fadedButton = [] {
  framework::TextButtonStyle style = button;
  style.box.fill.setAlphaF(0.3);
  return style;
}();
// The send button until the usage policy is accepted: all of it at 40 %.
inline const framework::TextButtonStyle waitingButton = [] {
  framework::TextButtonStyle style = wideButton;
  style.box.fill.setAlphaF(0.4);
  style.text.color.setAlphaF(0.4);
  return style;
}();

// An underlined white link.
inline const framework::TextButtonStyle link{
    0, 0, 8, framework::BoxStyle{}, framework::LabelStyle{16, QFont::Normal, Qt::white}, true};
inline const framework::TextButtonStyle boldLink = [] {
  framework::TextButtonStyle style = link;
  style.text = AppTextTheme::textStyle16;
  style.padding = 0;
  return style;
}();

// The privacy policy page's way back: teal text.
inline const framework::TextButtonStyle policyBack{
    0, 0, 8, framework::BoxStyle{}, framework::LabelStyle{18, QFont::Normal, AppColors::teal}};

// The dialogs' white cards.
inline const framework::BoxStyle messageDialog{Qt::white, QPen(Qt::NoPen), 12};
inline const framework::BoxStyle policyDialog{Qt::white, QPen(Qt::NoPen), 16};

// The privacy policy page: its teal title and the teal box of its points.
inline const framework::LabelStyle policyTitle{24, QFont::Bold, AppColors::teal};
inline const framework::BoxStyle policyPoints{AppColors::teal, QPen(Qt::NoPen), 16};

// The key in front of the password and the eye that shows or hides it.
inline constexpr double fieldIconSize = 22;
inline const framework::IconButtonStyle eyeButton{28, fieldIconSize, framework::BoxStyle{}};

}  // namespace auth_style
