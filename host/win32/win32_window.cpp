#include "win32_window.h"

#include "resources/resource.h"
#include "title_bar.h"

#include <engine/engine.h>

namespace {

constexpr const wchar_t kWindowClassName[] = L"TAMREL_HOST_WINDOW";

// Where the user's app theme is kept: 0 asks for dark windows, anything else for light ones.
constexpr const wchar_t kThemeRegistryKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kThemeRegistryValue[] = L"AppsUseLightTheme";

// The number of live Win32Window objects; the window class is unregistered when it falls to 0.
// Used only on the main thread.
int g_live_window_count = 0;

using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

// The scale of a window at 96 DPI.
constexpr int kDefaultDpi = 96;

// A logical length at a scale, truncated toward zero.
int Scale(unsigned int source, double scale_factor) {
  return static_cast<int>(source * scale_factor);
}

// Lets the system scale the title bar and frame with the monitor's DPI. The function exists from
// Windows 10 (1607) on; without it the window works unscaled in its non-client area.
void EnableNonClientDpiScalingIfAvailable(HWND window) {
  HMODULE user32_module = LoadLibraryA("User32.dll");
  if (!user32_module) return;
  // Through void (*)() the compiler accepts the cast to the function's real type.
  auto enable_non_client_dpi_scaling = reinterpret_cast<EnableNonClientDpiScalingFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32_module, "EnableNonClientDpiScaling")));
  if (enable_non_client_dpi_scaling) enable_non_client_dpi_scaling(window);
  FreeLibrary(user32_module);
}

}  // namespace

// Registers the window class on first use and unregisters it when the last window object goes.
// Created on first use and kept for the rest of the process.
class WindowClassRegistrar {
 public:
  static WindowClassRegistrar* GetInstance() {
    if (!instance_) instance_ = new WindowClassRegistrar();
    return instance_;
  }

  // The class name, registering the class first when it is not registered.
  const wchar_t* GetWindowClass() {
    if (!class_registered_) {
      WNDCLASSW window_class{};
      window_class.style = CS_HREDRAW | CS_VREDRAW;
      window_class.lpfnWndProc = Win32Window::WndProc;
      window_class.cbClsExtra = 0;
      window_class.cbWndExtra = 0;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
      window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      window_class.hbrBackground = nullptr;
      window_class.lpszMenuName = nullptr;
      window_class.lpszClassName = kWindowClassName;
      RegisterClassW(&window_class);
      class_registered_ = true;
    }
    return kWindowClassName;
  }

  void UnregisterWindowClass() {
    UnregisterClassW(kWindowClassName, nullptr);
    class_registered_ = false;
  }

 private:
  WindowClassRegistrar() = default;

  static WindowClassRegistrar* instance_;
  bool class_registered_ = false;
};

WindowClassRegistrar* WindowClassRegistrar::instance_ = nullptr;

Win32Window::Win32Window() { ++g_live_window_count; }

Win32Window::~Win32Window() {
  --g_live_window_count;
  Destroy();
}

bool Win32Window::Create(const std::wstring& title, const Point& origin, const Size& size) {
  Destroy();

  const wchar_t* window_class = WindowClassRegistrar::GetInstance()->GetWindowClass();

  const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
  // A monitor that reports no DPI would otherwise give a window of no size.
  int dpi = engine::monitorDpi(monitor);
  if (dpi <= 0) dpi = kDefaultDpi;
  const double scale_factor = dpi / static_cast<double>(kDefaultDpi);

  HWND window = CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW,
                                Scale(origin.x, scale_factor), Scale(origin.y, scale_factor),
                                Scale(size.width, scale_factor), Scale(size.height, scale_factor),
                                nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;

  UpdateTheme(window);

  return OnCreate();
}

bool Win32Window::Show() { return ShowWindow(window_handle_, SW_SHOWNORMAL); }

void Win32Window::Destroy() {
  OnDestroy();

  if (window_handle_) {
    DestroyWindow(window_handle_);
    window_handle_ = nullptr;
  }
  if (g_live_window_count == 0) WindowClassRegistrar::GetInstance()->UnregisterWindowClass();
}

void Win32Window::SetChildContent(HWND content) {
  child_content_ = content;
  SetParent(content, window_handle_);
  const RECT frame = GetClientArea();
  MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
             true);
  SetFocus(child_content_);
}

HWND Win32Window::GetHandle() { return window_handle_; }

void Win32Window::SetQuitOnClose(bool quit_on_close) { quit_on_close_ = quit_on_close; }

RECT Win32Window::GetClientArea() {
  RECT frame;
  GetClientRect(window_handle_, &frame);
  return frame;
}

LRESULT Win32Window::MessageHandler(HWND window, UINT const message, WPARAM const wparam,
                                    LPARAM const lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // The window is going away: forget it first so that the destroy operation does not
      // destroy it a second time.
      window_handle_ = nullptr;
      Destroy();
      if (quit_on_close_) PostQuitMessage(0);
      return 0;

    case WM_DPICHANGED: {
      // The window moved to a monitor with another DPI: take the rectangle the system suggests.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE: {
      if (child_content_) {
        const RECT frame = GetClientArea();
        MoveWindow(child_content_, frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, TRUE);
      }
      return 0;
    }

    case WM_ACTIVATE:
      // Activation gives the child content the keyboard focus; deactivation leaves the focus
      // where it went.
      if (child_content_ && LOWORD(wparam) != WA_INACTIVE) SetFocus(child_content_);
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      UpdateTheme(window);
      return 0;
  }

  // The window the message is for: after WM_DESTROY the object has forgotten its handle, but the
  // window still receives messages (WM_NCDESTROY last) that need their default processing.
  return DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::OnCreate() { return true; }

void Win32Window::OnDestroy() {}

LRESULT CALLBACK Win32Window::WndProc(HWND const window, UINT const message, WPARAM const wparam,
                                      LPARAM const lparam) noexcept {
  if (message == WM_NCCREATE) {
    const auto* create_struct = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(create_struct->lpCreateParams));

    EnableNonClientDpiScalingIfAvailable(window);

    auto* that = static_cast<Win32Window*>(create_struct->lpCreateParams);
    that->window_handle_ = window;
  } else if (message == WM_NCDESTROY) {
    // The window's last message: from here on it no longer reaches the object, which may be
    // destroyed before or after the window.
    if (Win32Window* that = GetThisFromHandle(window)) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (that->window_handle_ == window) that->window_handle_ = nullptr;
    }
  } else if (Win32Window* that = GetThisFromHandle(window)) {
    return that->MessageHandler(window, message, wparam, lparam);
  }

  return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window* Win32Window::GetThisFromHandle(HWND const window) noexcept {
  return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::UpdateTheme(HWND const window) {
  DWORD light_mode;
  DWORD light_mode_size = sizeof(light_mode);
  const LSTATUS result = RegGetValueW(HKEY_CURRENT_USER, kThemeRegistryKey, kThemeRegistryValue,
                                      RRF_RT_REG_DWORD, nullptr, &light_mode, &light_mode_size);
  if (result == ERROR_SUCCESS) {
    const BOOL enable_dark_mode = light_mode == 0;
    SetImmersiveDarkMode(window, enable_dark_mode);
  }
}
