#pragma once

#include <windows.h>

// Turns the immersive dark mode of a window's title bar on or off (desktop window manager
// attribute 20, a 4-byte BOOL).
//
// The one place where the window's theme decision leaves the program. It lives in a file of its
// own so that the test build can link a version that also records the decision, which the
// window manager under wine does not show.
void SetImmersiveDarkMode(HWND window, BOOL dark);
