#include "message_bubble.h"

#include "core/utils/logging.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"

#include <framework/screen_scaler.h>
#include <framework/style.h>

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <algorithm>
#include <cmath>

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

// The clock before a message's time, in the time's colour: one icon per colour for the run.
const QIcon& clockIcon(const QColor& color) {
  static QHash<QRgb, QIcon> icons;
  auto found = icons.find(color.rgba());
  if (found == icons.end()) found = icons.insert(color.rgba(), assetIcon(QStringLiteral("clock"), color));
  return *found;
}

}  // namespace

// A message's text laid out for a bubble. Made once per text, side, font and width and kept (a
// row is measured and painted again and again as the list scrolls and grows).
struct MessageBubble::TextBlock {
  QTextLayout layout;
  double width = 0;   // the widest line
  double height = 0;  // all lines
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
  QString time;
  double timeWidth = 0;
  double timeHeight = 0;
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
  block->layout.setText(shown);
  block->layout.setFont(font);
  // The text wraps at word boundaries, and anywhere inside a word longer than a line.
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LayoutDirectionAuto);
  option.setAlignment((isMe() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
  block->layout.setTextOption(option);
  block->layout.setCacheEnabled(true);
  block->layout.beginLayout();
  double y = 0;
  for (QTextLine line = block->layout.createLine(); line.isValid(); line = block->layout.createLine()) {
    line.setLineWidth(key.width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    block->width = std::max(block->width, line.naturalTextWidth());
  }
  block->layout.endLayout();
  block->height = y;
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

  const QFontMetricsF timeMetrics(timeFont());
  layout.time = formatTime(message_.timestamp);
  layout.timeWidth = timeMetrics.horizontalAdvance(layout.time);
  layout.timeHeight = timeMetrics.height();
  layout.icon = std::round(timeMetrics.height() * 0.85);
  const double timeRow = layout.icon + ScreenScaler::scaledWidth(4) + layout.timeWidth;

  const double inner = std::min(maxText, std::max(std::ceil(layout.text->width), timeRow));
  layout.bubble = QSizeF(inner + 2 * paddingX,
                         layout.text->height + ScreenScaler::scaledHeight(kTimeGap) + layout.timeHeight +
                             2 * ScreenScaler::scaledHeight(kPaddingY));
  return layout;
}

int MessageBubble::rowHeight(int width) const {
  return static_cast<int>(std::ceil(layOut(width).bubble.height() +
                                    2 * ScreenScaler::scaledHeight(kRowMarginY)));
}

QRectF MessageBubble::bubbleRect(const QRect& row) const {
  const QSizeF size = layOut(row.width()).bubble;
  const double marginX = ScreenScaler::scaledWidth(kRowMarginX);
  const double top = row.top() + ScreenScaler::scaledHeight(kRowMarginY);
  const double left = isMe() ? row.right() + 1 - marginX - size.width() : row.left() + marginX;
  return QRectF(QPointF(left, top), size);
}

void MessageBubble::paint(QPainter& painter, const QRect& row) const {
  const Layout layout = layOut(row.width());
  const Colors colors = colorsOf(sender_);
  const double marginX = ScreenScaler::scaledWidth(kRowMarginX);
  const double top = row.top() + ScreenScaler::scaledHeight(kRowMarginY);
  const double left = isMe() ? row.right() + 1 - marginX - layout.bubble.width() : row.left() + marginX;
  const QRectF box(QPointF(left, top), layout.bubble);

  // Rounded 12, except the bottom corner on the bubble's own side.
  const double r = ScreenScaler::scaledRadius(12);
  const double tail = ScreenScaler::scaledRadius(3);
  const double bottomLeft = isMe() ? r : tail;
  const double bottomRight = isMe() ? tail : r;
  QPainterPath shape;
  shape.moveTo(box.left() + r, box.top());
  shape.lineTo(box.right() - r, box.top());
  shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
  shape.lineTo(box.right(), box.bottom() - bottomRight);
  shape.arcTo(QRectF(box.right() - 2 * bottomRight, box.bottom() - 2 * bottomRight, 2 * bottomRight,
                     2 * bottomRight), 0, -90);
  shape.lineTo(box.left() + bottomLeft, box.bottom());
  shape.arcTo(QRectF(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270,
              -90);
  shape.lineTo(box.left(), box.top() + r);
  shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
  shape.closeSubpath();

  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(shape, colors.fill);
  if (colors.border.alpha() > 0) {
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(shape);
  }

  const double paddingX = ScreenScaler::scaledWidth(kPaddingX);
  const double paddingY = ScreenScaler::scaledHeight(kPaddingY);
  const double inner = layout.bubble.width() - 2 * paddingX;
  // The text's lines are laid out across the widest width; their own alignment puts them on the
  // bubble's side, so the block is shifted by what that width leaves over.
  const QTextLayout& text = layout.text->layout;
  const QTextLine first = text.lineCount() > 0 ? text.lineAt(0) : QTextLine();
  const double laidOut = first.isValid() ? first.width() : inner;
  const double shift = isMe() ? inner - laidOut : 0;
  painter.setPen(colors.text);
  text.draw(&painter, QPointF(box.left() + paddingX + shift, box.top() + paddingY));

  // The time row, on the bubble's own side: the clock leads in the reading direction.
  const double timeTop = box.top() + paddingY + layout.text->height + ScreenScaler::scaledHeight(kTimeGap);
  const double gap = ScreenScaler::scaledWidth(4);
  const double rowWidth = layout.icon + gap + layout.timeWidth;
  const double rowLeft = isMe() ? box.right() - paddingX - rowWidth : box.left() + paddingX;
  const bool iconFirst = direction_ == Qt::LeftToRight;
  const double iconLeft = iconFirst ? rowLeft : rowLeft + layout.timeWidth + gap;
  const double timeLeft = iconFirst ? rowLeft + layout.icon + gap : rowLeft;
  clockIcon(colors.time).paint(&painter, QRectF(iconLeft, timeTop + (layout.timeHeight - layout.icon) / 2,
                                                layout.icon, layout.icon).toRect());
  painter.setFont(timeFont());
  painter.setPen(colors.time);
  painter.drawText(QRectF(timeLeft, timeTop, layout.timeWidth + 1, layout.timeHeight),
                   Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter, layout.time);
}
