/*
 * Paints a course's picture in memory and returns it as PNG bytes: a gradient first, then
 * translucent circles, then an open book, each layer over the one before. The subject sets the
 * base hue and the course id seeds the generator that sizes, tints and places the circles, so
 * nothing has to be stored to get a course's picture again.
 */
#include "course_art.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

QByteArray drawCourseImage(int courseId, const QString& subject) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 360;
  // The same subject always gets the same hue; a course without one is teal.
  const int hue = subject.isEmpty() ? 190 : int(qHash(subject) % 360);
  // The product wraps modulo 2^32, which spreads neighbouring ids over distant seeds. All circles
  // draw from this one sequence, so an added or removed draw changes the ones after it.
  QRandomGenerator shapes(quint32(courseId) * 2654435761u);

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient background(0, 0, kWidth, kHeight);
  background.setColorAt(0, QColor::fromHsv(hue, 150, 225));
  background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 120));
  painter.fillRect(image.rect(), background);

  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    const int size = shapes.bounded(60, 220);
    QColor colour = QColor::fromHsv((hue + shapes.bounded(0, 60)) % 360, 90, 255);
    colour.setAlpha(shapes.bounded(30, 90));
    painter.setBrush(colour);
    painter.drawEllipse(shapes.bounded(-80, kWidth), shapes.bounded(-80, kHeight), size, size);
  }

  // An open book in the middle: two pages and a spine.
  const QPointF centre(kWidth / 2.0, kHeight / 2.0 + 55);
  QPainterPath left;
  left.moveTo(centre);
  left.cubicTo(centre + QPointF(-50, -30), centre + QPointF(-110, -30), centre + QPointF(-140, -10));
  left.lineTo(centre + QPointF(-140, -100));
  left.cubicTo(centre + QPointF(-110, -120), centre + QPointF(-50, -120), centre + QPointF(0, -90));
  left.closeSubpath();
  // Maps x to 640 - x, as the centre is at x = 320: the left page's outer edge at 180 lands at
  // 460.
  QTransform mirror;
  mirror.translate(centre.x() * 2, 0);
  mirror.scale(-1, 1);
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawPath(left);
  painter.drawPath(mirror.map(left));
  painter.setPen(QPen(QColor::fromHsv(hue, 160, 110), 4));
  painter.drawLine(centre, centre + QPointF(0, -90));
  painter.end();

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}
