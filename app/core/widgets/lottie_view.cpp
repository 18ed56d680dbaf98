/*
 * Loads an animation once and plays it from a timer: a tick advances the frame number and asks for
 * a repaint, which renders that frame into a reused image. The timer runs only between show and
 * hide, and the frame number is kept, so playback resumes where it stopped. If loading fails,
 * nothing is painted.
 */
#include "lottie_view.h"

#include "../utils/assets.h"

#include <QPainter>

#include <rlottie.h>

LottieView::LottieView(const QString& assetKey, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  animation_ = rlottie::Animation::loadFromFile(assetPath(assetKey).toStdString());
  if (!animation_) return;
  const double fps = animation_->frameRate() > 0 ? animation_->frameRate() : 30;
  // 30 fps gives 33 ms; rates above 60 are held at 16 ms.
  timer_.setInterval(std::max(16, static_cast<int>(1000 / fps)));
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % std::max<size_t>(1, animation_->totalFrame());
    update();
  });
}

// Defined here because unique_ptr needs the complete Animation type, which the header only
// declares.
LottieView::~LottieView() = default;

void LottieView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (animation_) timer_.start();
}

void LottieView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

void LottieView::paintEvent(QPaintEvent*) {
  if (!animation_ || width() <= 0 || height() <= 0) return;
  // Keep the animation's aspect ratio inside the view.
  size_t w = 0, h = 0;
  animation_->size(w, h);
  const QSize fitted = QSize(int(w), int(h)).scaled(size(), Qt::KeepAspectRatio);
  if (fitted.isEmpty()) return;
  if (image_.size() != fitted) image_ = QImage(fitted, QImage::Format_ARGB32_Premultiplied);
  // A new image is uninitialised and a reused one holds the previous frame.
  image_.fill(Qt::transparent);
  rlottie::Surface surface(reinterpret_cast<uint32_t*>(image_.bits()), size_t(fitted.width()),
                           size_t(fitted.height()), size_t(image_.bytesPerLine()));
  animation_->renderSync(frame_, surface);
  QPainter painter(this);
  painter.drawImage(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                    image_);
}
