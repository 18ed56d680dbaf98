#include "message_bubble.h"

#include "core/utils/logging.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"

#include <framework/screen_scaler.h>
#include <framework/style.h>

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTextLayout>
#include <QTextOption>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using framework::ScreenScaler;

namespace {

// Design lengths.
constexpr double kRowMarginX = 14;
constexpr double kRowMarginY = 4;
constexpr double kPaddingX = 14;
constexpr double kPaddingY = 9;
constexpr double kTextSize = 14;
constexpr double kTimeSize = 11.5;
constexpr double kTimeGap = 4;

QFont textFont() { return framework::scaledFont(kTextSize, QFont::Bold); }

QFont timeFont() { return framework::scaledFont(kTimeSize); }

struct Colors {
  QColor fill;
  QColor border;
  QColor text;
  QColor time;
};

Colors colorsOf(ChatController::Sender sender) {
  switch (sender) {
    case ChatController::Sender::Student:
      return {AppColors::teal, Qt::transparent, Qt::white, QColor(255, 255, 255, 185)};
    case ChatController::Sender::Teacher:
      return {Qt::white, QColor::fromRgba(0x402F98AC), AppColors::darkTeal,
              QColor::fromRgba(0x9908353C)};
    case ChatController::Sender::Other:
      break;
  }
  return {QColor::fromRgba(0xFFEDF1F2), QColor::fromRgba(0x22000000),
          QColor::fromRgba(0xFF3C5560), QColor::fromRgba(0x993C5560)};
}

// The clock before a message's time, in the time's colour and at its size: drawn from its SVG once
// per colour, size and pixel ratio for the run.
const QPixmap& clockPixmap(const QColor& color, int size, qreal pixelRatio) {
  static QHash<std::pair<QRgb, std::pair<int, int>>, QPixmap> pixmaps;
  const std::pair<QRgb, std::pair<int, int>> key(color.rgba(), {size, qRound(pixelRatio * 100)});
  auto found = pixmaps.find(key);
  if (found == pixmaps.end())
    found = pixmaps.insert(key, assetIcon(QStringLiteral("clock"), color).pixmap(QSize(size, size), pixelRatio));
  return *found;
}

// A message's time as shown ("07:05") in the time's font, laid out once: keyed by the minute (in
// UTC; the local time is worked out once per minute) and the font's size.
struct ShownTime {
  QStaticText text;
  double width = 0;
  double height = 0;
};

std::shared_ptr<const ShownTime> shownTime(const QDateTime& time, const QFont& font) {
  static QCache<std::pair<qint64, int>, std::shared_ptr<const ShownTime>> times(4096);
  const std::pair<qint64, int> key(time.toMSecsSinceEpoch() / 60000, font.pixelSize());
  if (const auto* kept = times.object(key)) return *kept;
  auto shown = std::make_shared<ShownTime>();
  const QFontMetricsF metrics(font);
  const QString text = MessageBubble::formatTime(time);
  shown->text.setText(text);
  shown->text.setTextFormat(Qt::PlainText);
  shown->text.setPerformanceHint(QStaticText::AggressiveCaching);
  shown->text.prepare(QTransform(), font);
  shown->width = metrics.horizontalAdvance(text);
  shown->height = metrics.height();
  times.insert(key, new std::shared_ptr<const ShownTime>(shown));
  return shown;
}

// The bubble's outline, rounded 12 except the bottom corner on its own side, at (0, 0): the same
// for every bubble of a size and side.
QPainterPath bubbleShape(const QSizeF& size, bool isMe, double r, double tail) {
  using Key = std::pair<std::pair<qint64, qint64>, std::pair<bool, std::pair<qint64, qint64>>>;
  static QCache<Key, QPainterPath> shapes(512);
  const Key key({qRound64(size.width() * 64), qRound64(size.height() * 64)},
                {isMe, {qRound64(r * 64), qRound64(tail * 64)}});
  if (const QPainterPath* kept = shapes.object(key)) return *kept;
  const QRectF box(QPointF(0, 0), size);
  const double bottomLeft = isMe ? r : tail;
  const double bottomRight = isMe ? tail : r;
  auto* shape = new QPainterPath;
  shape->moveTo(box.left() + r, box.top());
  shape->lineTo(box.right() - r, box.top());
  shape->arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
  shape->lineTo(box.right(), box.bottom() - bottomRight);
  shape->arcTo(QRectF(box.right() - 2 * bottomRight, box.bottom() - 2 * bottomRight, 2 * bottomRight,
                      2 * bottomRight), 0, -90);
  shape->lineTo(box.left() + bottomLeft, box.bottom());
  shape->arcTo(QRectF(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270,
               -90);
  shape->lineTo(box.left(), box.top() + r);
  shape->arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
  shape->closeSubpath();
  const QPainterPath result = *shape;  // implicitly shared
  shapes.insert(key, shape);
  return result;
}

// The bubble's background (its fill and border) drawn once, for a side, colours, corner radii
// and pixel ratio, into a small picture of its four corners around a short straight stretch of
// every edge; a bubble of any size is painted from it as a nine-patch (qDrawBorderPixmap).
// Blitting the picture costs far less than filling and stroking an antialiased outline at every
// paint. `margin` is the corners' size, whole logical pixels.
struct Background {
  QPixmap picture;
  int margin = 0;
};

const Background& bubbleBackground(bool isMe, const Colors& colors, double r, double tail, qreal pixelRatio) {
  using Key = std::tuple<bool, QRgb, QRgb, qint64, qint64, qint64>;
  static std::map<Key, Background> backgrounds;
  const Key key(isMe, colors.fill.rgba(), colors.border.rgba(), qRound64(r * 64), qRound64(tail * 64),
                qRound64(pixelRatio * 100));
  auto found = backgrounds.find(key);
  if (found != backgrounds.end()) return found->second;
  Background background;
  background.margin = static_cast<int>(std::ceil(std::max(r, tail)));
  // Two pixels of straight edge between the corners: the part a nine-patch stretches.
  const QSizeF size(2 * background.margin + 2, 2 * background.margin + 2);
  background.picture = QPixmap((size * pixelRatio).toSize());
  background.picture.setDevicePixelRatio(pixelRatio);
  background.picture.fill(Qt::transparent);
  QPainter painter(&background.picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = bubbleShape(size, isMe, r, tail);
  painter.fillPath(shape, colors.fill);
  if (colors.border.alpha() > 0) {
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(shape);
  }
  painter.end();
  return backgrounds.emplace(key, std::move(background)).first->second;
}

}  // namespace

// A message's text laid out for a bubble. Made once per text, side, font and width and kept (a
// row is measured and painted again and again as the list scrolls and grows).
// Painting draws the lines' glyphs as they were placed here, and only the lines in view: a bubble
// is painted at the cost of its glyphs on screen, whatever the length of its text.
struct MessageBubble::TextBlock {
  struct Line {
    double top = 0;
    double bottom = 0;
    QList<QGlyphRun> glyphs;
  };
  std::vector<Line> lines;
  double laidOutWidth = 0;  // the width the lines were laid out across
  double width = 0;         // the widest line
  double height = 0;        // all lines
};

namespace {

struct TextKey {
  QString text;
  bool isMe = false;
  int width = 0;
  int pixelSize = 0;
  bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.text, key.isMe, key.width, key.pixelSize);
}

// The laid-out texts, weighed by their length: a screenful of bubbles and the long messages near
// it stay, the rest goes when room is needed.
QCache<TextKey, std::shared_ptr<const MessageBubble::TextBlock>>& textBlocks() {
  static QCache<TextKey, std::shared_ptr<const MessageBubble::TextBlock>> cache(400000);
  return cache;
}

}  // namespace

struct MessageBubble::Layout {
  std::shared_ptr<const TextBlock> text;
  std::shared_ptr<const ShownTime> time;
  double icon = 0;
  QSizeF bubble;
};

MessageBubble::MessageBubble(const ChatMessage& message, ChatController::Sender sender,
                             Qt::LayoutDirection direction)
    : message_(message), sender_(sender), direction_(direction) {}

QString MessageBubble::formatTime(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  return QStringLiteral("%1:%2")
      .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

QString MessageBubble::shownText(const QString& text) {
  if (text.size() <= kMaxShownCharacters) return text;
  // Never half a character: a cut between the two halves of a surrogate pair moves before it.
  qsizetype cut = kMaxShownCharacters;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}

std::shared_ptr<const MessageBubble::TextBlock> MessageBubble::textBlock(double maxWidth) const {
  const QFont font = textFont();
  // Keyed by the text shown, never longer than the cut: a long message costs no more to find.
  TextKey key{shownText(message_.message), isMe(), static_cast<int>(std::floor(maxWidth)), font.pixelSize()};
  auto& cache = textBlocks();
  if (const auto* kept = cache.object(key)) return *kept;

  auto block = std::make_shared<TextBlock>();
  const QString& shown = key.text;
  if (shown.size() != message_.message.size())
    qCInfo(lcChat).noquote() << "💬 a message of" << message_.message.size() << "characters is shown cut to"
                      << kMaxShownCharacters;
  QTextLayout layout(shown, font);
  // The text wraps at word boundaries, and anywhere inside a word longer than a line.
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LayoutDirectionAuto);
  option.setAlignment((isMe() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(key.width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    block->width = std::max(block->width, line.naturalTextWidth());
  }
  layout.endLayout();
  block->height = y;
  block->laidOutWidth = layout.lineCount() > 0 ? layout.lineAt(0).width() : 0;
  block->lines.reserve(static_cast<std::size_t>(layout.lineCount()));
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    block->lines.push_back({line.y(), line.y() + line.height(), line.glyphRuns()});
  }
  // Weighed by what the layout holds: its characters, and a little for every bubble.
  const auto cost = static_cast<qsizetype>(shown.size()) + 64;
  cache.insert(std::move(key), new std::shared_ptr<const TextBlock>(block), cost);
  return block;
}

MessageBubble::Layout MessageBubble::layOut(int width) const {
  Layout layout;
  const double paddingX = ScreenScaler::scaledWidth(kPaddingX);
  const double maxBubble = std::min(ScreenScaler::width() * 0.78,
                                    width - 2 * ScreenScaler::scaledWidth(kRowMarginX));
  const double maxText = std::max(20.0, maxBubble - 2 * paddingX);
  layout.text = textBlock(maxText);

  layout.time = shownTime(message_.timestamp, timeFont());
  layout.icon = std::round(layout.time->height * 0.85);
  const double timeRow = layout.icon + ScreenScaler::scaledWidth(4) + layout.time->width;

  const double inner = std::min(maxText, std::max(std::ceil(layout.text->width), timeRow));
  // Whole pixels: the background is painted from a picture (see bubbleBackground).
  layout.bubble = QSizeF(std::ceil(inner + 2 * paddingX),
                         std::ceil(layout.text->height + ScreenScaler::scaledHeight(kTimeGap) + layout.time->height +
                                   2 * ScreenScaler::scaledHeight(kPaddingY)));
  return layout;
}

QRectF MessageBubble::place(const QSizeF& bubble, const QRect& row) const {
  const double marginX = ScreenScaler::scaledWidth(kRowMarginX);
  const double top = std::round(row.top() + ScreenScaler::scaledHeight(kRowMarginY));
  const double left = std::round(isMe() ? row.right() + 1 - marginX - bubble.width() : row.left() + marginX);
  return QRectF(QPointF(left, top), bubble);
}

int MessageBubble::rowHeight(int width) const {
  return static_cast<int>(std::ceil(layOut(width).bubble.height() +
                                    2 * ScreenScaler::scaledHeight(kRowMarginY)));
}

QRectF MessageBubble::bubbleRect(const QRect& row) const { return place(layOut(row.width()).bubble, row); }

void MessageBubble::paint(QPainter& painter, const QRect& row) const {
  const Layout layout = layOut(row.width());
  const Colors colors = colorsOf(sender_);
  const QRectF box = place(layout.bubble, row);

  const double radius = ScreenScaler::scaledRadius(12);
  const double tail = ScreenScaler::scaledRadius(3);
  const qreal pixelRatio = painter.device()->devicePixelRatioF();
  const Background& background = bubbleBackground(isMe(), colors, radius, tail, pixelRatio);
  const QRect pixels = box.toRect();
  // A nine-patch needs whole device pixels at its seams: at a fractional pixel ratio, or a bubble
  // smaller than its corners, the outline is filled and stroked as it is.
  if (pixelRatio == std::floor(pixelRatio) && pixels.width() > 2 * background.margin &&
      pixels.height() > 2 * background.margin) {
    const int margin = background.margin;
    const int sourceMargin = static_cast<int>(margin * pixelRatio);
    qDrawBorderPixmap(&painter, pixels, QMargins(margin, margin, margin, margin), background.picture,
                      background.picture.rect(),
                      QMargins(sourceMargin, sourceMargin, sourceMargin, sourceMargin), QTileRules(),
                      colors.fill.alpha() == 255 ? QDrawBorderPixmap::OpaqueCenter : QDrawBorderPixmap::DrawingHints());
  } else {
    const QPainterPath shape = bubbleShape(layout.bubble, isMe(), radius, tail);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.fillPath(shape, colors.fill);
    if (colors.border.alpha() > 0) {
      painter.setPen(QPen(colors.border, 1));
      painter.drawPath(shape);
    }
    painter.translate(-box.topLeft());
  }

  const double paddingX = ScreenScaler::scaledWidth(kPaddingX);
  const double paddingY = ScreenScaler::scaledHeight(kPaddingY);
  const double inner = layout.bubble.width() - 2 * paddingX;
  // The text's lines are laid out across the widest width; their own alignment puts them on the
  // bubble's side, so the block is shifted by what that width leaves over.
  const TextBlock& text = *layout.text;
  const double laidOut = text.lines.empty() ? inner : text.laidOutWidth;
  const QPointF origin(box.left() + paddingX + (isMe() ? inner - laidOut : 0), box.top() + paddingY);
  // Only the lines within what is being painted (a long message is taller than the screen).
  QRectF visible = painter.worldTransform().inverted().mapRect(QRectF(painter.window()));
  if (painter.hasClipping()) visible &= painter.clipBoundingRect();
  const double firstY = visible.top() - origin.y();
  const double lastY = visible.bottom() - origin.y();
  const auto firstLine = std::lower_bound(text.lines.begin(), text.lines.end(), firstY,
                                          [](const TextBlock::Line& line, double y) { return line.bottom < y; });
  painter.setPen(colors.text);
  for (auto line = firstLine; line != text.lines.end() && line->top <= lastY; ++line)
    for (const QGlyphRun& glyphs : line->glyphs) painter.drawGlyphRun(origin, glyphs);

  // The time row, on the bubble's own side: the clock leads in the reading direction.
  const ShownTime& time = *layout.time;
  const double timeTop = box.top() + paddingY + text.height + ScreenScaler::scaledHeight(kTimeGap);
  const double gap = ScreenScaler::scaledWidth(4);
  const double rowWidth = layout.icon + gap + time.width;
  const double rowLeft = isMe() ? box.right() - paddingX - rowWidth : box.left() + paddingX;
  const bool iconFirst = direction_ == Qt::LeftToRight;
  const double iconLeft = iconFirst ? rowLeft : rowLeft + time.width + gap;
  const double timeLeft = iconFirst ? rowLeft + layout.icon + gap : rowLeft;
  const QRect icon = QRectF(iconLeft, timeTop + (time.height - layout.icon) / 2, layout.icon, layout.icon).toRect();
  painter.drawPixmap(icon, clockPixmap(colors.time, icon.width(), painter.device()->devicePixelRatioF()));
  painter.setPen(colors.time);
  painter.drawStaticText(QPointF(timeLeft, timeTop), time.text);
}
