#pragma once

#include "win32_window.h"

#include <engine/engine.h>

#include <memory>

// The main window: hosts the UI engine running the application module. Creating the window
// creates the engine and its view, registers the native platform components and places the view
// over the client area; the window becomes visible at the engine's first frame. The engine sees
// every message of the window first. Destroying the window shuts the engine down.
class HostWindow : public Win32Window {
 public:
  explicit HostWindow(const engine::Project& project);
  ~HostWindow() override;

 protected:
  LRESULT MessageHandler(HWND window, UINT const message, WPARAM const wparam,
                         LPARAM const lparam) noexcept override;
  bool OnCreate() override;
  void OnDestroy() override;

 private:
  // What the engine runs.
  engine::Project project_;

  // The engine and its view; null until the window is created.
  std::unique_ptr<engine::ViewController> view_controller_;
};
