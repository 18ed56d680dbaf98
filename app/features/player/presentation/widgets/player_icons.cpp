#include "player_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kGrid = 24;

// A circular arrow around (12, 13): most of a circle, with its head at the top, turning
// anticlockwise (back) or clockwise (forward).
void circularArrow(QPainter& painter, bool forward, const QColor& color) {
  const QRectF circle(4, 5, 16, 16);
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // From the top, 300 degrees round.
  painter.drawArc(circle, forward ? 90 * 16 : 90 * 16, forward ? -300 * 16 : 300 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  const qreal x = 12;
  const QPolygonF head = forward ? QPolygonF{{x - 1, 1.5}, {x + 4, 5}, {x - 1, 8.5}}
                                 : QPolygonF{{x + 1, 1.5}, {x - 4, 5}, {x + 1, 8.5}};
  painter.drawPolygon(head);
}

void centredText(QPainter& painter, const QRectF& box, const QString& text, qreal size,
                 const QColor& color) {
  QFont font = painter.font();
  font.setPixelSize(std::max(1, qRound(size)));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

void paintPlayerIcon(QPainter& painter, PlayerIcon icon, const QRectF& box, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  painter.scale(box.width() / kGrid, box.height() / kGrid);
  const QPen line(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  const auto solid = [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
  };
  switch (icon) {
    case PlayerIcon::Back:
      painter.setPen(line);
      painter.drawLine(QPointF(19, 12), QPointF(5.5, 12));
      painter.drawPolyline(QPolygonF{{11.5, 6}, {5.5, 12}, {11.5, 18}});
      break;
    case PlayerIcon::Share: {
      painter.setPen(QPen(color, 1.8));
      painter.drawLine(QPointF(17.5, 5.5), QPointF(6.5, 12));
      painter.drawLine(QPointF(6.5, 12), QPointF(17.5, 18.5));
      solid();
      for (const QPointF centre : {QPointF(18, 5), QPointF(6, 12), QPointF(18, 19)})
        painter.drawEllipse(centre, 3, 3);
      break;
    }
    case PlayerIcon::More:
      solid();
      for (const qreal y : {5.0, 12.0, 19.0}) painter.drawEllipse(QPointF(12, y), 2.1, 2.1);
      break;
    case PlayerIcon::Play:
      solid();
      painter.drawPolygon(QPolygonF{{8, 4.5}, {19.5, 12}, {8, 19.5}});
      break;
    case PlayerIcon::Pause:
      solid();
      painter.drawRoundedRect(QRectF(6, 5, 4.2, 14), 1, 1);
      painter.drawRoundedRect(QRectF(13.8, 5, 4.2, 14), 1, 1);
      break;
    case PlayerIcon::Replay10:
    case PlayerIcon::Forward10:
      circularArrow(painter, icon == PlayerIcon::Forward10, color);
      centredText(painter, QRectF(4, 6, 16, 14), QStringLiteral("10"), 7, color);
      break;
    case PlayerIcon::Replay:
      circularArrow(painter, false, color);
      solid();
      painter.drawPolygon(QPolygonF{{10, 10}, {15.5, 13}, {10, 16}});
      break;
    case PlayerIcon::Settings: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      QPainterPath gear;
      for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath part;
        part.addRoundedRect(QRectF(-2.2, -10.5, 4.4, 5), 1, 1);
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(tooth * 45.0);
        gear.addPath(turn.map(part));
      }
      gear.addEllipse(QPointF(12, 12), 7, 7);
      QPainterPath hole;
      hole.addEllipse(QPointF(12, 12), 3, 3);
      painter.drawPath(gear.simplified().subtracted(hole));
      break;
    }
    case PlayerIcon::Hd:
      painter.setPen(QPen(color, 1.8));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.5, 2.5);
      centredText(painter, QRectF(2.5, 5.5, 19, 13), QStringLiteral("HD"), 8, color);
      break;
    case PlayerIcon::Fullscreen:
    case PlayerIcon::FullscreenExit: {
      painter.setPen(line);
      const bool out = icon == PlayerIcon::Fullscreen;
      // Four corners, pointing out to enter and in to leave.
      for (const QPointF corner : {QPointF(4, 4), QPointF(20, 4), QPointF(4, 20), QPointF(20, 20)}) {
        const qreal dx = corner.x() < 12 ? 1 : -1, dy = corner.y() < 12 ? 1 : -1;
        const QPointF tip = out ? corner : corner + QPointF(5 * dx, 5 * dy);
        const qreal sx = out ? dx : -dx, sy = out ? dy : -dy;
        painter.drawPolyline(QPolygonF{tip + QPointF(0, 5 * sy), tip, tip + QPointF(5 * sx, 0)});
      }
      break;
    }
    case PlayerIcon::CheckCircle: {
      solid();
      QPainterPath mark;
      mark.addEllipse(QPointF(12, 12), 10, 10);
      QPainterPathStroker stroker;
      stroker.setWidth(2.4);
      stroker.setCapStyle(Qt::RoundCap);
      stroker.setJoinStyle(Qt::RoundJoin);
      QPainterPath tick;
      tick.moveTo(7, 12.5);
      tick.lineTo(10.5, 16);
      tick.lineTo(17, 8.5);
      painter.drawPath(mark.subtracted(stroker.createStroke(tick)));
      break;
    }
    case PlayerIcon::Circle:
      painter.setPen(QPen(color, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      break;
  }
  painter.restore();
}

PlayerIconView::PlayerIconView(PlayerIcon icon, QColor color, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerIconView::setIcon(PlayerIcon icon) {
  if (icon == icon_) return;
  icon_ = icon;
  update();
}

void PlayerIconView::setColor(const QColor& color) {
  color_ = color;
  update();
}

void PlayerIconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPlayerIcon(painter, icon_, QRectF(rect()), color_);
}
