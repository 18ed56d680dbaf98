#pragma once

#include "core/widgets/background_view.h"

// The first screen: the background with the logo in the middle.
class SplashScreen : public BackgroundView {
  Q_OBJECT

 public:
  explicit SplashScreen(QWidget* parent = nullptr);

  // Starts decoding the screen's images on worker threads, the logo already scaled to the size it
  // has on a screen of `size` logical pixels at `ratio` device pixels each, so that the first
  // picture finds them ready.
  static void preloadImages(QSize size, qreal ratio);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The area the logo is fitted into on a screen of `size` whose logo is `logoWidth` wide.
  static QRectF logoArea(QSizeF size, double logoWidth);

  // The logo scaled once to the size it is drawn at, for the box (device pixels) it was fitted
  // into; the full-size image is several times larger and is not kept.
  QPixmap logo_;
  QSize logoBox_;
};
