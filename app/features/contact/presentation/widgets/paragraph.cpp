/*
 * Wraps a plain text to the widget's width, paints it, and tells the parent layout how high it
 * becomes. Measuring and painting each build a fresh QTextLayout from the same text, font, option
 * and line pitch; they must stay alike, or the reserved height would no longer fit the painted
 * lines. A change of scale sets the font again, and the new geometry and repaint follow from that.
 */
#include "paragraph.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

using framework::ScreenScaler;

namespace {

// Lays `text` out in lines no wider than `width`; returns the number of lines.
int layOut(QTextLayout& layout, double width) {
  layout.beginLayout();
  int count = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // Each line needs its width before the next is created, as that decides where the next one
    // starts. The floor of 1 covers a width of zero or less.
    line.setLineWidth(std::max(1.0, width));
    ++count;
  }
  layout.endLayout();
  return count;
}

QTextOption optionFor(Qt::LayoutDirection direction) {
  QTextOption option(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
  option.setTextDirection(direction);
  // A word wider than the line is broken inside instead of running past the edge.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

}  // namespace

Paragraph::Paragraph(QString text, framework::LabelStyle style, double lineHeight, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(std::move(style)), lineHeight_(lineHeight) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAttribute(Qt::WA_TranslucentBackground);
  // The font and the shadow follow the view's size; the height follows the font.
  framework::bind(this, [this] {
    setFont(style_.font());
    if (style_.shadow) {
      // The effect is made on the first run and reused later; the widget owns it once it is set.
      auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
      if (!effect) {
        effect = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(effect);
      }
      effect->setColor(style_.shadow->color);
      effect->setOffset(ScreenScaler::scaledWidth(style_.shadow->offset.x()),
                        ScreenScaler::scaledHeight(style_.shadow->offset.y()));
      effect->setBlurRadius(ScreenScaler::scaledRadius(style_.shadow->blur) * 2);
    }
    updateGeometry();
    update();
  });
}

double Paragraph::linePitch() const {
  // The font's own height is the lower limit, so a small multiple cannot make lines overlap: a 20
  // px font 24 high gets a pitch of 30 at 1.5, but 24 at 1.0.
  return std::max(double(QFontMetricsF(font()).height()), font().pixelSize() * lineHeight_);
}

int Paragraph::heightForWidth(int width) const {
  QTextLayout layout(text_, font());
  layout.setTextOption(optionFor(layoutDirection()));
  // Rounded up so that the last line is not cut: 3 lines of 20.5 need 62, not 61.
  return int(std::ceil(layOut(layout, width) * linePitch()));
}

QSize Paragraph::sizeHint() const {
  // The extra pixel keeps rounding from wrapping a text that should just fit on one line.
  const int natural = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1;
  return {natural, heightForWidth(natural)};
}

QSize Paragraph::minimumSizeHint() const { return {0, int(std::ceil(linePitch()))}; }

void Paragraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(style_.color);
  QTextLayout layout(text_, font());
  layout.setTextOption(optionFor(layoutDirection()));
  layOut(layout, width());
  // Each line sits in the middle of its own pitch, as extra line height is shared above and
  // below the text.
  const double pitch = linePitch();
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    line.setPosition(QPointF(0, i * pitch + (pitch - line.height()) / 2));
  }
  layout.draw(&painter, QPointF());
}

void Paragraph::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
    updateGeometry();
  QWidget::changeEvent(event);
}
