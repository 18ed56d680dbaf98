/*
 * These widgets share a base that handles mouse, key and focus input, a busy state with a turning
 * ring, and the painting of the styled box; the subclasses add a style, a size and their content.
 * A paintEvent first calls paintBackground, which leaves its opacity on the painter, so text and
 * icons drawn afterwards are dimmed along with the box. Design lengths become pixels in
 * applyScale, which runs from a bound callback and again when a style is set. A busy button stays
 * enabled and keeps its place in the tab order, but presses and click keys end in the base's
 * handlers.
 */
#include <framework/buttons.h>

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/while_shown.h>

#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace framework {
namespace {
constexpr double kDisabledOpacity = 0.5;
constexpr int kRingTurnMs = 900;  // one whole turn of the busy ring
constexpr int kRingArcDegrees = 270;

// The floor of 1 keeps a widget or icon from vanishing: a length that scales to 0.4 rounds to 0
// and comes out as 1.
int scaledLength(double design, double (*scale)(double)) {
  return std::max(1, qRound(scale(design)));
}
}  // namespace

// TabFocus leaves out click focus, so a mouse press does not pull the focus away from, say, a text
// field.
AbstractButton::AbstractButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

// hasFocus() alone is not enough: keyboardFocus_ remembers from focusInEvent that the focus came
// by key.
bool AbstractButton::showsFocusRing() const { return keyboardFocus_ && hasFocus(); }

// The ring and the watch on visibility are made at the first busy state and then reused. The early
// return matters for the cursor too: a second setBusy(true) would otherwise save the busy cursor
// as the idle one.
void AbstractButton::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy_) {
    setDown(false);  // a press begun before does not end in a click
    if (!ring_) {
      ring_ = new QVariantAnimation(this);
      ring_->setStartValue(0);
      ring_->setEndValue(360);
      ring_->setDuration(kRingTurnMs);
      // A loop count of -1 repeats until stop(), which turnRing calls.
      ring_->setLoopCount(-1);
      connect(ring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        ringAngle_ = angle.toInt();
        update();
      });
      whileShown(this, [this](bool seen) {
        seen_ = seen;
        turnRing();
      });
    }
  }
  if (busy_) {
    idleCursor_ = cursor().shape();
    setCursor(Qt::BusyCursor);
  } else {
    setCursor(idleCursor_);
  }
  turnRing();
  update();
}

bool AbstractButton::busyRingTurns() const {
  return ring_ && ring_->state() == QAbstractAnimation::Running;
}

// Called both when busy changes and when the visibility changes, so it decides from the two flags
// together. A busy button that is hidden stops its ring and causes no repaints.
void AbstractButton::turnRing() {
  if (!ring_) return;
  if (busy_ && seen_) {
    if (ring_->state() != QAbstractAnimation::Running) ring_->start();
  } else {
    ring_->stop();
  }
}

// The ring is fitted into the largest centred square. For an area of 48 by 32 the side is 32, the
// pen 4 and the inset 3, so the arc runs in a square of 26.
void AbstractButton::paintBusyRing(QPainter& painter, const QRectF& area, const QColor& ink) const {
  const double side = std::min(area.width(), area.height());
  if (side <= 4) return;
  const double width = std::max(2.0, side / 8);
  const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(ink, width);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so half its width falls outside; one more pixel leaves room for
  // the smoothed edge.
  const double inset = width / 2 + 1;
  // Qt counts arc angles in sixteenths of a degree and counterclockwise, so the minus sign makes
  // the ring turn clockwise.
  painter.drawArc(square.adjusted(inset, inset, -inset, -inset), -ringAngle_ * 16,
                  kRingArcDegrees * 16);
  painter.restore();
}

// The press is accepted and not ignored, so it does not travel on to a parent, such as a card the
// button lies on.
void AbstractButton::mousePressEvent(QMouseEvent* event) {
  if (busy_) {
    event->accept();
    return;
  }
  QAbstractButton::mousePressEvent(event);
}

