#pragma once

// The look of the player pages' icon buttons, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/buttons.h>

namespace player_style {

// The top bar's buttons: a white icon in a small dark rounded box.
inline const framework::IconButtonStyle topBarButton{
    40, 22, framework::BoxStyle{QColor(0, 0, 0, 120), QPen(Qt::NoPen), 10}, QColor(0, 0, 0, 50)};

// An entry of the quality sheet, and the selected one.
inline const framework::CardButtonStyle qualityOption{
    framework::BoxStyle{QColor(255, 255, 255, 12), QPen(QColor(255, 255, 255, 30), 1), 12},
    QColor(255, 255, 255, 20)};
inline const framework::CardButtonStyle qualitySelected{
    framework::BoxStyle{QColor(47, 152, 172, 40), QPen(AppColors::teal, 2), 12},
    QColor(255, 255, 255, 20)};

// The full-screen page's exit: a white icon alone, near the top-left corner.
inline const framework::IconButtonStyle fullscreenExit{48, 38, framework::BoxStyle{},
                                                        QColor(255, 255, 255, 40)};

}  // namespace player_style
