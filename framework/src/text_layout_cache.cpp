/*
 * Keeps finished text layouts so that repeated painting need not lay the text out again. line and
 * paragraph look up a key of text, font, width, mode and direction, and on a miss build a layout
 * and store it through insert. draw then places a layout in a rectangle. The cache owns the
 * layouts, and a later insert may evict one, so a returned reference is for use straight away.
 */
#include <framework/text_layout_cache.h>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

namespace framework {
namespace {

// Marks paragraph keys. Qt::ElideRight and Qt::AlignLeft are both 1, so without this bit a line
// and a paragraph of the same text could share a key.
constexpr int kParagraph = 0x10000;

QTextOption optionFor(Qt::Alignment alignment, Qt::LayoutDirection direction, bool wrap) {
  QTextOption option(alignment);
  option.setTextDirection(direction);
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  return option;
}

}  // namespace

// At least 1, because a cache without room would delete a new layout while insert still returns a
// reference to it.
TextLayoutCache::TextLayoutCache(int capacity) : texts_(std::max(1, capacity)) {}

const QString& TextLayoutCache::fontKey(const QFont& font) {
  // Rows are painted in a handful of fonts: the key of the last one is kept.
  if (lastFontKey_.isEmpty() || !(font == lastFont_)) {
    lastFont_ = font;
    lastFontKey_ = font.key();
  }
  return lastFontKey_;
}

const QStaticText& TextLayoutCache::insert(Key key, QStaticText text) {
  ++layoutsMade_;
  // The layout is made now, not at its first paint.
  text.prepare(QTransform(), lastFont_);
  auto* kept = new QStaticText(std::move(text));
  texts_.insert(key, kept);
  return *kept;
}

const QStaticText& TextLayoutCache::line(const QString& text, const QFont& font, int width,
                                         Qt::TextElideMode elide, Qt::LayoutDirection direction) {
  Key key{text, fontKey(font), width, static_cast<int>(elide), static_cast<int>(direction)};
  if (const QStaticText* kept = texts_.object(key)) return *kept;
  QString shown = text;
  const QFontMetricsF metrics(font);
  if (elide != Qt::ElideNone && metrics.horizontalAdvance(text) > width) {
    // Joined scripts (Arabic) take other forms where the text is cut, which can make the cut text
    // wider than the width it was cut to: it is cut again, that much shorter.
    qreal limit = width;
    for (int tries = 0; tries < 4; ++tries) {
      shown = metrics.elidedText(text, elide, limit);
      const qreal over = metrics.horizontalAdvance(shown) - width;
      if (over <= 0) break;
      // With width 100 and a cut text of 103, over is 3 and the next limit 96. After four tries
      // the last cut is used as it is.
      limit -= over + 1;
    }
  }
  QStaticText laidOut(shown);
  laidOut.setTextFormat(Qt::PlainText);
  // Aligned left here, as draw positions the finished line.
  laidOut.setTextOption(optionFor(Qt::AlignLeft, direction, false));
  laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
  return insert(std::move(key), std::move(laidOut));
}

const QStaticText& TextLayoutCache::paragraph(const QString& text, const QFont& font, int width,
                                              Qt::Alignment alignment,
                                              Qt::LayoutDirection direction) {
  Key key{text, fontKey(font), width, kParagraph | static_cast<int>(alignment),
          static_cast<int>(direction)};
  if (const QStaticText* kept = texts_.object(key)) return *kept;
  QStaticText laidOut(text);
  laidOut.setTextFormat(Qt::PlainText);
  // QStaticText reads a negative width as no limit, which would turn wrapping off.
  laidOut.setTextWidth(std::max(1, width));
  laidOut.setTextOption(optionFor(alignment, direction, true));
  laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
  return insert(std::move(key), std::move(laidOut));
}

void TextLayoutCache::draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                           const QStaticText& text, Qt::LayoutDirection direction) {
  const QSizeF size = text.size();
  // Swaps left and right for right-to-left text, unless the alignment is absolute.
  const Qt::Alignment visual = QStyle::visualAlignment(direction, alignment);
  qreal x = rect.left();
  if (visual & Qt::AlignRight)
    x = rect.right() + 1 - size.width();
  else if (visual & Qt::AlignHCenter)
    x = rect.left() + (rect.width() - size.width()) / 2;
  qreal y = rect.top();
  if (alignment & Qt::AlignBottom)
    y = rect.bottom() + 1 - size.height();
  else if (alignment & Qt::AlignVCenter)
    y = rect.top() + (rect.height() - size.height()) / 2;
  painter.drawStaticText(QPointF(x, y), text);
}

}  // namespace framework
