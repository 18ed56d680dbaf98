// Window control on a plain Windows window. Also built into the Windows host's tests.

#include "../native_top_level.h"

#include <engine/engine.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>

namespace window_control::native {
namespace {

HWND hwnd(Handle window) { return reinterpret_cast<HWND>(window); }

// The minimum client sizes asked for, in logical pixels, per window.
std::map<HWND, SIZE>& minimumSizes() {
  // Built on the first call. WM_DESTROY erases a window's entry, since Windows may give the same
  // handle value to a later window.
  static std::map<HWND, SIZE> sizes;
  return sizes;
}

int dpiOf(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  // GetDpiForWindow returns 0 for an invalid window; the monitor's DPI then takes its place.
  return dpi > 0 ? static_cast<int>(dpi)
                 : engine::monitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

// The outer size of a window whose client area has the logical size given.
SIZE outerSize(HWND window, int width, int height) {
  const int dpi = dpiOf(window);
  // 96 DPI is a scale of 1: at 144 DPI, a logical 800 by 600 becomes 1200 by 900 before the frame
  // is added.
  RECT frame{0, 0, MulDiv(width, dpi, 96), MulDiv(height, dpi, 96)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                           GetMenu(window) != nullptr,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                           static_cast<UINT>(dpi));
  // The frame pushes left and top below zero, so the size is the difference between edges, not
  // right and bottom alone.
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

std::wstring utf16(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  // The first conversion only counts UTF-16 units and the second fills the string. The byte count
  // is passed in, so no terminator is included.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  std::wstring text(length > 0 ? length : 0, L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
  return text;
}

// Leaves the maximised or minimised state. A visible window is restored; a hidden one only has
// its placement changed, so it stays hidden until it is shown.
void restoreToNormal(HWND window) {
  if (IsWindowVisible(window)) {
    ShowWindow(window, SW_RESTORE);
    return;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window, &placement)) return;
  placement.showCmd = SW_HIDE;
  // With this flag left set, a window minimised while maximised would come back maximised at its
  // next restore.
  placement.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
  SetWindowPlacement(window, &placement);
}

}  // namespace

bool isFullScreen(Handle window) {
  // Full screen: no caption, and the window covers its monitor.
  if (GetWindowLongPtrW(hwnd(window), GWL_STYLE) & WS_CAPTION) return false;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  RECT rect{};
  // The comparison uses the whole monitor, not its work area, so a borderless window that stops at
  // the taskbar is not full screen.
  return GetMonitorInfoW(MonitorFromWindow(hwnd(window), MONITOR_DEFAULTTONEAREST), &monitor) &&
         GetWindowRect(hwnd(window), &rect) && EqualRect(&rect, &monitor.rcMonitor);
}

bool isMaximized(Handle window) { return IsZoomed(hwnd(window)); }

bool isMinimized(Handle window) { return IsIconic(hwnd(window)); }

void leaveFullScreen(Handle window) {
  if (!isFullScreen(window)) return;
  const LONG_PTR style = GetWindowLongPtrW(hwnd(window), GWL_STYLE);
  SetWindowLongPtrW(hwnd(window), GWL_STYLE, style | WS_OVERLAPPEDWINDOW);
  // A frame style change shows only after SWP_FRAMECHANGED; the other flags keep position, size,
  // stacking order and activation as they are.
  SetWindowPos(hwnd(window), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void unmaximize(Handle window) {
  // restoreToNormal would also bring back a minimised window, so the state is checked first;
  // restore guards the opposite case.
  if (IsZoomed(hwnd(window))) restoreToNormal(hwnd(window));
}

void restore(Handle window) {
  if (IsIconic(hwnd(window))) restoreToNormal(hwnd(window));
}

void setContentSize(Handle window, int width, int height) {
  // SetWindowPos takes the outer size, so the frame is added first. The top left corner stays
  // where it is.
  const SIZE outer = outerSize(hwnd(window), width, height);
  SetWindowPos(hwnd(window), nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void setMinimumContentSize(Handle window, int width, int height) {
  minimumSizes()[hwnd(window)] = SIZE{width, height};
  // Takes effect at once when the window is smaller.
  RECT client{};
  GetClientRect(hwnd(window), &client);
  const int dpi = dpiOf(hwnd(window));
  // Back to logical pixels, to compare like with like: 600 device pixels at 144 DPI are 400. With
  // a minimum of 640 by 480, a client area of 400 by 500 grows to 640 by 500.
  const int logicalWidth = MulDiv(client.right - client.left, 96, dpi);
  const int logicalHeight = MulDiv(client.bottom - client.top, 96, dpi);
  if (logicalWidth < width || logicalHeight < height)
    setContentSize(window, std::max(logicalWidth, width), std::max(logicalHeight, height));
}

void center(Handle window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  RECT rect{};
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd(window), MONITOR_DEFAULTTONEAREST), &monitor) ||
      !GetWindowRect(hwnd(window), &rect))
    return;
  const RECT& work = monitor.rcWork;
  // Adding the work area's origin keeps the window on its own monitor. An 800 wide window in a
  // 1920 wide area starting at 0 gets left 560; one wider than the area overhangs both sides
  // equally.
  const int left = work.left + ((work.right - work.left) - (rect.right - rect.left)) / 2;
  const int top = work.top + ((work.bottom - work.top) - (rect.bottom - rect.top)) / 2;
  SetWindowPos(hwnd(window), nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void setTitle(Handle window, const std::string& utf8) {
  SetWindowTextW(hwnd(window), utf16(utf8).c_str());
}

bool isVisible(Handle window) { return IsWindowVisible(hwnd(window)); }

void show(Handle window) {
  // SW_SHOWNORMAL would also undo a maximised or minimised state, so a visible window is left
  // alone.
  if (!IsWindowVisible(hwnd(window))) ShowWindow(hwnd(window), SW_SHOWNORMAL);
}

void focus(Handle window) {
  // Activating the window lets the host give the keyboard focus to the view.
  SetForegroundWindow(hwnd(window));
  SetActiveWindow(hwnd(window));
}

std::optional<std::intptr_t> handleTopLevelMessage(Handle window, unsigned message,
                                                   std::uintptr_t, std::intptr_t lparam) {
  if (message == WM_DESTROY) {
    // Only the bookkeeping ends here; returning no value leaves the message itself to the host.
    minimumSizes().erase(hwnd(window));
    return std::nullopt;
  }
  if (message != WM_GETMINMAXINFO) return std::nullopt;
  const auto found = minimumSizes().find(hwnd(window));
  if (found == minimumSizes().end()) return std::nullopt;
  // Worked out anew for each message, so the limit follows a change of DPI, style or menu.
  const SIZE outer = outerSize(hwnd(window), found->second.cx, found->second.cy);
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  info->ptMinTrackSize.x = outer.cx;
  info->ptMinTrackSize.y = outer.cy;
  // A value, even 0, means handled. The fields other than the minimum keep what Windows put there.
  return 0;
}

}  // namespace window_control::native
