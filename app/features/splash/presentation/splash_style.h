#pragma once

// The look of the connection-lost dialog, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"

namespace splash_style {

inline const framework::BoxStyle dialogCard{QColor(255, 255, 255, 224), QPen(Qt::NoPen), 25};
inline const framework::LabelStyle whoops = AppTextTheme::textStyle30;
// 4 % of the window's width.
inline const framework::LabelStyle advice{51.2, QFont::Bold, AppColors::darkTeal};
// 40 % of the window's width and 5 % of its height.
inline const framework::TextButtonStyle retryButton{
    512, 36, 8,
    framework::BoxStyle{QColor::fromRgba(0xFF3E595D), QPen(Qt::NoPen), 10, false,
                        {framework::Shadow{QColor::fromRgba(0xFF79959A), QPointF(5, 5), 2}}},
    AppTextTheme::textStyle20};

}  // namespace splash_style
