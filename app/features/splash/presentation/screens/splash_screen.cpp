/*
 * Paints the logo centred over the background and makes sure the splash controller exists.
 * Preloading and painting both take the logo's box from logoArea, so the image decoded ahead has
 * the size that painting asks for. The scaled logo is kept until its box in device pixels changes.
 */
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
  // The result is dropped on purpose: SplashBinding registers only a factory, and this lookup is
  // what brings the controller to life.
  Registry::find<SplashController>();
}

namespace {
const QString kBackground = QStringLiteral("assets/images/png/bg.png");
const QString kLogo = QStringLiteral("assets/images/png/tamrel.png");
}  // namespace

// At 1280 x 720 with a logo width of 260 the box is 308 wide and about 237 high, and the insets
// bring the width back to 260. A window 200 wide leaves 152.
QRectF SplashScreen::logoArea(QSizeF size, double logoWidth) {
  // `logoWidth` wide with 24 side insets, in a box of aspect ratio 1.3, scaled down when the
  // window is smaller.
  const double boxWidth = std::min(logoWidth + 48.0, size.width());
  const double boxHeight = std::min(boxWidth / 1.3, size.height());
  const QRectF box((size.width() - boxWidth) / 2, (size.height() - boxHeight) / 2, boxWidth,
                   boxHeight);
  return box.adjusted(24, 0, -24, 0);
}

void SplashScreen::preloadImages(QSize size, qreal ratio) {
  preloadAssetImages({kBackground});
  // 260 wide, scaled with the window's width.
  const QRectF area = logoArea(size, 260 * size.width() / framework::ScreenScaler::kDesignWidth);
  preloadAssetImageFitting(kLogo, (area.size() * ratio).toSize());
}

void SplashScreen::paintEvent(QPaintEvent* event) {
  BackgroundView::paintEvent(event);
  const QRectF area = logoArea(size(), framework::ScreenScaler::scaledWidth(260));
  const qreal ratio = devicePixelRatioF();
  const QSize box = (area.size() * ratio).toSize();
  // In a window less than 48 wide the insets leave no width, and only the background is drawn.
  if (box.isEmpty()) return;
  if (logo_.isNull() || logoBox_ != box) {
    // Scaled with high filter quality once, then drawn pixel for pixel.
    const QImage image = assetImageFitting(kLogo, box);
    // Nothing is stored for an image that failed to load, so the next paint tries again.
    if (image.isNull()) return;
    logo_ = QPixmap::fromImage(image);
    logo_.setDevicePixelRatio(ratio);
    logoBox_ = box;
  }
  // Back to logical pixels: 520 device pixels at ratio 2 are 260. The logo may fill the box in one
  // direction only, hence the centring below.
  const QSizeF fitted = QSizeF(logo_.size()) / ratio;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawPixmap(QPointF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2)),
                     logo_);
}
