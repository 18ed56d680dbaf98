#pragma once

#include <windows.h>

#include <string>

// A plain top-level window. It registers its window class once per process, opens at the scale of
// the monitor it is created on, keeps its title bar dark or light as the user's app theme asks,
// sizes and focuses one child window (the child content) inside its client area and routes its
// messages to a handler that subclasses extend.
class Win32Window {
 public:
  // A position in logical units (1 unit is 1 pixel at 96 DPI).
  struct Point {
    unsigned int x;
    unsigned int y;
  };

  // A size in logical units.
  struct Size {
    unsigned int width;
    unsigned int height;
  };

  Win32Window();
  virtual ~Win32Window();

  // A window object owns its window: it is neither copied nor assigned.
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window, invisible, with the title at the origin and of the outer size given, both
  // scaled by the DPI of the monitor nearest the origin (96 when the monitor reports none). Any
  // window this object created before is destroyed first. False when the window cannot be
  // created or the creation hook answers false.
  bool Create(const std::wstring& title, const Point& origin, const Size& size);

  // Shows the window; answers whether it was visible before.
  bool Show();

  // Runs the destruction hook, destroys the window if there is one and, when no window object is
  // live any more, unregisters the window class.
  void Destroy();

  // Makes content a child of the window that fills the client area and has the keyboard focus.
  void SetChildContent(HWND content);

  // The top-level window, or null when there is none.
  HWND GetHandle();

  // When set, destroying the window posts the quit message that ends the message loop.
  void SetQuitOnClose(bool quit_on_close);

  // The client rectangle of the window.
  RECT GetClientArea();

 protected:
  // Answers the window's messages; subclasses handle their own and pass the rest on to this one.
  virtual LRESULT MessageHandler(HWND window, UINT const message, WPARAM const wparam,
                                 LPARAM const lparam) noexcept;

  // Called once the window exists; the creation fails when it answers false.
  virtual bool OnCreate();

  // Called when the window is being destroyed.
  virtual void OnDestroy();

 private:
  friend class WindowClassRegistrar;

  // The window procedure of the class: attaches the object to its window on WM_NCCREATE, hands
  // every later message to the object's handler and detaches the object on WM_NCDESTROY, the
  // window's last message.
  static LRESULT CALLBACK WndProc(HWND const window, UINT const message, WPARAM const wparam,
                                  LPARAM const lparam) noexcept;

  // The object attached to a window, or null.
  static Win32Window* GetThisFromHandle(HWND const window) noexcept;

  // Sets the title bar dark or light from the user's app theme; leaves it as it is when the
  // theme cannot be read.
  static void UpdateTheme(HWND const window);

  bool quit_on_close_ = false;
  HWND window_handle_ = nullptr;
  HWND child_content_ = nullptr;
};
