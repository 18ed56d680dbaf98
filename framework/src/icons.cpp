/*
 * Makes icons from SVG files, taking only the shape of the drawing and filling it with one colour.
 * svgIcon wraps the file, colour and direction in an icon engine, and each of the engine's paint
 * and pixmap calls ends in drawn(), which asks the shared QPixmapCache before it renders. The file
 * is loaded at the engine's first cache miss. IconWidget shows an icon in a square whose side is
 * scaled.
 */
#include <framework/icons.h>

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QGuiApplication>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QWidget>

#include <memory>

Q_LOGGING_CATEGORY(lcIcons, "tamrel.framework.icons")

namespace framework {
namespace {

// The direction an icon is painted in. A painter on a widget starts with the application's
// direction whatever the widget's, so there the widget says; elsewhere (a pixmap, an image) the
// painter's own direction if someone set one, else the application's.
Qt::LayoutDirection paintedDirection(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  if (device && device->devType() == QInternal::Widget) {
    return static_cast<const QWidget*>(device)->layoutDirection();
  }
  if (painter.layoutDirection() != Qt::LayoutDirectionAuto) return painter.layoutDirection();
  return QGuiApplication::layoutDirection();
}

class TintedSvgIconEngine : public QIconEngine {
 public:
  TintedSvgIconEngine(QString file, QColor color, IconDirection direction)
      : file_(std::move(file)), color_(std::move(color)), direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect,
                        drawn(rect.size(), ratio, mode, mirroredIn(paintedDirection(*painter))));
  }

  // There is no painter to ask here, so the application's direction decides the mirroring.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    return drawn(size, 1.0, mode, mirroredIn(QGuiApplication::layoutDirection()));
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
    return drawn(size, scale, mode, mirroredIn(QGuiApplication::layoutDirection()));
  }

  // The renderer is not shared: a clone loads its own when it first has to draw.
  QIconEngine* clone() const override {
    return new TintedSvgIconEngine(file_, color_, direction_);
  }

  QString key() const override { return QStringLiteral("tinted-svg"); }

 private:
  bool mirroredIn(Qt::LayoutDirection direction) const {
    return direction_ == IconDirection::Mirrored && direction == Qt::RightToLeft;
  }

  QPixmap drawn(const QSize& size, qreal ratio, QIcon::Mode mode, bool mirrored) {
    if (size.isEmpty()) return {};
    // The key must hold everything the pixels depend on, else one icon would be served another's
    // pixmap. Of the modes only Disabled looks different, so the others share an entry.
    const QString cacheKey = QStringLiteral("svgIcon|%1|%2x%3|%4|%5|%6|%7")
                                 .arg(file_)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(ratio)
                                 .arg(color_.rgba())
                                 .arg(int(mode == QIcon::Disabled))
                                 .arg(int(mirrored));
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap)) return pixmap;

    // The image is in device pixels: 24 by 24 at ratio 2 gives 48 by 48, which stays sharp on a
    // dense screen.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      // The painter has its own scope because it must be gone before the image is moved into the
      // pixmap.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      if (mirrored) {
        // The two steps map x to width - x: in an image 48 wide, 10 lands on 38.
        painter.translate(image.width(), 0);
        painter.scale(-1, 1);
      }
      renderer().render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
      painter.resetTransform();
      // SourceIn keeps the alpha already drawn and replaces the colour, so the file's own colours
      // do not matter and soft edges stay soft.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      QColor tint = color_;
      if (mode == QIcon::Disabled) tint.setAlphaF(tint.alphaF() / 2);
      painter.fillRect(image.rect(), tint);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    // With the ratio set, the pixmap's logical size is the requested size again.
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
  }

  // A file that cannot be read gives one warning per engine, and the icon comes out transparent.
  QSvgRenderer& renderer() {
    if (!renderer_) {
      renderer_ = std::make_unique<QSvgRenderer>(file_);
      if (!renderer_->isValid()) qCWarning(lcIcons) << "no icon drawing in" << file_;
    }
    return *renderer_;
  }

  QString file_;
  QColor color_;
  IconDirection direction_;
  std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace

QIcon svgIcon(const QString& file, const QColor& color, IconDirection direction) {
  return QIcon(new TintedSvgIconEngine(file, color, direction));
}

IconWidget::IconWidget(const QIcon& icon, double designSize, QWidget* parent)
    : QWidget(parent), icon_(icon) {
  setAttribute(Qt::WA_TranslucentBackground);
  bind(
      this,
      [this, designSize] {
        const int side = std::max(1, qRound(ScreenScaler::scaledRadius(designSize)));
        setFixedSize(side, side);
      },
      "iconSize");
}

void IconWidget::setIcon(const QIcon& icon) {
  icon_ = icon;
  update();
}

void IconWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Unlike the buttons, this painter has no lowered opacity, so the icon's Disabled mode does the
  // dimming.
  icon_.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace framework
