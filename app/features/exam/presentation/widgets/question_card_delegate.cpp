/*
 * Lays out, paints and hit-tests exam cards from one shared set of rectangles. Row height,
 * painting and option look-up all go through layoutOf, so a press lands on the tile that was drawn
 * as long as they pass the same row, width and direction. The rectangles are relative to the
 * card's own corner: painting moves the painter there, and hit-testing subtracts that corner from
 * the point. Layouts are cached under a key built from what they depend on, so a new input that
 * changes a size must join the key.
 */
#include "question_card_delegate.h"

#include "core/utils/assets.h"
#include "features/exam/presentation/exam_style.h"

#include <framework/screen_scaler.h>

#include <QPainter>

using framework::ScreenScaler;
namespace st = exam_style;

namespace {

// A text from the server is cut before it is laid out: a word without breaks lays out slowly.
constexpr int kMaxLaidOutText = 2000;
// How many cards' layouts are kept (more than a screen's worth, in both directions).
constexpr int kKeptLayouts = 400;

// The position in this list ties a tile to its key: tile 0 answers to "1", tile 3 to "4".
// keyToText goes the other way by subtracting 1.
const QStringList kKeys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4")};

// Horizontal and vertical lengths go through the same call, so a mark, which uses one length for
// both sides, stays round.
double s(double length) { return ScreenScaler::scaledRadius(length); }

// Measuring and painting both use the cut text. If only one of them did, the drawn text would not
// fit its rectangle.
QString capped(const QString& text) { return text.left(kMaxLaidOutText); }

// A list that is too short and an option without a text both come out as an empty string, because
// value(i) gives an empty optional for an index out of range.
QString optionTextAt(const QuestionRow& row, int i) {
  return capped(row.question.options().value(i).value_or(QString()));
}

// Text starts at the reading side. The painter reads in the row's direction (so punctuation at either
// end of an Arabic text stands where Arabic puts it), and the alignment is absolute: the painter
// would otherwise mirror it a second time.
int textFlags(Qt::LayoutDirection direction) {
  // Word wrap must match the flag heightOf measures with, or lines would break elsewhere than
  // measured.
  return Qt::TextWordWrap | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
         Qt::AlignAbsolute | Qt::AlignTop;
}

// The height of wrapped text in a width.
double heightOf(const QString& text, const QFont& font, double width) {
  const QFontMetricsF metrics(font);
  // An empty text still gets the height of one line, so a missing option keeps a tile of ordinary
  // size.
  if (text.isEmpty()) return metrics.height();
  // The rectangle is practically unlimited in height, so only the width decides where lines break.
  return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

// The dash stands in when there is no picked key, or when a key leads to no text.
QString reviewLine(const QString& label, const QString& value) {
  return label + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("—") : value);
}

}  // namespace

// The index counts from 0 and the shown number from 1. A question without a text still shows its
// number.
QString QuestionCardDelegate::headingOf(int index, const QuestionRow& row) {
  return QStringLiteral("س") + QString::number(index + 1) + QStringLiteral(": ") +
         capped(row.question.questionText.value_or(QString()));
}

// Goes from key to list position: "3" reads the option at index 2. An absent key, "0", "5" or a
// word gives an empty text, which reviewLine turns into a dash.
QString QuestionCardDelegate::keyToText(const QuestionRow& row, const std::optional<QString>& key) {
  if (!key) return {};
  bool ok = false;
  const int number = key->toInt(&ok);
  if (!ok || number < 1 || number > 4) return {};
  return optionTextAt(row, number - 1);
}

// Both values must be present before they are compared: two empty optionals are equal, so an
// unanswered question with no known answer would otherwise count as correct.
bool QuestionCardDelegate::isCorrect(const QuestionRow& row) {
  return row.picked && row.correct && *row.picked == *row.correct;
}

