#pragma once

// The chat's small line icons, drawn by the application itself (no icon font is shipped).

#include <QColor>
#include <QRectF>

class QPainter;

enum class ChatIcon {
  BackArrow,  // points to the start of the reading direction: left, or right when mirrored
  Send,       // a paper plane
  Clock,
};

// Paints the icon into `rect` in `color`; `mirrored` flips it for right-to-left pages.
void paintChatIcon(QPainter& painter, ChatIcon icon, const QRectF& rect, const QColor& color,
                   bool mirrored = false);
