/*
 * Draws one icon with plain painter calls in grid coordinates, after enterIconGrid has set the
 * painter up for the given box and colour. The filled icons choose their own pen and brush, while
 * the envelope and the open-in-new sign use what enterIconGrid left. The outer save and restore
 * give the caller its painter back unchanged.
 */
#include "contact_icons.h"

#include "core/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>

void paintContactIcon(QPainter& painter, ContactIcon icon, const QRectF& box, const QColor& color) {
  painter.save();
  enterIconGrid(painter, box, color);

  switch (icon) {
    case ContactIcon::Location: {
      // A filled drop with a round hole, its point at the bottom.
      QPainterPath pin;
      pin.moveTo(12, 22);
      pin.cubicTo(7.5, 16.8, 5, 12.9, 5, 9.5);
      // The circle has its centre at (12, 9.5) and a radius of 7, so the arc begins at (5, 9.5),
      // where the curve ended, and runs clockwise over the top to (19, 9.5).
      pin.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
      pin.cubicTo(19, 12.9, 16.5, 16.8, 12, 22);
      pin.closeSubpath();
      pin.addEllipse(QPointF(12, 9.5), 2.6, 2.6);
      // With this rule the area inside both outlines stays unfilled, which makes the small circle
      // a hole.
      pin.setFillRule(Qt::OddEvenFill);
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawPath(pin);
      break;
    }
    case ContactIcon::Phone: {
      // A handset lying from the upper start corner to the lower end corner: two pads joined by
      // a curved grip.
      painter.setBrush(color);
      painter.setPen(Qt::NoPen);
      // Each pad is drawn around the origin, then moved and turned; its own save and restore keep
      // that transform from reaching the next shape.
      painter.save();
      painter.translate(6.2, 5.6);
      painter.rotate(45);
      painter.drawRoundedRect(QRectF(-3.4, -2.2, 6.8, 4.4), 1.6, 1.6);
      painter.restore();
      painter.save();
      painter.translate(18.4, 17.8);
      painter.rotate(45);
      painter.drawRoundedRect(QRectF(-3.4, -2.2, 6.8, 4.4), 1.6, 1.6);
      painter.restore();
      QPainterPath grip;
      grip.moveTo(5.2, 6.6);
      grip.cubicTo(5.0, 12.5, 11.5, 19.0, 17.4, 18.8);
      // With a brush set, the open curve would be filled as if closed, so only its wide stroke is
      // drawn.
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPath(grip);
      break;
    }
    case ContactIcon::Mail:
      painter.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
      painter.drawPolyline(QPolygonF{QPointF(3.8, 7), QPointF(12, 12.8), QPointF(20.2, 7)});
      break;
    case ContactIcon::OpenInNew: {
      QPainterPath frame;
      // The outline runs anticlockwise from the top edge round to the right edge, leaving the
      // upper right corner open for the arrow.
      frame.moveTo(11, 4.5);
      frame.lineTo(6.5, 4.5);
      frame.quadTo(4.5, 4.5, 4.5, 6.5);
      frame.lineTo(4.5, 17.5);
      frame.quadTo(4.5, 19.5, 6.5, 19.5);
      frame.lineTo(17.5, 19.5);
      frame.quadTo(19.5, 19.5, 19.5, 17.5);
      frame.lineTo(19.5, 13);
      painter.drawPath(frame);
      painter.drawPolyline(QPolygonF{QPointF(14, 4.5), QPointF(19.5, 4.5), QPointF(19.5, 10)});
      painter.drawLine(QPointF(19.5, 4.5), QPointF(11.5, 12.5));
      break;
    }
  }
  painter.restore();
}