// The result refers to an entry of the cache, so it is good only until the next call, which may
// insert an entry or clear them all. Copy it if it must outlive that.
const QuestionCardDelegate::Layout& QuestionCardDelegate::layoutOf(const QuestionRow& row, int index,
                                                                   int width,
                                                                   Qt::LayoutDirection direction) const {
  const QList<std::optional<QString>> options = row.question.options();
  // The scaled size of 100 serves as a probe: when the font scale changes, the key changes too and
  // the card is measured again. The submitted flag is included because review mode adds the badge,
  // the icon room and two lines.
  QString key = QString::number(index) + u'|' + QString::number(width) + u'|' +
                QString::number(int(direction)) + u'|' + QString::number(int(row.submitted)) + u'|' +
                row.picked.value_or(QString()) + u'|' + row.correct.value_or(QString()) + u'|' +
                QString::number(ScreenScaler::scaledFont(100)) + u'|' +
                row.question.questionText.value_or(QString());
  for (const auto& text : options) key += u'\x1f' + text.value_or(QString());
  if (const auto found = layouts_.constFind(key); found != layouts_.cend()) return *found;
  // The cache is emptied as a whole rather than entry by entry; cards still in view are measured
  // again when next asked for.
  if (layouts_.size() > kKeptLayouts) layouts_.clear();

  const bool rtl = direction == Qt::RightToLeft;
  Layout layout;
  const double gap = ScreenScaler::scaledHeight(st::cardGap);
  // The half-pixel inset leaves room for the outline: a width of 600 gives a card from 0.5 to
  // 599.5. The height stays 0 until the contents are known, so only the left, right, top and width
  // of the inner rectangle derived from it mean anything.
  layout.card = QRectF(0.5, 0.5, width - 1, 0);
  const QRectF inner = layout.card.adjusted(s(st::cardPadding), s(st::cardPadding), -s(st::cardPadding), 0);
  double y = inner.top();

  // The heading, with the review badge at its end.
  double headingWidth = inner.width();
  if (row.submitted) {
    const QFontMetricsF badge(st::badge.font());
    // Measured with the same word for either verdict, so the badge and the heading's width do not
    // depend on the result.
    const double badgeWidth = badge.horizontalAdvance(QStringLiteral("صحيح")) + s(20);
    const double badgeHeight = badge.height() + s(8);
    layout.badge = QRectF(rtl ? inner.left() : inner.right() - badgeWidth, y, badgeWidth, badgeHeight);
    headingWidth -= badgeWidth + s(10);
  }
  const double headingHeight = heightOf(headingOf(index, row), st::question.font(), headingWidth);
  layout.heading = QRectF(rtl ? inner.right() - headingWidth : inner.left(), y, headingWidth, headingHeight);
  // Outside review mode the badge is an empty rectangle of height 0, and the heading alone
  // decides.
  y += std::max(headingHeight, layout.badge.height()) + s(12);

  // Four options, always, even where a text is missing.
  const QFont optionFont = st::option.font();
  const double mark = s(st::markSize);
  const double pad = s(st::optionPadding);
  // Review mode reserves the icon's room on all four tiles, even those that get no icon, so their
  // texts wrap at the same width.
  const double iconRoom = row.submitted ? mark + pad : 0;
  for (int i = 0; i < 4; ++i) {
    // The three paddings are one at each edge and one between mark and text. With an inner width
    // of 600, padding 10 and mark 24, the text gets 546, or 512 in review mode once another 34 is
    // set aside.
    const double textWidth = inner.width() - 3 * pad - mark - iconRoom;
    const double textHeight = heightOf(optionTextAt(row, i), optionFont, textWidth);
    const double height = std::max(textHeight, mark) + 2 * pad;
    const QRectF tile(inner.left(), y, inner.width(), height);
    layout.options.append(tile);
    layout.marks.append(QRectF(rtl ? tile.right() - pad - mark : tile.left() + pad,
                               tile.center().y() - mark / 2, mark, mark));
    // Right to left, the mark is at the right and the icon room at the left, so the text begins
    // after that room. Left to right, it begins after the mark.
    layout.optionTexts.append(QRectF(rtl ? tile.left() + pad + iconRoom : tile.left() + 2 * pad + mark,
                                     tile.top() + pad, textWidth, textHeight));
    y += height + s(st::optionGap);
  }

  if (row.submitted) {
    const QFont reviewFont = st::review.font();
    const QString yours = reviewLine(QStringLiteral("إجابتك"), keyToText(row, row.picked));
    const QString correct = reviewLine(QStringLiteral("الإجابة الصحيحة"), keyToText(row, row.correct));
    const double yoursHeight = heightOf(yours, reviewFont, inner.width());
    layout.yours = QRectF(inner.left(), y + s(2), inner.width(), yoursHeight);
    y = layout.yours.bottom() + s(4);
    const double correctHeight = heightOf(correct, reviewFont, inner.width());
    layout.correct = QRectF(inner.left(), y, inner.width(), correctHeight);
    y = layout.correct.bottom() + s(st::optionGap);
  }

  // Both paths arrive here with one option gap too many below the last item; it is taken off
  // before the bottom padding is added.
  layout.card.setBottom(y - s(st::optionGap) + s(st::cardPadding));
  // Rounded up because rowHeight returns a whole number, and cutting a fraction off would clip the
  // row. The gap to the next card is part of the row's height.
  layout.height = std::ceil(layout.card.bottom() + 0.5 + gap);
  return *layouts_.insert(key, layout);
}

int QuestionCardDelegate::rowHeight(const QuestionRow& row, int width,
                                    const QStyleOptionViewItem& option) const {
  return int(layoutOf(row, row.index, width, option.direction).height);
}

// Points on the heading, between tiles or on the review lines give none. A submitted row still
// answers with a key, so the caller decides whether a press may change anything.
std::optional<QString> QuestionCardDelegate::optionAt(const QuestionRow& row, const QRect& rect,
                                                      Qt::LayoutDirection direction,
                                                      const QPointF& point) const {
  const Layout& layout = layoutOf(row, row.index, rect.width(), direction);
  const QPointF local = point - QPointF(rect.topLeft());
  for (int i = 0; i < layout.options.size(); ++i)
    if (layout.options[i].contains(local)) return kKeys[i];
  return std::nullopt;
}

