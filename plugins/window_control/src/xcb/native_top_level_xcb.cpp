// Window control on a plain X11 window (a host written against Xlib or xcb), on Qt's own X11
// connection. The window manager's conventions are those of ICCCM and EWMH; without a window
// manager (Xvfb) the requests that only a window manager acts on change nothing.

#include "../native_top_level.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace window_control::native {
namespace {

// xcb hands each reply to the caller as malloc memory, so it must be released with free; a failed
// request gives a null reply.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Null when Qt runs on another platform, such as Wayland; callers then do nothing or answer false.
// The connection belongs to Qt and must not be closed here.
xcb_connection_t* connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The 0 lets the server create a name it does not know yet. Each call waits for a reply from the
// server, as nothing is cached, and a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window property (empty when it is absent).
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type) {
  // Reads at most 1024 values from the start of the property. When the stored type differs from
  // the one asked for, the server sends no data and the result is empty.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The reply's length is in bytes: 72 bytes make 18 values.
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
  // The geometry reply names the root of the window's own screen, which is where messages to the
  // window manager are sent.
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool hasState(Handle window, const char* state) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  const auto states = property(c, static_cast<xcb_window_t>(window), atom(c, "_NET_WM_STATE"),
                               XCB_ATOM_ATOM);
  return std::find(states.begin(), states.end(), atom(c, state)) != states.end();
}

// Asks the window manager to remove states (EWMH _NET_WM_STATE, action 0). An unmapped window
// has its property changed directly, as EWMH asks of clients.
void removeStates(Handle window, const char* first, const char* second) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto w = static_cast<xcb_window_t>(window);
  const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
  const xcb_atom_t a = atom(c, first);
  // XCB_ATOM_NONE is 0, which in the message below means that there is no second state.
  const xcb_atom_t b = second ? atom(c, second) : xcb_atom_t(XCB_ATOM_NONE);
  if (!isVisible(window)) {
    auto states = property(c, w, netWmState, XCB_ATOM_ATOM);
    std::erase_if(states, [&](uint32_t s) { return s == a || (b != XCB_ATOM_NONE && s == b); });
    // Writes back the whole list without the removed states, so unrelated ones survive: full
    // screen and above becomes above alone.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
  } else {
    // While the window is mapped, the property is the window manager's to change, so this only
    // asks. A query straight afterwards may still see the old state.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = netWmState;
    event.data.data32[0] = 0;  // remove
    event.data.data32[1] = a;
    event.data.data32[2] = b;
    event.data.data32[3] = 1;  // a normal application
    // Window managers listen on the root window with these two masks; the event's window field
    // tells them which client is meant.
    xcb_send_event(c, 0, rootOf(c, w),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  }
  // xcb buffers requests, so without a flush this one could wait until something else sends it.
  xcb_flush(c);
}

// Device pixels per logical pixel on the window's screen.
qreal scale() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

// X rejects a zero width or height, hence the floor of 1. At scale 1.5, 33 becomes 49.5 and rounds
// to 50, while 0 becomes 1.
uint32_t pixels(int logical) { return static_cast<uint32_t>(std::max(1, qRound(logical * scale()))); }

}  // namespace

bool isFullScreen(Handle window) { return hasState(window, "_NET_WM_STATE_FULLSCREEN"); }

bool isMaximized(Handle window) {
  // Both directions are needed: a window maximised only in height does not count.
  return hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
         hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT");
}

bool isMinimized(Handle window) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  const xcb_atom_t wmState = atom(c, "WM_STATE");
  // WM_STATE serves as both the property's name and its type. A window without it, such as one no
  // window manager has handled, is not minimised.
  const auto state = property(c, static_cast<xcb_window_t>(window), wmState, wmState);
  return !state.empty() && state[0] == 3;  // IconicState
}

