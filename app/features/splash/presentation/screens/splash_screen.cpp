#include "splash_screen.h"

#include "core/utils/assets.h"
#include "../controllers/splash_controller.h"

#include <framework/registry.h>
#include <framework/screen_scaler.h>

#include <QPainter>

SplashScreen::SplashScreen(QWidget* parent) : BackgroundView(parent) {
  setObjectName(QStringLiteral("splashScreen"));
  using framework::Registry;
  if (!Registry::isRegistered<SplashController>()) Registry::add(new SplashController);
  Registry::find<SplashController>();
}

void SplashScreen::paintEvent(QPaintEvent* event) {
  BackgroundView::paintEvent(event);
  // 260 wide (scaled with the window) with 24 side insets, in a box of aspect ratio 1.3, scaled
  // down when the window is smaller.
  const double boxWidth = std::min(framework::ScreenScaler::scaledWidth(260) + 48.0, double(width()));
  const double boxHeight = std::min(boxWidth / 1.3, double(height()));
  const QRectF box((width() - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
  const QRectF inner = box.adjusted(24, 0, -24, 0);
  const qreal ratio = devicePixelRatioF();
  const QSize wanted = (inner.size() * ratio).toSize();
  const QSize target =
      logoSource_.isEmpty() ? QSize() : logoSource_.scaled(wanted, Qt::KeepAspectRatio);
  if (logo_.isNull() || logo_.size() != target) {
    // Scaled with high filter quality once, then drawn pixel for pixel.
    const QImage image = assetImageOnce(QStringLiteral("assets/images/png/tamrel.png"));
    if (image.isNull() || wanted.isEmpty()) return;
    logoSource_ = image.size();
    logo_ = QPixmap::fromImage(
        image.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo_.setDevicePixelRatio(ratio);
  }
  const QSizeF fitted = QSizeF(logo_.size()) / ratio;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawPixmap(QPointF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2)),
                     logo_);
}
