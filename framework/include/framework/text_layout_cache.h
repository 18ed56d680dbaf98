#pragma once

// Text in list rows, laid out once and drawn from that layout: a delegate keeps one cache and asks
// it for a row's text at the row's width each time it measures or paints the row. A text is laid
// out once per text, font, width and direction; a row whose text changes, or a view whose width
// changes, asks for another entry, and entries not asked for in a while are dropped. Painting
// draws the cached QStaticText: no text is shaped or broken into lines again on a repaint.
//
//   const QStaticText& name = texts_.line(row.name, font, rect.width(), Qt::ElideRight, direction);
//   texts_.draw(painter, rect, Qt::AlignLeading | Qt::AlignVCenter, name, direction);

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QString>

namespace framework {

class TextLayoutCache {
 public:
  // At most `capacity` laid-out texts are kept: a few screens of rows.
  explicit TextLayoutCache(int capacity = 512);

  // The reference holds until the next call that lays a text out (draw it at once).

  // `text` on one line in `font`; wider than `width`, it is cut with an ellipsis where `elide`
  // says (Qt::ElideNone: not cut).
  const QStaticText& line(const QString& text, const QFont& font, int width,
                          Qt::TextElideMode elide, Qt::LayoutDirection direction);
  // `text` broken into lines at `width` in `font` (words wrap; a word longer than the width
  // breaks anywhere), each line aligned by `alignment`. Its size() is the paragraph's.
  const QStaticText& paragraph(const QString& text, const QFont& font, int width,
                               Qt::Alignment alignment, Qt::LayoutDirection direction);

  // Draws a laid-out text in `rect` as `alignment` says (leading and trailing follow `direction`),
  // with the painter's pen; the painter's font must be the text's.
  static void draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                   const QStaticText& text, Qt::LayoutDirection direction);

  // Texts laid out since the cache was made (tests and benchmarks), and texts kept now.
  int layoutsMade() const { return layoutsMade_; }
  int size() const { return static_cast<int>(texts_.size()); }
  void clear() { texts_.clear(); }

 private:
  struct Key {
    QString text;
    QString font;
    int width = 0;
    int mode = 0;  // an elide mode for a line, alignment flags + 0x10000 for a paragraph
    int direction = 0;
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) {
    return qHashMulti(seed, key.text, key.font, key.width, key.mode, key.direction);
  }

  const QString& fontKey(const QFont& font);
  const QStaticText& insert(Key key, QStaticText text);

  QCache<Key, QStaticText> texts_;
  QFont lastFont_;
  QString lastFontKey_;
  int layoutsMade_ = 0;
};

}  // namespace framework
