// A helper of the Windows host's tests, run under wine: window control's Windows part (the
// requests the application makes of a host's own window) on a plain overlapped window, printing
// what each request did as "name value" lines for the test driver to check.

#include "native_top_level.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using window_control::native::Handle;

// CreateWindowExW already sends messages here before it returns, so the handler can be asked about
// a window whose handle wmain does not hold yet.
LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  // The host offers its top-level messages to the engine's components first.
  if (auto result = window_control::native::handleTopLevelMessage(
          reinterpret_cast<Handle>(window), message, wparam, lparam))
    return *result;
  return DefWindowProcW(window, message, wparam, lparam);
}

void print(const char* name, const RECT& rect) {
  std::printf("%s %ld,%ld,%ld,%ld\n", name, rect.left, rect.top, rect.right, rect.bottom);
}

// Client coordinates start at 0,0, so the right and bottom printed are the width and height of the
// content.
RECT clientOf(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// Screen coordinates of the whole window, borders and title bar included.
RECT frameOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

std::string utf8(const wchar_t* text) {
  // A length of -1 makes the size count the terminating null: 1 means empty text and 0 a failed
  // conversion, and both give an empty string.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string result(size - 1, '\0');
  // The null lands on the string's own terminator: four two-byte letters give size 9 and a string
  // of 8.
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  return result;
}

}  // namespace

int wmain() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"WINDOW_CONTROL_PROBE";
  RegisterClassW(&windowClass);
  // The 400 by 300 here is the outer size. Without WS_VISIBLE the window stays hidden until the
  // first ShowWindow.
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW, 10,
                                10, 400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  const auto handle = reinterpret_cast<Handle>(window);
  namespace native = window_control::native;

  native::setContentSize(handle, 640, 360);
  print("client-after-size", clientOf(window));

  // Larger than the 640 by 360 set before, so the next line shows whether a new minimum also grows
  // the present content.
  native::setMinimumContentSize(handle, 800, 500);
  print("client-after-minimum", clientOf(window));
  MINMAXINFO limits{};
  // SendMessageW returns after the procedure has run, so limits is filled in by the next line. The
  // track size is for the outer window, comparable with the frame rather than the client area.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  std::printf("minimum-track %ld,%ld\n", limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
  print("frame-after-minimum", frameOf(window));

  native::center(handle);
  print("frame-after-center", frameOf(window));
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless cbSize is set first.
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  print("work-area", monitor.rcWork);

  // The escapes are UTF-8 bytes of four Arabic letters, so the printed title also tests text
  // beyond ASCII.
  native::setTitle(handle, "Tamrel Desktop Viewer \xd8\xaa\xd9\x85\xd8\xb1\xd9\x86");
  wchar_t title[128];
  GetWindowTextW(window, title, 128);
  std::printf("title %s\n", utf8(title).c_str());

  std::printf("visible-before-show %d\n", native::isVisible(handle) ? 1 : 0);
  // Maximizing also shows the window, which was hidden until now.
  ShowWindow(window, SW_MAXIMIZE);
  std::printf("maximized %d\n", native::isMaximized(handle) ? 1 : 0);
  native::unmaximize(handle);
  std::printf("maximized-after-unmaximize %d visible %d\n", native::isMaximized(handle) ? 1 : 0,
              native::isVisible(handle) ? 1 : 0);
  ShowWindow(window, SW_MINIMIZE);
  std::printf("minimized %d\n", native::isMinimized(handle) ? 1 : 0);
  native::restore(handle);
  std::printf("minimized-after-restore %d\n", native::isMinimized(handle) ? 1 : 0);
  std::printf("full-screen %d\n", native::isFullScreen(handle) ? 1 : 0);

  DestroyWindow(window);
  std::fflush(stdout);
  return 0;
}
