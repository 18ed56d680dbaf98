/*
 * Lays out and paints a course card directly with a QPainter, with no widget per card. The
 * geometry starts from the row's rectangle: cardRect gives the card, and takeStart and takeEnd cut
 * boxes off its two sides, so the order of these calls decides what stands where. paint does the
 * drawing; paintCached wraps it and keeps the result as a pixmap unless the card is busy.
 * heartRect repeats the end-side steps of paint to give the place of the heart without drawing,
 * and paintSkeleton draws a placeholder in a similar shape.
 */
#include "course_card.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"
#include "core/utils/shown_text.h"

#include <framework/screen_scaler.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

#include <algorithm>

using framework::ScreenScaler;

// The title falls back to the subject and then to a dash, so it is never empty: a name of spaces
// with the subject " Physics" gives "Physics". The favourite, busy and highlighted flags keep
// their defaults for the caller to set.
CourseCardData courseCardOf(const QString& name, const QString& teacher, const QString& subject,
                            const QString& track) {
  CourseCardData card;
  card.teacher = teacher.trimmed();
  card.subject = subject.trimmed();
  card.track = track.trimmed();
  card.title = name.trimmed();
  if (card.title.isEmpty()) card.title = card.subject;
  if (card.title.isEmpty()) card.title = QStringLiteral("—");
  return card;
}

namespace course_card {
namespace {

const QColor kRed(0xE5, 0x39, 0x35);
const QColor kGrey(0x9E, 0xA7, 0xAD);
const QColor kBadgeFill = QColor::fromRgba(0xFFE6F6F8);

double w(double design) { return ScreenScaler::scaledWidth(design); }
double h(double design) { return ScreenScaler::scaledHeight(design); }
double r(double design) { return ScreenScaler::scaledRadius(design); }

// Paints the line icon `name` in `color` into `box` (its drawing is kept in the pixmap cache).
void paintIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color) {
  assetIcon(name, color).paint(&painter, box.toRect());
}

// Limits a scaled size on favourites cards and lets it follow the screen on the others: if r(40)
// comes to 60, a limit of 34 to 44 gives 44 there and 60 elsewhere.
double held(double value, CourseCardKind kind, double low, double high) {
  return kind == CourseCardKind::Favourites ? std::clamp(value, low, high) : value;
}

// Lays a box of `width` at the start side of `area` (the right in a right-to-left row) and
// moves `area`'s start edge past it and `gap`.
QRectF takeStart(QRectF& area, double width, double height, double gap, bool rtl) {
  // With `area` from 0 to 300, a width of 48 and a gap of 12, the box is 0 to 48 and `area`
  // becomes 60 to 300; right to left, the box is 252 to 300 and `area` 0 to 240.
  const double top = area.center().y() - height / 2;
  QRectF box;
  if (rtl) {
    box = QRectF(area.right() - width, top, width, height);
    area.setRight(box.left() - gap);
  } else {
    box = QRectF(area.left(), top, width, height);
    area.setLeft(box.right() + gap);
  }
  return box;
}

// The mirror of takeStart: it cuts from the opposite edge, so the box taken first ends up
// outermost.
QRectF takeEnd(QRectF& area, double width, double height, double gap, bool rtl) {
  const double top = area.center().y() - height / 2;
  QRectF box;
  if (rtl) {
    box = QRectF(area.left(), top, width, height);
    area.setLeft(box.right() + gap);
  } else {
    box = QRectF(area.right() - width, top, width, height);
    area.setRight(box.left() - gap);
  }
  return box;
}

QFont titleFont(CourseCardKind kind) {
  QFont font;
  // setPixelSize needs a whole number above 0, hence the rounding and the floor of 1. The lower
  // limit of 13.5 therefore gives 14 pixels.
  font.setPixelSize(std::max(1, qRound(held(ScreenScaler::scaledFont(15), kind, 13.5, 17))));
  font.setWeight(QFont::Bold);
  return font;
}

QFont chipFont() {
  QFont font;
  font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(12))));
  font.setWeight(QFont::DemiBold);
  return font;
}

// The title in at most two lines, the second cut with an ellipsis.
QStringList titleLines(const QString& title, const QFont& font, double width) {
  QTextLayout layout(title, font);
  layout.beginLayout();
  QStringList lines;
  for (int i = 0; i < 2; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // Text left over after the second line calls for the ellipsis. The whole remainder is passed
    // to elidedText, because the line's own part already fits and would come back uncut. If the
    // lines take 18 and 14 of 40 characters, everything from character 18 is elided.
    const bool last = i == 1 && line.textStart() + line.textLength() < title.size();
    QString text = last ? QFontMetricsF(font).elidedText(title.mid(line.textStart()),
                                                         Qt::ElideRight, width)
                        : title.mid(line.textStart(), line.textLength());
    lines << text.trimmed();
  }
  layout.endLayout();
  return lines;
}

