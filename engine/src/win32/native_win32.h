#pragma once

// The engine's plain Windows API code: what it needs of the native windows and monitors without
// Qt, so that the host may ask for a monitor's DPI before the engine exists, and so that the
// Windows host's tests build and run this code under wine with a stand-in engine.

#include <windows.h>

namespace engine::win32 {

// The DPI of a monitor: its effective DPI (GetDpiForMonitor), else the system's DPI
// (GetDeviceCaps of the screen), else 96. Never 0.
int monitorDpi(HMONITOR monitor);

// A hidden top-level window that holds the engine's view (a visible child) until the host makes
// the view a child of its own window. Null when it cannot be created.
HWND createParkingWindow();
void destroyParkingWindow(HWND parking);

// The top-level window that holds the view once the host made it a child of its own window; null
// while the view is still in the parking window.
HWND hostWindowOf(HWND view, HWND parking);

}  // namespace engine::win32
