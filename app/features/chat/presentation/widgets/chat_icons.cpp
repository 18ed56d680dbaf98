/*
 * Draws each icon from fixed points in a 24-unit box and leaves placing, stretching and mirroring
 * to the painter's transform, which is undone before returning.
 */
#include "chat_icons.h"

#include <QPainter>
#include <QPainterPath>

void paintChatIcon(QPainter& painter, ChatIcon icon, const QRectF& rect, const QColor& color,
                   bool mirrored) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Icons are drawn in a 24 x 24 box, scaled to the rect.
  painter.translate(rect.topLeft());
  painter.scale(rect.width() / 24.0, rect.height() / 24.0);
  // Maps x to 24 - x, so the flipped icon stays inside the box: the arrow's tip at 5 lands at 19.
  if (mirrored) {
    painter.translate(24, 0);
    painter.scale(-1, 1);
  }
  // The width is in box units and scales with the rect: 2.2 becomes 4.4 in a 48 x 48 one.
  QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (icon) {
    case ChatIcon::BackArrow: {
      painter.setPen(pen);
      painter.drawLine(QPointF(19, 12), QPointF(5, 12));
      QPainterPath head;
      head.moveTo(11.5, 5.5);
      head.lineTo(5, 12);
      head.lineTo(11.5, 18.5);
      painter.drawPath(head);
      break;
    }
    case ChatIcon::Send: {
      // A plane pointing to the end of the line, filled.
      QPainterPath plane;
      plane.moveTo(3, 3.5);
      plane.lineTo(21.5, 12);
      plane.lineTo(3, 20.5);
      // These last points notch the tail, the notch's tip at (13, 12) lying on the plane's axis.
      plane.lineTo(5.5, 13.2);
      plane.lineTo(13, 12);
      plane.lineTo(5.5, 10.8);
      plane.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawPath(plane);
      break;
    }
    case ChatIcon::Clock: {
      pen.setWidthF(2.0);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(12, 12), 9, 9);
      painter.drawLine(QPointF(12, 12), QPointF(12, 7));
      painter.drawLine(QPointF(12, 12), QPointF(15.5, 14));
      break;
    }
  }
  painter.restore();
}