void QuestionCardDelegate::paintRow(QPainter& painter, const QuestionRow& row,
                                    const QStyleOptionViewItem& option) const {
  const Qt::LayoutDirection direction = option.direction;
  const int index = row.index;
  const Layout& layout = layoutOf(row, index, option.rect.width(), direction);
  painter.translate(option.rect.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setLayoutDirection(direction);

  const bool correct = isCorrect(row);
  // A submitted row without a pick is not correct, so it gets the red verdict.
  const QColor verdict = correct ? st::green : st::red;
  // The card.
  framework::BoxStyle card{Qt::white, QPen(row.submitted ? verdict : QColor(0x2F, 0x98, 0xAC, 40),
                                           row.submitted ? 1.5 : 1),
                           st::cardRadius, false,
                           {framework::Shadow{QColor(0, 0, 0, 14), QPointF(0, 2), 8}}};
  framework::paintBox(painter, layout.card, card.scaled());
  if (option.state & QStyle::State_HasFocus) {
    painter.setPen(QPen(framework::focusRing().color, framework::focusRing().width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(layout.card.adjusted(1, 1, -1, -1), s(st::cardRadius), s(st::cardRadius));
  }

  // The heading and the badge.
  painter.setFont(st::question.font());
  painter.setPen(st::question.color);
  painter.drawText(layout.heading, textFlags(direction), headingOf(index, row));
  if (row.submitted) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(verdict);
    painter.drawRoundedRect(layout.badge, layout.badge.height() / 2, layout.badge.height() / 2);
    painter.setFont(st::badge.font());
    painter.setPen(st::badge.color);
    painter.drawText(layout.badge, Qt::AlignCenter, correct ? QStringLiteral("صحيح") : QStringLiteral("خطأ"));
  }

  // The options.
  const QFont optionFont = st::option.font();
  for (int i = 0; i < 4; ++i) {
    const QString key = kKeys[i];
    // An empty optional equals no key, so an unanswered row has no picked tile.
    const bool picked = row.picked == key;
    const bool isCorrectOption = row.correct == key;
    const QRectF tile = layout.options[i];
    QColor border(0xCF, 0xD8, 0xDC);
    QColor fill(0xFA, 0xFB, 0xFC);
    QColor text = st::option.color;
    // The correct option is tested before the picked one, so a right pick turns green and only a
    // wrong pick turns red. With "2" picked and "3" correct, tile 2 is red, tile 3 green and the
    // others stay neutral.
    if (!row.submitted && picked) {
      border = st::teal;
      fill = QColor(0x2F, 0x98, 0xAC, 26);
    } else if (row.submitted && isCorrectOption) {
      border = st::green;
      fill = st::greenTint;
      text = st::green;
    } else if (row.submitted && picked) {
      border = st::red;
      fill = st::redTint;
      text = st::red;
    }
    painter.setPen(QPen(border, picked || (row.submitted && isCorrectOption) ? 1.6 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, s(st::optionRadius), s(st::optionRadius));

    // The round mark: filled for the chosen option.
    const QRectF mark = layout.marks[i];
    // The filled mark follows the pick alone: a correct option the student missed keeps an empty
    // circle and is shown by its colour and end icon.
    if (picked) {
      const QColor markColor = !row.submitted ? st::teal : (isCorrectOption ? st::green : st::red);
      painter.setPen(Qt::NoPen);
      painter.setBrush(markColor);
      painter.drawEllipse(mark);
      assetIcon(QStringLiteral("check"), Qt::white).paint(&painter, mark.adjusted(3, 3, -3, -3).toRect());
    } else {
      painter.setPen(QPen(st::grey, 1.6));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
    }

    painter.setFont(optionFont);
    painter.setPen(text);
    painter.drawText(layout.optionTexts[i], textFlags(direction), optionTextAt(row, i));

    if (row.submitted && (isCorrectOption || picked)) {
      const double size = s(st::markSize);
      // Falls in the room layoutOf set aside at the end of the tile, opposite the mark.
      const QRectF icon(direction == Qt::RightToLeft ? tile.left() + s(st::optionPadding)
                                                     : tile.right() - s(st::optionPadding) - size,
                        tile.center().y() - size / 2, size, size);
      assetIcon(isCorrectOption ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                isCorrectOption ? st::green : st::red)
          .paint(&painter, icon.toRect());
    }
  }

  if (row.submitted) {
    painter.setFont(st::review.font());
    painter.setPen(correct ? st::green : st::red);
    // Both review texts must be built just as in layoutOf, where their heights were measured.
    painter.drawText(layout.yours, textFlags(direction),
                     reviewLine(QStringLiteral("إجابتك"), keyToText(row, row.picked)));
    painter.setPen(st::green);
    painter.drawText(layout.correct, textFlags(direction),
                     reviewLine(QStringLiteral("الإجابة الصحيحة"), keyToText(row, row.correct)));
  }
}
