#pragma once

// The hidden native window that holds the engine's view until the host makes the view a child of
// its own window. Its Qt side is a foreign window, so Qt treats the view as embedded in a window
// that is not its own and asks the platform where it is on screen.

#include <QtGlobal>

namespace engine::detail {

// Creates the parking window next to the view's native window; 0 where the platform does not
// embed native windows (offscreen, Wayland): the view then stays a window of its own.
quintptr createParkingWindow(quintptr viewWindow);
void destroyParkingWindow(quintptr parking);

// The window the host made the view a child of; 0 while it is parked or has no native parent.
quintptr hostWindowOf(quintptr viewWindow, quintptr parking);

}  // namespace engine::detail