void leaveFullScreen(Handle window) {
  if (isFullScreen(window)) removeStates(window, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

void unmaximize(Handle window) {
  if (isMaximized(window))
    removeStates(window, "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT");
}

void restore(Handle window) {
  // ICCCM: mapping an iconic window makes it normal again.
  if (xcb_connection_t* c = connection(); c && isMinimized(window)) {
    xcb_map_window(c, static_cast<xcb_window_t>(window));
    xcb_flush(c);
  }
}

void setContentSize(Handle window, int width, int height) {
  xcb_connection_t* c = connection();
  if (!c) return;
  // X sizes a window without the window manager's frame, so no frame is added here, unlike on
  // Windows.
  const uint32_t values[] = {pixels(width), pixels(height)};
  xcb_configure_window(c, static_cast<xcb_window_t>(window),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(c);
}

void setMinimumContentSize(Handle window, int width, int height) {
  xcb_connection_t* c = connection();
  if (!c) return;
  // WM_NORMAL_HINTS (ICCCM 4.1.2.3): 18 values, flags first; PMinSize is 1 << 4 and the
  // minimum width and height are values 5 and 6.
  constexpr uint32_t kMinSizeFlag = 1u << 4;
  const auto w = static_cast<xcb_window_t>(window);
  auto hints = property(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
  // The hints are read first so that those already set survive. An absent or shorter property is
  // padded with zeros, which makes the fixed indexes below valid and leaves the flags of unset
  // hints off.
  hints.resize(18, 0);
  hints[0] |= kMinSizeFlag;
  hints[5] = pixels(width);
  hints[6] = pixels(height);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints.data());
  // Takes effect at once when the window is smaller.
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr),
                                           &std::free);
  // Both sides are device pixels, as the hints went through pixels(). With a minimum of 640 by
  // 480, a window of 500 by 700 becomes 640 by 700: only the short side grows.
  if (geometry && (geometry->width < hints[5] || geometry->height < hints[6])) {
    const uint32_t values[] = {std::max<uint32_t>(geometry->width, hints[5]),
                               std::max<uint32_t>(geometry->height, hints[6])};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  }
  xcb_flush(c);
}

void center(Handle window) {
  xcb_connection_t* c = connection();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!c || !screen) return;
  const auto w = static_cast<xcb_window_t>(window);
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr),
                                           &std::free);
  if (!geometry) return;
  // The frame the window manager adds, when it says (EWMH _NET_FRAME_EXTENTS: left, right, top,
  // bottom).
  auto extents = property(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  // Without the property the frame counts as zero on all four sides.
  extents.resize(4, 0);
  const QRect work = screen->availableGeometry();
  const qreal s = scale();
  // The geometry leaves out the window manager's frame, so its extents are added to get the outer
  // size.
  const int outerWidth = geometry->width + static_cast<int>(extents[0] + extents[1]);
  const int outerHeight = geometry->height + static_cast<int>(extents[2] + extents[3]);
  // The work area is in logical pixels and the geometry in device pixels, so the area is scaled
  // first. At scale 1, a 1920 wide area at 0 and an outer width of 800 give left 560.
  const int left = qRound(work.x() * s) + (qRound(work.width() * s) - outerWidth) / 2;
  const int top = qRound(work.y() * s) + (qRound(work.height() * s) - outerHeight) / 2;
  // Coordinates may be negative, so they are held as signed values; the cast below only fits them
  // to the parameter's type.
  const int32_t values[] = {left + static_cast<int>(extents[0]), top + static_cast<int>(extents[2])};
  xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                       reinterpret_cast<const uint32_t*>(values));
  xcb_flush(c);
}

void setTitle(Handle window, const std::string& utf8) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto w = static_cast<xcb_window_t>(window);
  const xcb_atom_t utf8String = atom(c, "UTF8_STRING");
  const auto length = static_cast<uint32_t>(utf8.size());
  // The title goes into two properties: _NET_WM_NAME for window managers that follow EWMH, WM_NAME
  // for those that read only the older one. Format 8 counts bytes, not characters.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), utf8String, 8, length,
                      utf8.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, utf8String, 8, length,
                      utf8.data());
  xcb_flush(c);
}

bool isVisible(Handle window) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(
          c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), nullptr),
      &std::free);
  // A mapped window inside an unmapped parent counts as visible here, so show() does not map it
  // again and removeStates() sends a message for it.
  return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

void show(Handle window) {
  xcb_connection_t* c = connection();
  if (!c || isVisible(window)) return;
  xcb_map_window(c, static_cast<xcb_window_t>(window));
  xcb_flush(c);
}

void focus(Handle window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto w = static_cast<xcb_window_t>(window);
  // EWMH: the window manager activates the window; without one the focus is set directly.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = w;
  event.type = atom(c, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 1;  // a normal application
  xcb_send_event(c, 0, rootOf(c, w),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
  // The server answers with an error when focus is set on a window that is not viewable, so this
  // test is stricter than isVisible(). If the window later stops being viewable, focus passes to
  // its parent.
  if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
  xcb_flush(c);
}

std::optional<std::intptr_t> handleTopLevelMessage(Handle, unsigned, std::uintptr_t,
                                                   std::intptr_t) {
  // No message needs an answer on X11: the minimum size is stored in WM_NORMAL_HINTS, for the
  // window manager to apply.
  return std::nullopt;
}

}  // namespace window_control::native
