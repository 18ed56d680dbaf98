#include "background_view.h"

#include "../utils/assets.h"

#include <QApplication>
#include <QHideEvent>
#include <QPaintEvent>
#include <QShowEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

BackgroundView::BackgroundView(QWidget* parent) : QWidget(parent) {}

QVBoxLayout* BackgroundView::fill(QWidget* screen) {
  auto* background = new BackgroundView;
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(background);
  auto* column = new QVBoxLayout(background);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

namespace {
// The background scaled to one size, shared by every page of that size: a page opened over
// another reuses the picture instead of scaling the large image again (each scaling is a burst of
// work on Qt's drawing threads, and each copy a full-window picture held for as long as its page).
struct SharedPicture {
  QPixmap picture;
  bool releasedWithTheApplication = false;
};
SharedPicture& shared() {
  static SharedPicture shared;
  return shared;
}
// Frees the picture with the application, while the platform that made it still exists.
void releasePicture() {
  shared().picture = QPixmap();
  shared().releasedWithTheApplication = false;
}
}  // namespace

QPixmap BackgroundView::scaledBackground(QSize size, qreal ratio) {
  QPixmap& picture = shared().picture;
  if (picture.size() == size * ratio && picture.devicePixelRatio() == ratio) return picture;
  if (!std::exchange(shared().releasedWithTheApplication, true)) qAddPostRoutine(releasePicture);
  picture = QPixmap(size * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(QColor::fromRgba(0xFF08353C));
  const QPixmap background = assetImage(QStringLiteral("assets/images/png/bg.png"));
  if (!background.isNull()) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize covered = background.size().scaled(size, Qt::KeepAspectRatioByExpanding);
    painter.drawPixmap(
        QRect(QPoint((size.width() - covered.width()) / 2, (size.height() - covered.height()) / 2),
              covered),
        background);
  }
  return picture;
}

void BackgroundView::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  if (scaled_.size() != size() * ratio || scaled_.devicePixelRatio() != ratio)
    scaled_ = scaledBackground(size(), ratio);
  QPainter painter(this);
  const QRect area = event->rect();
  painter.drawPixmap(area, scaled_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void BackgroundView::mousePressEvent(QMouseEvent* event) {
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  QWidget::mousePressEvent(event);
}

Spinner::Spinner(int size, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedSize(size, size);
}

void Spinner::showEvent(QShowEvent*) {
  if (!timer_) timer_ = startTimer(16);
}

void Spinner::hideEvent(QHideEvent*) {
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color_, std::max(2, width() / 8));
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const int inset = pen.width();
  painter.drawArc(rect().adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

void Spinner::timerEvent(QTimerEvent*) {
  angle_ = (angle_ + 8) % 360;
  update();
}
