#pragma once

// The platform's back action on a page: Esc, Alt+Left (the Back key sequence), the Back key and
// the mouse's back button, while the keyboard focus is on the page (it takes the focus when it is
// shown and nothing of it has the focus). A dialog or sheet on top of the page keeps these keys.

#include <functional>

class QWidget;

void installBackAction(QWidget* page, std::function<void()> onBack);
