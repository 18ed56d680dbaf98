/*
 * Finds asset files and turns them into pixmaps, scaled images, icons and fonts. Preloading starts
 * a worker and files its future under the asset key; the matching getter takes that future out,
 * waiting if it is unfinished, or else decodes on the spot. The maps have no lock and pixmaps
 * belong to the GUI thread, so call these functions there. Set the root before the first load,
 * since cached entries are keyed by asset, not by path.
 */
#include "assets.h"

#include <engine/qt_host.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QString& rootOverride() {
  static QString root;
  return root;
}
}  // namespace

void setAssetsRoot(const QString& root) { rootOverride() = root; }

// The folder set by hand wins over the engine's, and the environment variable comes last; with
// none of them the result is empty.
QString assetsRoot() {
  if (!rootOverride().isEmpty()) return rootOverride();
  const QString engineAssets = engine::qt::assetsPath();
  if (!engineAssets.isEmpty()) return engineAssets;
  return qEnvironmentVariable("TAMREL_ASSETS_ROOT");
}

QString assetPath(const QString& key) { return QDir(assetsRoot()).filePath(key); }

namespace {
// Decoded images, and images still decoding on a worker thread.
QHash<QString, QPixmap>& decodedImages() {
  static QHash<QString, QPixmap> images;
  return images;
}
QHash<QString, QFuture<QImage>>& decodingImages() {
  static QHash<QString, QFuture<QImage>> images;
  return images;
}

// Images being scaled to fit a box, at most one box per asset.
struct Fitting {
  QSize box;
  QFuture<QImage> image;
};
QHash<QString, Fitting>& fittingImages() {
  static QHash<QString, Fitting> images;
  return images;
}

QImage fitted(const QImage& image, QSize box) {
  if (image.isNull() || box.isEmpty()) return QImage();
  return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

void preloadAssetImages(const QStringList& keys) {
  for (const QString& key : keys) {
    if (decodedImages().contains(key) || decodingImages().contains(key)) continue;
    // The path is worked out before the worker starts, so the worker touches no shared state. It
    // yields a QImage because a QPixmap must not be made off the GUI thread.
    decodingImages().insert(key, QtConcurrent::run([path = assetPath(key)] { return QImage(path); }));
  }
}

QPixmap assetImage(const QString& key) {
  auto it = decodedImages().find(key);
  if (it == decodedImages().end()) {
    QPixmap image;
    if (auto decoding = decodingImages().find(key); decoding != decodingImages().end()) {
      // The decoding under way is nearer its end than a new one.
      image = QPixmap::fromImage(decoding->result());
      decodingImages().erase(decoding);
    } else {
      // Decoded by hand: QPixmap's own loading would also keep the image in Qt's pixmap cache,
      // a second copy that the cache trims on a timer while the program is idle.
      image = QPixmap::fromImage(QImage(assetPath(key)));
    }
    // An image that failed to load is stored too, as a null pixmap, so its file is not tried
    // again.
    it = decodedImages().insert(key, image);
  }
  return *it;
}

QImage assetImageFitting(const QString& key, QSize box) {
  if (auto preloaded = fittingImages().find(key); preloaded != fittingImages().end()) {
    const Fitting fitting = *preloaded;
    fittingImages().erase(preloaded);
    // result() waits for unfinished scaling. For another box, the prepared copy is dropped and the
    // image is scaled anew below.
    if (fitting.box == box) return fitting.image.result();
  }
  if (auto decoded = decodedImages().constFind(key); decoded != decodedImages().cend())
    return fitted(decoded->toImage(), box);
  if (auto decoding = decodingImages().find(key); decoding != decodingImages().end()) {
    const QImage image = decoding->result();
    // The full-size image is used once and not stored, so a later assetImage(key) decodes the file
    // again.
    decodingImages().erase(decoding);
    return fitted(image, box);
  }
  return fitted(QImage(assetPath(key)), box);
}

void preloadAssetImageFitting(const QString& key, QSize box) {
  fittingImages().insert(
      key, {box, QtConcurrent::run([path = assetPath(key), box] { return fitted(QImage(path), box); })});
}

QIcon assetIcon(const QString& name, const QColor& color, framework::IconDirection direction) {
  return framework::svgIcon(assetPath(QStringLiteral("assets/icons/%1.svg").arg(name)), color,
                            direction);
}

void loadBundledFonts() {
  static bool loaded = false;
  if (loaded) return;
  // Set before the work, so a run that finds no fonts is not repeated.
  loaded = true;
  const QDir fonts(assetPath(QStringLiteral("assets/fonts")));
  QString family;
  for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A font that fails to load gives no families and is skipped; the first family found, in file
    // name order, becomes the substitute.
    if (family.isEmpty() && !families.isEmpty()) family = families.first();
  }
  if (!family.isEmpty()) QFont::insertSubstitution(QStringLiteral("GE_SS_Two"), family);
}
