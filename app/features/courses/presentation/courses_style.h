#pragma once

// The look of the course list pages and their prompts, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"

namespace courses_style {

// The complete-profile prompt.
inline const framework::BoxStyle promptCard{Qt::white, QPen(Qt::NoPen), 16};
inline constexpr double promptWidth = 420;
inline const framework::LabelStyle promptTitle{20, QFont::ExtraBold, AppColors::darkTeal};
inline const framework::LabelStyle promptText{16, QFont::DemiBold, AppColors::darkTeal};
inline const framework::TextButtonStyle promptButton{
    300, 46, 8, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 12},
    AppTextTheme::textStyle16};

// The retry button of a list that could not be loaded.
inline const framework::TextButtonStyle retryButton{
    200, 44, 8, framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 10},
    AppTextTheme::textStyle16};

}  // namespace courses_style
