#pragma once

// Window control on the host's own top-level window when that window is not a Qt window (a host
// written against the platform's API, such as the Windows program): the requests made natively
// on its handle (an HWND on Windows, an X11 window id on Linux). Lengths are logical pixels,
// scaled by the window's monitor. Plain C++, so that the Windows part builds without Qt.

#include <cstdint>
#include <optional>
#include <string>

namespace window_control::native {

using Handle = std::uintptr_t;

bool isFullScreen(Handle window);
bool isMaximized(Handle window);
bool isMinimized(Handle window);
void leaveFullScreen(Handle window);
void unmaximize(Handle window);
void restore(Handle window);

// The size of the client area.
void setContentSize(Handle window, int width, int height);
// The smallest client area the user can size the window to.
void setMinimumContentSize(Handle window, int width, int height);
// Centres the window, frame included, in the work area of its monitor.
void center(Handle window);
void setTitle(Handle window, const std::string& utf8);

bool isVisible(Handle window);
void show(Handle window);
void focus(Handle window);

// A message of the host's top-level window, offered before the host handles it: on Windows the
// minimum size is enforced by answering WM_GETMINMAXINFO. No value: not handled here.
std::optional<std::intptr_t> handleTopLevelMessage(Handle window, unsigned message,
                                                   std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace window_control::native
