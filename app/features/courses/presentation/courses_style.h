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

// The list pages' title (the favourites page holds its size between 18 and 24 pixels), the error
// text and the empty text.
inline const framework::LabelStyle listTitle{22, QFont::Black, Qt::white};
inline const framework::Shadow listTitleShadow{QColor(0, 0, 0, 90), QPointF(0, 2), 8};
inline const framework::LabelStyle listError{15, QFont::DemiBold, Qt::white};
inline const framework::LabelStyle listEmpty{16, QFont::Bold, Qt::white};

// The list pages' back button: a translucent white disc holding a smaller disc with a white ring.
inline constexpr double backDiscSize = 46;
inline const framework::BoxStyle backDisc{QColor(255, 255, 255, 46), QPen(Qt::NoPen), 0, true};
inline const framework::BoxStyle backDiscInner{QColor(255, 255, 255, 30), QPen(Qt::white, 1.4), 0,
                                               true};
inline const QColor backDiscPressedInk = QColor(255, 255, 255, 40);

// The search box: almost white, rounded; its icon, clear button, field text and search button.
inline const framework::BoxStyle searchBox{QColor(255, 255, 255, 235), QPen(Qt::NoPen), 14};
inline constexpr double searchIconSize = 20;
inline const framework::IconButtonStyle searchClearButton{28, searchIconSize, framework::BoxStyle{}};
inline const framework::LabelStyle searchText{14, QFont::Normal, AppColors::darkTeal};
inline const framework::TextButtonStyle searchButton{
    0, 36, 14, framework::BoxStyle{AppColors::darkTeal, QPen(Qt::NoPen), 10},
    framework::LabelStyle{14, QFont::Bold, Qt::white}};

// The questions page: its back button (a small translucent circle with a white ring), its
// question cards and the plus or minus sign of each.
inline const framework::IconButtonStyle faqBackButton{
    38, 17.5, framework::BoxStyle{QColor(255, 255, 255, 46), QPen(Qt::white, 1.2), 0, true}};
inline const framework::CardButtonStyle faqTile{
    framework::BoxStyle{QColor(255, 255, 255, 217), QPen(QColor(255, 255, 255, 120), 1), 14}};
inline constexpr double faqSignSize = 20;
inline const framework::LabelStyle faqTitle{
    20, QFont::Black, Qt::white, framework::Shadow{QColor(0, 0, 0, 60), QPointF(0, 1), 3}};
inline const framework::LabelStyle faqQuestion{16, QFont::ExtraBold, AppColors::teal};
inline const framework::LabelStyle faqAnswer{14.5, QFont::DemiBold, AppColors::darkTeal};

}  // namespace courses_style
