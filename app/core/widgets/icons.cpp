/*
 * Draws line icons with QPainter on a 24 by 24 grid, so shapes keep fixed coordinates at whatever
 * size they appear. enterIconGrid prepares a caller's painter, while IconView sets up its own and
 * picks the shape from its current kind.
 */
#include "icons.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <QPainterPath>

void enterIconGrid(QPainter& painter, const QRectF& box, const QColor& color) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(box.width(), box.height());
  // Translating before scaling keeps the shift in box units: a box at the origin, 40 wide and 24
  // high, moves the grid to (8, 0).
  painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
  painter.scale(side / 24.0, side / 24.0);
  painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
}

IconView::IconView(IconKind kind, int size, QColor color, QWidget* parent)
    : QWidget(parent), kind_(kind), color_(std::move(color)) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setKind(IconKind kind) {
  kind_ = kind;
  update();
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The fixed size is square, so one factor serves both axes.
  const double s = width() / 24.0;  // drawn on a 24 x 24 grid
  painter.scale(s, s);
  QPen pen(color_, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  switch (kind_) {
    case IconKind::Key: {
      painter.drawEllipse(QPointF(7.5, 12), 4, 4);
      painter.drawLine(QPointF(11.5, 12), QPointF(21, 12));
      painter.drawLine(QPointF(18, 12), QPointF(18, 15.5));
      painter.drawLine(QPointF(21, 12), QPointF(21, 15));
      break;
    }
    case IconKind::EyeFilled:
    case IconKind::EyeOutlined: {
      QPainterPath eye;
      eye.moveTo(2, 12);
      // The curve goes only halfway to its control point: from y 12 towards 3, the lid peaks at
      // 7.5.
      eye.quadTo(12, 3, 22, 12);
      eye.quadTo(12, 21, 2, 12);
      if (kind_ == IconKind::EyeFilled) {
        painter.fillPath(eye, color_);
        painter.setBrush(Qt::white);
        // With the pen left on, the pupil would get a ring in the icon's colour.
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 3.2, 3.2);
      } else {
        painter.drawPath(eye);
        painter.drawEllipse(QPointF(12, 12), 3.2, 3.2);
      }
      break;
    }
  }
}
