// The parking window on X11: an unmapped child of the root window, made on Qt's own connection.

#include "../parking_window.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace engine::detail {
namespace {

xcb_connection_t* connection() {
  // Under another platform plugin there is no X11 connection; the functions below then return 0 or
  // do nothing.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>;

// Blocks until the server answers. The reply is malloc'ed by xcb, hence the free deleter; it is
// null when the query fails, for example on a destroyed window.
TreeReply queryTree(xcb_connection_t* c, quintptr window) {
  return TreeReply(
      xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(window)), nullptr),
      &std::free);
}

}  // namespace

quintptr createParkingWindow(quintptr viewWindow) {
  xcb_connection_t* c = connection();
  if (!c || !viewWindow) return 0;
  // The root of the view's screen.
  const TreeReply tree = queryTree(c, viewWindow);
  if (!tree) return 0;
  const xcb_window_t parking = xcb_generate_id(c);
  // Created unmapped, so a view shown inside it stays off screen. X11 rejects a zero width or
  // height, hence 1 by 1.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, parking, tree->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(c);
  return parking;
}

void destroyParkingWindow(quintptr parking) {
  xcb_connection_t* c = connection();
  if (!c || !parking) return;
  xcb_destroy_window(c, static_cast<xcb_window_t>(parking));
  xcb_flush(c);
}

quintptr hostWindowOf(quintptr viewWindow, quintptr parking) {
  xcb_connection_t* c = connection();
  if (!c || !viewWindow || !parking) return 0;
  const TreeReply tree = queryTree(c, viewWindow);
  // A view directly under the root has no host. Otherwise the result is the immediate parent, not
  // the top-level window: with root, A, B, view nested in that order, it is B.
  if (!tree || tree->parent == parking || tree->parent == tree->root) return 0;
  return tree->parent;
}

}  // namespace engine::detail
