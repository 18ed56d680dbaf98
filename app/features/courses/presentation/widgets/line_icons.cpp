/*
 * Draws line icons from shapes given in fixed grid coordinates centred on (12, 12), which
 * enterIconGrid fits to the caller's box. paintLineIcon does the drawing each time it is called,
 * and LineIconView uses it directly. paintCachedLineIcon draws an icon once into a pixmap and
 * copies it from then on.
 */
#include "line_icons.h"

#include "core/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {

// The path climbs from the bottom tip over the left lobe to the notch at (12, 6.3), then returns
// as its mirror image, x becoming 24 - x. Filled and outlined hearts share it, so toggling does
// not shift the shape.
QPainterPath heartPath() {
  QPainterPath path;
  path.moveTo(12, 20.5);
  path.cubicTo(5, 15.5, 2.5, 12, 2.5, 8.5);
  path.cubicTo(2.5, 5.5, 4.8, 3.5, 7.5, 3.5);
  path.cubicTo(9.4, 3.5, 11, 4.6, 12, 6.3);
  path.cubicTo(13, 4.6, 14.6, 3.5, 16.5, 3.5);
  path.cubicTo(19.2, 3.5, 21.5, 5.5, 21.5, 8.5);
  path.cubicTo(21.5, 12, 19, 15.5, 12, 20.5);
  path.closeSubpath();
  return path;
}

}  // namespace

void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color) {
  // Saving and restoring keeps the grid's transform and the pen and brush changes below from
  // leaking into the caller's painter.
  painter.save();
  enterIconGrid(painter, box, color);

  switch (icon) {
    case LineIcon::Book: {
      QPainterPath pages;
      pages.moveTo(12, 6.5);
      pages.cubicTo(9.5, 4.8, 6, 4.5, 3, 5.2);
      pages.lineTo(3, 18.5);
      pages.cubicTo(6, 17.8, 9.5, 18.1, 12, 19.8);
      pages.cubicTo(14.5, 18.1, 18, 17.8, 21, 18.5);
      pages.lineTo(21, 5.2);
      pages.cubicTo(18, 4.5, 14.5, 4.8, 12, 6.5);
      pages.closeSubpath();
      painter.drawPath(pages);
      painter.drawLine(QPointF(12, 6.5), QPointF(12, 19.8));
      break;
    }
    case LineIcon::Person:
      painter.drawEllipse(QPointF(12, 8), 4, 4);
      // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse:
      // the shoulders.
      painter.drawArc(QRectF(4.5, 13.5, 15, 13), 0, 180 * 16);
      break;
    case LineIcon::Category:
      painter.drawRoundedRect(QRectF(3.5, 3.5, 7, 7), 1.5, 1.5);
      painter.drawRoundedRect(QRectF(13.5, 3.5, 7, 7), 1.5, 1.5);
      painter.drawRoundedRect(QRectF(3.5, 13.5, 7, 7), 1.5, 1.5);
      painter.drawEllipse(QPointF(17, 17), 3.5, 3.5);
      break;
    case LineIcon::Heart:
      // Without a pen the fill keeps the exact outline of the path.
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawPath(heartPath());
      break;
    case LineIcon::HeartOutline:
      painter.drawPath(heartPath());
      break;
    case LineIcon::Chevron:
      painter.drawPolyline(QPolygonF{QPointF(14.5, 6), QPointF(8.5, 12), QPointF(14.5, 18)});
      break;
    case LineIcon::Back:
      painter.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
      painter.drawPolyline(QPolygonF{QPointF(13, 5.5), QPointF(19.5, 12), QPointF(13, 18.5)});
      break;
    case LineIcon::Search:
      painter.drawEllipse(QPointF(10.5, 10.5), 6, 6);
      painter.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
      break;
    case LineIcon::Clear:
      painter.drawLine(QPointF(6, 6), QPointF(18, 18));
      painter.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case LineIcon::Plus:
      painter.drawLine(QPointF(12, 5), QPointF(12, 19));
      [[fallthrough]];
    case LineIcon::Minus:
      painter.drawLine(QPointF(5, 12), QPointF(19, 12));
      break;
    case LineIcon::House:
      painter.drawPolyline(QPolygonF{QPointF(3, 11.5), QPointF(12, 3.5), QPointF(21, 11.5)});
      painter.drawPolyline(QPolygonF{QPointF(5.5, 9.5), QPointF(5.5, 20.5), QPointF(18.5, 20.5),
                                     QPointF(18.5, 9.5)});
      painter.drawRect(QRectF(10, 14, 4, 6.5));
      break;
    case LineIcon::Gear: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      QPainterPath gear;
      // Eight teeth, 45 degrees apart, each reach from 10.5 in to 5.5 from the centre, so they
      // overlap the body of radius 7.
      for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(tooth * 45);
        gear.addPolygon(turn.map(QPolygonF(QRectF(-2.2, -10.5, 4.4, 5))));
      }
      gear.addEllipse(QPointF(12, 12), 7, 7);
      // Under the default odd-even rule, the overlaps of teeth and body would become holes.
      gear.setFillRule(Qt::WindingFill);
      QPainterPath hole;
      hole.addEllipse(QPointF(12, 12), 3, 3);
      painter.drawPath(gear.simplified().subtracted(hole));
      break;
    }
  }
  painter.restore();
}

void paintCachedLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color) {
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QSizeF size = box.size();
  // The key holds everything that changes the pixels; leaving one out would return a pixmap drawn
  // for another look.
  const QString key = QStringLiteral("lineIcon|%1|%2x%3|%4|%5")
                          .arg(int(icon))
                          .arg(size.width())
                          .arg(size.height())
                          .arg(color.rgba())
                          .arg(ratio);
  QPixmap drawn;
  if (!QPixmapCache::find(key, &drawn)) {
    // toSize rounds, so one spare pixel covers a fraction: 17 at a ratio of 1.25 is 21.25, which
    // rounds to 21 and becomes 22.
    drawn = QPixmap((size * ratio).toSize() + QSize(1, 1));
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter iconPainter(&drawn);
    paintLineIcon(iconPainter, icon, QRectF(QPointF(0, 0), size), color);
    // Painting must be finished before the pixmap is stored and drawn.
    iconPainter.end();
    QPixmapCache::insert(key, drawn);
  }
  painter.drawPixmap(box.topLeft(), drawn);
}

LineIconView::LineIconView(LineIcon icon, QColor color, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void LineIconView::setIcon(LineIcon icon) {
  if (icon_ == icon) return;
  icon_ = icon;
  update();
}

void LineIconView::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void LineIconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintLineIcon(painter, icon_, rect(), color_);
}