// setBusy has already cleared the down state, so a release dropped here leaves no button drawn as
// pressed.
void AbstractButton::mouseReleaseEvent(QMouseEvent* event) {
  if (busy_) {
    event->accept();
    return;
  }
  QAbstractButton::mouseReleaseEvent(event);
}

// `scaled` must already be in pixels. An empty `box` stands for the whole widget, and a pressedInk
// with alpha 0 means no ink.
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

// Draws a coloured outline and, just inside it, a halo one pixel wide. The inner radius shrinks by
// the ring's width so the corners stay parallel: radius 8 and width 2 give 6.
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

// Only the keys that click are swallowed while busy; Tab still reaches the base class, so the
// focus can leave. A held Enter clicks once, because its repeats are not taken as new clicks here.
void AbstractButton::keyPressEvent(QKeyEvent* event) {
  if (busy_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select)) {
    event->accept();
    return;
  }
  // Space is QAbstractButton's own (pressed on the key, clicked on its release); Enter clicks.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

// By default Qt handles a double click as a second press, so two quick clicks count twice. With
// doubleClickIgnored_ that second press is dropped.
void AbstractButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (doubleClickIgnored_ || busy_) {
    event->accept();
    return;
  }
  QAbstractButton::mouseDoubleClickEvent(event);
}

// A setFocus() from code with its default reason, or a return to the window, clears the flag and
// shows no ring.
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
  // The callback reads style_ when it runs, so a style set later needs no second bind.
  bind(this, [this] { applyScale(); }, "buttonScale");
}

void TextButton::setButtonStyle(const TextButtonStyle& style) {
  if (style == style_) return;
  style_ = style;
  applyScale();
  update();
}

// A width or height of 0 or less leaves that side to the layout and sizeHint.
void TextButton::applyScale() {
  QFont font = style_.text.font();
  font.setUnderline(style_.underline);
  setFont(font);
  if (style_.width > 0 && style_.height > 0) {
    setFixedSize(scaledLength(style_.width, ScreenScaler::scaledWidth),
                 scaledLength(style_.height, ScreenScaler::scaledHeight));
  } else {
    // Limits fixed by an earlier style are lifted first; a side that is now free would otherwise
    // keep its old fixed length.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (style_.width > 0) setFixedWidth(scaledLength(style_.width, ScreenScaler::scaledWidth));
    if (style_.height > 0) setFixedHeight(scaledLength(style_.height, ScreenScaler::scaledHeight));
    updateGeometry();
  }
}

// The padding counts twice across but once in height, half above and half below: a text 60 wide
// and 18 high with a pad of 12 gives 84 by 30.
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
  // The ring replaces the label while sizeHint still measures the text, so the button does not
  // change size when it becomes busy.
  if (isBusy()) {
    paintBusyRing(painter, QRectF(rect()).adjusted(4, 4, -4, -4), style_.text.color);
    return;
  }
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

// Both lengths go through scaledRadius, not the separate width and height scales, so the button
// stays square.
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
  // The mode stays Normal for a disabled button because paintBackground has set half opacity; a
  // Disabled icon with its own dimming would be dimmed twice.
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
  // The box is not dimmed here: the opacity effect from changeEvent covers the widget with its
  // children, and both together would leave a quarter of the opacity.
  paintBackground(painter, style_.box.scaled(), style_.pressedInk, false);
}

void CardButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // The content is dimmed with the box.
    if (isEnabled() || !style_.dimmedWhenDisabled) {
      // The cast leaves an effect of another kind in place.
      if (qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) setGraphicsEffect(nullptr);
    } else {
      auto* dim = new QGraphicsOpacityEffect(this);
      dim->setOpacity(kDisabledOpacity);
      // The widget owns the effect and deletes the one it replaces.
      setGraphicsEffect(dim);
    }
  }
  AbstractButton::changeEvent(event);
}

}  // namespace framework
