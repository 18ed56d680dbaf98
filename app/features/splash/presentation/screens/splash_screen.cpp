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
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPixmap logo = assetImage(QStringLiteral("assets/images/png/tamrel.png"));
  if (logo.isNull()) return;
  // 260 wide (scaled with the window) with 24 side insets, in a box of aspect ratio 1.3, scaled
  // down when the window is smaller.
  const double boxWidth = std::min(framework::ScreenScaler::scaledWidth(260) + 48.0, double(width()));
  const double boxHeight = std::min(boxWidth / 1.3, double(height()));
  const QRectF box((width() - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
  const QRectF inner = box.adjusted(24, 0, -24, 0);
  const QSizeF fitted = QSizeF(logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted),
                     logo, QRectF(logo.rect()));
}
