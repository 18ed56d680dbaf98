/*
 * Sizes and paints the player pages' two button kinds. Each constructor sets the icon and gives
 * `bind` a function that fixes the widget's size from design lengths; paintEvent scales the same
 * lengths again to place what it draws. The two must therefore change together, or the drawing no
 * longer fits the widget.
 */
#include "player_buttons.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/style.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRadialGradient>

using framework::bind;
using framework::ScreenScaler;

namespace {

constexpr int kShadow = 8;        // room for the shadow around a control button
constexpr int kBoxIcon = 24;      // a secondary button's icon
constexpr int kBoxPadding = 12;   // around it, inside the box
constexpr int kBoxRadius = 12;
constexpr int kLabelGap = 6;
constexpr int kLabelFont = 12;
const QColor kLabelColor(0x9E, 0x9E, 0x9E);

// Whole pixels, and at least 1, so that no length vanishes in a very small window.
int scaled(double length) { return std::max(1, qRound(ScreenScaler::scaledRadius(length))); }

}  // namespace

ControlButton::ControlButton(QColor from, QColor to, PlayerIcon icon, int size, int iconSize,
                             QWidget* parent)
    : AbstractButton(parent), from_(from), to_(to), icon_(icon), size_(size),
      iconSize_(iconSize) {
  setIcon(::playerIcon(icon, Qt::white));
  // The circle plus shadow room on both sides: at a scale of 1, a size of 60 gives a widget of 60
  // + 2 * 8 = 76.
  bind(this, [this] { setFixedSize(QSize(1, 1) * (scaled(size_) + 2 * scaled(kShadow))); });
}

void ControlButton::setPlayerIcon(PlayerIcon icon) {
  if (icon == icon_) return;
  icon_ = icon;
  setIcon(::playerIcon(icon, Qt::white));
  update();
}

void ControlButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set before anything is drawn, as the opacity applies only to later painting.
  if (!isEnabled()) painter.setOpacity(0.5);
  const qreal shadow = scaled(kShadow);
  // Takes the shadow room off again: a widget of 76 leaves a circle of 60.
  const QRectF circle = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
  // A soft shadow, a little below the button.
  QRadialGradient glow(circle.center() + QPointF(0, shadow / 3), circle.width() / 2 + shadow);
  // This stop lies at the circle's own radius: for 60 and a shadow of 8 it is 60 / 76, the same as
  // 30 / 38 of the gradient's radius. The shadow so fades over its outer 8 pixels only.
  glow.setColorAt(circle.width() / (circle.width() + 2 * shadow), QColor(0, 0, 0, 110));
  glow.setColorAt(1, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(circle.adjusted(-shadow, -shadow + shadow / 3, shadow, shadow + shadow / 3));
  QLinearGradient fill(circle.topLeft(), circle.bottomRight());
  fill.setColorAt(0, isDown() ? from_.darker(120) : from_);
  fill.setColorAt(1, isDown() ? to_.darker(120) : to_);
  painter.setBrush(fill);
  painter.drawEllipse(circle);
  const int side = scaled(iconSize_);
  icon().paint(&painter, QRect((circle.center() - QPointF(side, side) / 2).toPoint(), QSize(side, side)));
  if (showsFocusRing()) paintFocusRing(painter, circle, circle.width() / 2);
}

SecondaryButton::SecondaryButton(PlayerIcon icon, const QString& label, QWidget* parent)
    : AbstractButton(parent) {
  // Set before the sizing function below, which measures text().
  setText(label);
  setIcon(::playerIcon(icon, Qt::white));
  bind(this, [this] {
    QFont font = this->font();
    font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(kLabelFont))));
    setFont(font);
    const int box = scaled(kBoxIcon + 2 * kBoxPadding);
    const QFontMetrics metrics(font);
    // At a scale of 1 the box is 24 + 2 * 12 = 48; a label 60 wide widens the button to 64, a
    // short one leaves it at 48.
    setFixedSize(std::max(box, metrics.horizontalAdvance(text()) + 4),
                 box + scaled(kLabelGap) + metrics.height());
  });
}

void SecondaryButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(0.5);
  const int box = scaled(kBoxIcon + 2 * kBoxPadding);
  // Centres the box when the label is the wider: (64 - 48) / 2 puts it at 8.
  const QRectF boxRect((width() - box) / 2.0, 0, box, box);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, isDown() ? 50 : 30));
  painter.drawRoundedRect(boxRect, scaled(kBoxRadius), scaled(kBoxRadius));
  const int side = scaled(kBoxIcon);
  icon().paint(&painter, QRect((boxRect.center() - QPointF(side, side) / 2).toPoint(), QSize(side, side)));
  if (showsFocusRing()) paintFocusRing(painter, boxRect, scaled(kBoxRadius));
  painter.setPen(kLabelColor);
  // The label gets the height left under the box and the gap, which the constructor made one line
  // of its font.
  painter.drawText(QRectF(0, box + scaled(kLabelGap), width(), height() - box - scaled(kLabelGap)),
                   Qt::AlignHCenter | Qt::AlignTop, text());
}
