#pragma once

// Whether a widget is seen: shown, not under another tab or page (which hides it), its window not
// minimised. A page pauses its animations and timers while it is not seen, so that an idle
// program uses no CPU.

#include <functional>

class QWidget;

namespace framework {

// Calls `changed` with whether `widget` is seen now, and again at each change, for as long as the
// widget lives.
void whileShown(QWidget* widget, std::function<void(bool seen)> changed);

// Whether `widget` is seen now.
bool isSeen(const QWidget* widget);

}  // namespace framework