// Paints the chips in one line from the start edge; each chip takes at most its share.
void paintChips(QPainter& painter, QRectF area, const QList<QPair<QString, QString>>& chips,
                CourseCardKind kind, bool rtl) {
  // Also keeps the division by the number of chips below from dividing by zero.
  if (chips.isEmpty()) return;
  const QFont font = chipFont();
  const QFontMetricsF metrics(font);
  const double gap = w(6);
  const double icon = r(13);
  const double pad = w(8);
  // Each chip gets an equal share, less its padding, icon and inner gap. For two chips in 300 with
  // a gap of 6, a pad of 8, an icon of 13 and 4 beside it: (300 - 6) / 2 - 16 - 13 - 4 = 114 for
  // the text.
  double maxText = (area.width() - gap * (chips.size() - 1)) / chips.size() - 2 * pad - icon - w(4);
  if (kind == CourseCardKind::Favourites) {
    maxText = std::min(maxText, std::clamp(ScreenScaler::width() * 0.45, 120.0, 240.0));
  }
  painter.setFont(font);
  for (const auto& [kindOfChip, text] : chips) {
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(maxText, 10.0));
    // The width follows the text as shown, so a short chip is narrower than its share and the next
    // one moves up to it.
    const double chipWidth = pad * 2 + icon + w(4) + metrics.horizontalAdvance(shown);
    QRectF chip = takeStart(area, chipWidth, area.height(), gap, rtl);
    painter.setPen(QPen(QColor::fromRgba(0x332F98AC), 1));
    painter.setBrush(QColor::fromRgba(0xFFF4FBFC));
    painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), chip.height() / 2, chip.height() / 2);
    QRectF inside = chip.adjusted(pad, 0, -pad, 0);
    // takeStart also moves `inside` past the icon, so the text below is drawn in what remains.
    paintIcon(painter, kindOfChip, takeStart(inside, icon, icon, w(4), rtl), AppColors::teal);
    painter.setPen(AppColors::darkTeal);
    painter.drawText(inside, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
  }
}

// The transparent margin of the shadow's pixmap on each side; paint shifts the pixmap back by the
// same amount to line it up with the card.
constexpr int kShadowSpread = 4;

// The card's soft shadow (a few widening translucent rounded rectangles, a little lower than the
// card), drawn once per card size and kept: every card of a list shares it.
QPixmap shadowOf(const QSizeF& card, double radius, const QPainter& target) {
  // The pixmap is made in device pixels to stay sharp on dense screens: a 396 by 100 card at ratio
  // 2 needs 808 by 216. The ratio is part of the key for the same reason.
  const qreal ratio = target.device() ? target.device()->devicePixelRatioF() : 1.0;
  const QString key = QStringLiteral("courseCardShadow|%1x%2|%3|%4")
                          .arg(card.width())
                          .arg(card.height())
                          .arg(radius)
                          .arg(ratio);
  QPixmap shadow;
  if (QPixmapCache::find(key, &shadow)) return shadow;
  const QSizeF size = card + QSizeF(2 * kShadowSpread, 2 * kShadowSpread);
  shadow = QPixmap((size * ratio).toSize());
  shadow.setDevicePixelRatio(ratio);
  shadow.fill(Qt::transparent);
  QPainter painter(&shadow);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF box(QPointF(kShadowSpread, kShadowSpread), card);
  // The three rectangles overlap near the card, where their faint blacks add up, and the outermost
  // stands alone, which makes the edge fade.
  for (int i = 3; i >= 1; --i) {
    painter.setBrush(QColor(0, 0, 0, 9));
    painter.drawRoundedRect(box.translated(0, 2).adjusted(-i, -i + 1, i, i), radius + i, radius + i);
  }
  painter.end();
  QPixmapCache::insert(key, shadow);
  return shadow;
}

}  // namespace

// The height comes from kHeight and not from the row, so a row has to be at least that tall. The 2
// pixels at each side leave room for the outer half of the highlight's pen.
QRectF cardRect(const QRectF& row) {
  return QRectF(row.left() + 2, row.top(), row.width() - 4, h(kHeight));
}

// Must take the same boxes in the same order and sizes as paint, or the heart's rectangle would
// drift from the drawn heart. Left to right with the inner edge at 300, a chevron of 20 and a gap
// of 8, a heart of 40 lies at 232 to 272.
QRectF heartRect(const QRectF& row, CourseCardKind kind, Qt::LayoutDirection direction) {
  const bool rtl = direction == Qt::RightToLeft;
  QRectF area = cardRect(row).adjusted(w(12), 0, -w(12), 0);
  const double chevron = held(r(20), kind, 18, 24);
  takeEnd(area, chevron, chevron, w(8), rtl);
  const double side = held(r(40), kind, 34, 44);
  return takeEnd(area, side, side, 0, rtl);
}

