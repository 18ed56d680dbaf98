#pragma once

// The filled action button of the forms and dialogs: a box of a given size, colour, corner radius
// and shadows with its text centred on one line. It is the framework's text button; a busy form
// disables it (setEnabled(false)) while its request runs.

#include "../utils/appstyles.h"

#include <framework/buttons.h>

using Button = framework::TextButton;

// The look buttons start from: 200 x 48, dark teal, corner radius 10, text in textStyle20.
inline const framework::TextButtonStyle kFilledButton{
    200, 48, 8, framework::BoxStyle{AppColors::darkTeal, QPen(Qt::NoPen), 10},
    AppTextTheme::textStyle20};
