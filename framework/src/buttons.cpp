#include <framework/buttons.h>

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace framework {
namespace {
constexpr double kDisabledOpacity = 0.5;

int scaledLength(double design, double (*scale)(double)) {
  return std::max(1, qRound(scale(design)));
}
}  // namespace

AbstractButton::AbstractButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

bool AbstractButton::showsFocusRing() const { return keyboardFocus_ && hasFocus(); }

void AbstractButton::paintBackground(QPainter& painter, const BoxStyle& scaled,
                                     const QColor& pressedInk, bool dimWhenDisabled, QRectF box) {
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled() && dimWhenDisabled) painter.setOpacity(kDisabledOpacity);
  if (box.isEmpty()) box = QRectF(rect());
  paintBox(painter, box, scaled);
  if (isDown() && pressedInk.alpha() > 0) {
    // The ink of a press, in the shape of the box.
    BoxStyle ink;
    ink.fill = pressedInk;
    ink.radius = scaled.radius;
    ink.circle = scaled.circle;
    paintBox(painter, box, ink);
  }
  paintFocusRing(painter, box, scaled.radius, scaled.circle);
}

void AbstractButton::paintFocusRing(QPainter& painter, const QRectF& box, double radius,
                                    bool circle) {
  if (!showsFocusRing()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const FocusRing& ring = focusRing();
  const double w = ring.width;
  BoxStyle outer;
  outer.border = QPen(ring.color, w);
  outer.radius = radius;
  outer.circle = circle;
  paintBox(painter, box, outer);
  BoxStyle inner;
  inner.border = QPen(ring.halo, 1);
  inner.radius = std::max(0.0, radius - w);
  inner.circle = circle;
  paintBox(painter, box.adjusted(w, w, -w, -w), inner);
  painter.restore();
}

void AbstractButton::keyPressEvent(QKeyEvent* event) {
  // Space is QAbstractButton's own (pressed on the key, clicked on its release); Enter clicks.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void AbstractButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (doubleClickIgnored_) {
    event->accept();
    return;
  }
  QAbstractButton::mouseDoubleClickEvent(event);
}

void AbstractButton::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason;
  QAbstractButton::focusInEvent(event);
}

void AbstractButton::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QAbstractButton::focusOutEvent(event);
}

void AbstractButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QAbstractButton::changeEvent(event);
}

TextButton::TextButton(const QString& text, const TextButtonStyle& style, QWidget* parent)
    : AbstractButton(parent), style_(style) {
  setText(text);
  bind(this, [this] { applyScale(); }, "buttonScale");
}

void TextButton::setButtonStyle(const TextButtonStyle& style) {
  if (style == style_) return;
  style_ = style;
  applyScale();
  update();
}

void TextButton::applyScale() {
  QFont font = style_.text.font();
  font.setUnderline(style_.underline);
  setFont(font);
  if (style_.width > 0 && style_.height > 0) {
    setFixedSize(scaledLength(style_.width, ScreenScaler::scaledWidth),
                 scaledLength(style_.height, ScreenScaler::scaledHeight));
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (style_.width > 0) setFixedWidth(scaledLength(style_.width, ScreenScaler::scaledWidth));
    if (style_.height > 0) setFixedHeight(scaledLength(style_.height, ScreenScaler::scaledHeight));
    updateGeometry();
  }
}

QSize TextButton::sizeHint() const {
  const QFontMetrics metrics(font());
  const int pad = qRound(ScreenScaler::scaledWidth(style_.padding));
  const int w = style_.width > 0 ? scaledLength(style_.width, ScreenScaler::scaledWidth)
                                 : metrics.horizontalAdvance(text()) + 2 * pad;
  const int h = style_.height > 0 ? scaledLength(style_.height, ScreenScaler::scaledHeight)
                                  : metrics.height() + pad;
  return {w, h};
}

QSize TextButton::minimumSizeHint() const { return sizeHint(); }

void TextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter, style_.box.scaled(), style_.pressedInk);
  painter.setFont(font());
  painter.setPen(style_.text.color);
  const QString elided = painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, elided);
}

IconButton::IconButton(const QIcon& icon, const IconButtonStyle& style, QWidget* parent)
    : AbstractButton(parent), style_(style) {
  setIcon(icon);
  bind(this, [this] { applyScale(); }, "buttonScale");
}

void IconButton::setButtonStyle(const IconButtonStyle& style) {
  style_ = style;
  applyScale();
  update();
}

void IconButton::applyScale() {
  const int side = scaledLength(style_.size, ScreenScaler::scaledRadius);
  const int iconSide = scaledLength(style_.iconSize, ScreenScaler::scaledRadius);
  setFixedSize(side, side);
  setIconSize(QSize(iconSide, iconSide));
}

QSize IconButton::sizeHint() const {
  const int side = scaledLength(style_.size, ScreenScaler::scaledRadius);
  return {side, side};
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter, style_.box.scaled(), style_.pressedInk);
  const QSize side = iconSize();
  const QRect iconRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side);
  icon().paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal,
               isChecked() ? QIcon::On : QIcon::Off);
}

CircleButton::CircleButton(const QIcon& icon, IconButtonStyle style, QWidget* parent)
    : IconButton(icon, [&style] {
        style.box.circle = true;
        return style;
      }(), parent) {}

CardButton::CardButton(const CardButtonStyle& style, QWidget* parent)
    : AbstractButton(parent), style_(style) {}

void CardButton::setButtonStyle(const CardButtonStyle& style) {
  style_ = style;
  update();
}

void CardButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter, style_.box.scaled(), style_.pressedInk, false);
}

void CardButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // The content is dimmed with the box.
    if (isEnabled() || !style_.dimmedWhenDisabled) {
      if (qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) setGraphicsEffect(nullptr);
    } else {
      auto* dim = new QGraphicsOpacityEffect(this);
      dim->setOpacity(kDisabledOpacity);
      setGraphicsEffect(dim);
    }
  }
  AbstractButton::changeEvent(event);
}

}  // namespace framework