// Texts pass through here twice when paintCached calls paint, so shownName has to leave its own
// result unchanged.
CourseCardData shownCard(const CourseCardData& card) {
  CourseCardData shown = card;
  for (QString* text : {&shown.title, &shown.teacher, &shown.subject, &shown.track})
    *text = shownName(*text);
  return shown;
}

void paint(QPainter& painter, const QRectF& row, const CourseCardData& given, CourseCardKind kind,
           Qt::LayoutDirection direction, int spinAngle) {
  const CourseCardData card = shownCard(given);
  const bool rtl = direction == Qt::RightToLeft;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QRectF box = cardRect(row);
  const double radius = r(16);

  // Soft shadow, then the card.
  painter.drawPixmap(box.topLeft() - QPointF(kShadowSpread, kShadowSpread),
                     shadowOf(box.size(), radius, painter));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  if (card.isHighlighted) painter.setPen(QPen(AppColors::teal, 2));
  painter.drawRoundedRect(box, radius, radius);

  QRectF area = box.adjusted(w(12), h(8), -w(12), -h(8));
  // Badge with a book icon.
  const double badge = held(r(48), kind, 40, 54);
  const QRectF badgeBox = takeStart(area, badge, badge, w(12), rtl);
  // A highlighted card has left its teal pen set, which would outline the badge.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBadgeFill);
  painter.drawEllipse(badgeBox);
  paintIcon(painter, QStringLiteral("book"),
            badgeBox.adjusted(badge * 0.25, badge * 0.25, -badge * 0.25, -badge * 0.25),
            AppColors::teal);

  // The chevron pointing onwards (to the end of the row), then the favourite button, at the end
  // side.
  const double chevron = held(r(20), kind, 18, 24);
  const QRectF chevronBox = takeEnd(area, chevron, chevron, w(8), rtl);
  if (rtl) {
    paintIcon(painter, QStringLiteral("chevron"), chevronBox, kGrey);
  } else {
    painter.save();
    // The icon is drawn around the origin, so the flip mirrors it in place; scaling without the
    // move would throw it to the other side of the painter's origin.
    painter.translate(chevronBox.center());
    painter.scale(-1, 1);
    paintIcon(painter, QStringLiteral("chevron"), chevronBox.translated(-chevronBox.center()), kGrey);
    painter.restore();
  }
  const double side = held(r(40), kind, 34, 44);
  const QRectF heart = takeEnd(area, side, side, w(12), rtl);
  // A card in the favourites list shows a full heart whatever its flag says.
  const bool filled = kind == CourseCardKind::Favourites || card.isFavourite;
  painter.setPen(QPen(filled ? kRed : kGrey, 1.2));
  painter.setBrush(filled ? QColor(0xFF, 0xEB, 0xEE) : QColor(0xF1, 0xF3, 0xF4));
  painter.drawEllipse(heart.adjusted(0.6, 0.6, -0.6, -0.6));
  const QRectF glyph = heart.adjusted(side * 0.26, side * 0.26, -side * 0.26, -side * 0.26);
  if (card.isBusy) {
    QPen ring(filled ? kRed : kGrey, std::max(2.0, side / 14));
    ring.setCapStyle(Qt::RoundCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus makes a growing
    // spinAngle turn the ring clockwise. The arc covers 270 degrees and leaves a quarter open.
    painter.drawArc(glyph, -spinAngle * 16, 270 * 16);
  } else {
    paintIcon(painter, filled ? QStringLiteral("heart") : QStringLiteral("heart_outline"), glyph,
              filled ? kRed : kGrey);
  }

  // Title over its chips.
  QList<QPair<QString, QString>> chips;
  if (!card.teacher.trimmed().isEmpty()) chips.append({QStringLiteral("person"), card.teacher.trimmed()});
  if (!card.subject.trimmed().isEmpty()) chips.append({QStringLiteral("book"), card.subject.trimmed()});
  if (kind == CourseCardKind::MyCourses && !card.track.trimmed().isEmpty())
    chips.append({QStringLiteral("category"), card.track.trimmed()});
  const QFont font = titleFont(kind);
  const QStringList lines = titleLines(card.title, font, area.width());
  // Lines closer than the font's own spacing (which leaves room for stacked Arabic marks), so
  // two title lines and the chips fit the card's fixed height.
  const double pitch = font.pixelSize() * 1.3;
  const double chipHeight = h(22);
  const double chipGap = h(5);
  // Two lines of a 15 pixel font with a chip height of 22 and a gap of 5 take 2 * 19.5 + 27 = 66,
  // and this block is centred in the area. Without chips the title is centred alone.
  const double textHeight = lines.size() * pitch + (chips.isEmpty() ? 0 : chipGap + chipHeight);
  double y = area.center().y() - textHeight / 2;
  painter.setFont(font);
  painter.setPen(AppColors::darkTeal);
  for (const QString& line : lines) {
    painter.drawText(QRectF(area.left(), y, area.width(), pitch),
                     Qt::AlignVCenter | Qt::TextDontClip | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     line);
    y += pitch;
  }
  if (!chips.isEmpty()) {
    // `y` has moved past the last title line, so the chips sit right below one line or two.
    paintChips(painter, QRectF(area.left(), y + chipGap, area.width(), chipHeight), chips, kind, rtl);
  }
  painter.restore();
}

void paintCached(QPainter& painter, const QRectF& row, const CourseCardData& given,
                 CourseCardKind kind, Qt::LayoutDirection direction, int spinAngle) {
  const CourseCardData card = shownCard(given);
  // The ring changes with spinAngle, which is not in the key: a cached busy card would stand
  // still.
  if (card.isBusy) {
    paint(painter, row, card, kind, direction, spinAngle);
    return;
  }
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QSize size = row.size().toSize();
  // Whatever changes the look of an idle card has to be in this key, or a stale picture is shown;
  // a new field drawn by paint must be added here. The flags share one number: favourite is 1,
  // highlighted 2, both 3.
  const QString key = QStringLiteral("courseCard|%1|%2|%3|%4|%5|%6x%7|%8|%9|%10")
                          .arg(card.title, card.teacher, card.subject, card.track)
                          .arg(int(card.isFavourite) | int(card.isHighlighted) << 1)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(int(kind))
                          .arg(int(direction))
                          .arg(ratio);
  QPixmap painted;
  if (!QPixmapCache::find(key, &painted)) {
    painted = QPixmap(size * ratio);
    painted.setDevicePixelRatio(ratio);
    painted.fill(Qt::transparent);
    QPainter cardPainter(&painted);
    // Painted at the origin and not at the row's position, so the same pixmap serves wherever the
    // card scrolls to.
    paint(cardPainter, QRectF(QPointF(0, 0), row.size()), card, kind, direction, spinAngle);
    cardPainter.end();
    QPixmapCache::insert(key, painted);
  }
  painter.drawPixmap(row.topLeft(), painted);
}

void paintSkeleton(QPainter& painter, const QRectF& row, double pulse,
                   Qt::LayoutDirection direction) {
  const bool rtl = direction == Qt::RightToLeft;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = cardRect(row);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(box, r(16), r(16));
  const QColor light(0xEE, 0xF2, 0xF4);
  const QColor dark(0xDD, 0xE4, 0xE8);
  // Blends from light at a `pulse` of 0 to dark at 1, so callers should stay in that range: at 0.5
  // the red lies midway between 238 and 221.
  const QColor tint = QColor::fromRgbF(light.redF() + (dark.redF() - light.redF()) * pulse,
                                       light.greenF() + (dark.greenF() - light.greenF()) * pulse,
                                       light.blueF() + (dark.blueF() - light.blueF()) * pulse);
  painter.setBrush(tint);
  QRectF area = box.adjusted(w(12), h(12), -w(12), -h(12));
  painter.drawEllipse(takeStart(area, r(48), r(48), w(12), rtl));
  painter.drawEllipse(takeEnd(area, r(40), r(40), w(12), rtl));
  const double bar = h(14);
  // Unlike takeStart this leaves `area` as it is, so both title bars start at the same edge, one
  // under the other.
  auto fromStart = [&](double top, double width, double height) {
    return rtl ? QRectF(area.right() - width, top, width, height)
               : QRectF(area.left(), top, width, height);
  };
  painter.drawRoundedRect(fromStart(area.top(), area.width(), bar), bar / 2, bar / 2);
  painter.drawRoundedRect(fromStart(area.top() + bar + h(6), area.width() * 0.6, bar), bar / 2, bar / 2);
  const double chipTop = area.bottom() - h(20);
  // A separate rectangle for the chips, since takeStart moves the edge of the one it is given.
  QRectF chips(area.left(), chipTop, area.width(), h(20));
  painter.drawRoundedRect(takeStart(chips, w(90), h(20), w(8), rtl), h(10), h(10));
  painter.drawRoundedRect(takeStart(chips, w(70), h(20), w(8), rtl), h(10), h(10));
  painter.restore();
}

}  // namespace course_card
