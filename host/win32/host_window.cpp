#include "host_window.h"

#include "../plugin_registrant.h"

#include <optional>

HostWindow::HostWindow(const engine::Project& project) : project_(project) {}

HostWindow::~HostWindow() { view_controller_.reset(); }

bool HostWindow::OnCreate() {
  if (!Win32Window::OnCreate()) return false;

  const RECT frame = GetClientArea();

  // The view fills the client area, so it is created at the client area's size in pixels.
  view_controller_ = engine::createViewController(frame.right - frame.left,
                                                  frame.bottom - frame.top, project_);
  if (!view_controller_ || !view_controller_->engine() || !view_controller_->view()) return false;

  registerPlugins(view_controller_->engine());
  SetChildContent(static_cast<HWND>(view_controller_->view()->nativeWindow()));

  // The window was created invisible; it is shown once the engine has something to show.
  view_controller_->engine()->setNextFrameCallback([this]() { this->Show(); });

  // The first frame must be drawn even though the window is not on screen yet.
  view_controller_->forceRedraw();

  return true;
}

void HostWindow::OnDestroy() {
  if (view_controller_) view_controller_.reset();

  Win32Window::OnDestroy();
}

LRESULT HostWindow::MessageHandler(HWND window, UINT const message, WPARAM const wparam,
                                   LPARAM const lparam) noexcept {
  // The engine sees the top-level window's messages first and may answer them itself.
  if (view_controller_) {
    const std::optional<std::intptr_t> result =
        view_controller_->handleTopLevelWindowMessage(window, message, wparam, lparam);
    if (result) return *result;
  }

  switch (message) {
    case WM_FONTCHANGE:
      if (view_controller_ && view_controller_->engine())
        view_controller_->engine()->reloadSystemFonts();
      break;
  }

  return Win32Window::MessageHandler(window, message, wparam, lparam);
}
