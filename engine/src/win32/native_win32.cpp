#include "native_win32.h"

#include <shellscalingapi.h>

namespace engine::win32 {
namespace {

constexpr int kDefaultDpi = 96;
constexpr wchar_t kParkingClassName[] = L"TAMREL_ENGINE_PARKING";

LRESULT CALLBACK parkingProcedure(HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam) noexcept {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int monitorDpi(HMONITOR monitor) {
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) &&
      dpiX > 0)
    return static_cast<int>(dpiX);
  // No monitor, or a system without per-monitor DPI: the DPI of the whole screen.
  int dpi = 0;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : kDefaultDpi;
}

HWND createParkingWindow() {
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    WNDCLASSW parkingClass{};
    parkingClass.lpfnWndProc = parkingProcedure;
    parkingClass.hInstance = instance;
    parkingClass.lpszClassName = kParkingClassName;
    // A class left registered by an earlier engine in this process is as good.
    registered = RegisterClassW(&parkingClass) != 0 ||
                 GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    if (!registered) return nullptr;
  }
  // Never shown: a child inside it is visible to itself but never on screen.
  return CreateWindowExW(WS_EX_TOOLWINDOW, kParkingClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, instance, nullptr);
}

void destroyParkingWindow(HWND parking) {
  if (parking && IsWindow(parking)) DestroyWindow(parking);
}

HWND hostWindowOf(HWND view, HWND parking) {
  if (!view || !IsWindow(view)) return nullptr;
  HWND root = GetAncestor(view, GA_ROOT);
  return root == view || root == parking ? nullptr : root;
}

}  // namespace engine::win32
