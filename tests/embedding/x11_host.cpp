// A host program that knows nothing of Qt, written against xcb: it opens a plain X11 window of its
// own, asks the engine for a view with the application module from the folder "data" beside it,
// makes the view's native window a child of its window by its handle (as the Windows program
// does with its HWND), keeps it sized to the window, maps the window at the engine's first
// frame, runs the engine's event loop, and ends when the window manager asks it to close the
// window (WM_DELETE_WINDOW) or the application ends the program.
//
// It reports on standard output, one line each:
//   host-window <id>         view-window <id>         (once the view is a child of the window)
//   shown <x> <y> <width> <height>                    (the window's geometry as it is mapped)
//   view-sized <width> <height>                       (each time it sized the view)

#include "../../host/plugin_registrant.h"

#include <engine/engine.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::mutex outputMutex;

void report(const std::string& line) {
  std::lock_guard lock(outputMutex);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return result;
}

void sizeView(xcb_connection_t* c, xcb_window_t view, uint32_t width, uint32_t height) {
  const uint32_t values[] = {0, 0, width, height};
  xcb_configure_window(c, view,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(c);
  report("view-sized " + std::to_string(width) + " " + std::to_string(height));
}

}  // namespace

int main() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x11_host: no X display\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  xcb_screen_t* screen = screens.data;

  // The window at the origin (10, 10) with 1280 x 720, scaled by the primary screen's DPI.
  const double scale = engine::monitorDpi(nullptr) / 96.0;
  const auto width = static_cast<uint16_t>(1280 * scale);
  const auto height = static_cast<uint16_t>(720 * scale);
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
  const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                    static_cast<int16_t>(10 * scale), static_cast<int16_t>(10 * scale), width,
                    height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, values);
  const char title[] = "tamrel";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof(title) - 1, title);
  const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1,
                      &deleteWindow);
  xcb_flush(c);

  engine::Project project = engine::Project::fromDataFolder("data");
  std::unique_ptr<engine::ViewController> controller =
      engine::createViewController(width, height, project);
  if (!controller->engine() || !controller->view()) {
    xcb_disconnect(c);
    return 1;
  }
  registerPlugins(controller->engine());

  // The view becomes the child that fills the window.
  const auto view =
      static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(controller->view()->nativeWindow()));
  xcb_reparent_window(c, view, window, 0, 0);
  sizeView(c, view, width, height);
  report("host-window " + std::to_string(window));
  report("view-window " + std::to_string(view));

  // Mapped once the engine has drawn the application's first content.
  controller->engine()->setNextFrameCallback([c, window] {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry) {
      report("shown " + std::to_string(geometry->x) + " " + std::to_string(geometry->y) + " " +
             std::to_string(geometry->width) + " " + std::to_string(geometry->height));
      std::free(geometry);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
  });
  controller->forceRedraw();

  // The window's own events, on a thread of their own while the engine's loop runs on this one
  // (xcb connections may be used from several threads).
  std::thread events([c, window, view, deleteWindow] {
    uint16_t lastWidth = 0;
    uint16_t lastHeight = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
      const uint8_t type = event->response_type & 0x7f;
      bool done = false;
      if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (configure->window == window &&
            (configure->width != lastWidth || configure->height != lastHeight)) {
          lastWidth = configure->width;
          lastHeight = configure->height;
          sizeView(c, view, lastWidth, lastHeight);
        }
      } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->data.data32[0] == deleteWindow) engine::quitEventLoop(0);
      } else if (type == XCB_DESTROY_NOTIFY) {
        done = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window;
      }
      std::free(event);
      if (done) break;
    }
  });

  const int code = engine::runEventLoop();
  // The engine and its view go first, then the window.
  controller.reset();
  xcb_destroy_window(c, window);
  xcb_flush(c);
  events.join();
  xcb_disconnect(c);
  return code;
}
