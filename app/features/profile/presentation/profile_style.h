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

}  // namespace profile_style
