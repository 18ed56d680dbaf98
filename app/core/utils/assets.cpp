#include "assets.h"

#include <engine/qt_host.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPixmapCache>

namespace {
QString& rootOverride() {
  static QString root;
  return root;
}
}  // namespace

void setAssetsRoot(const QString& root) { rootOverride() = root; }

QString assetsRoot() {
  if (!rootOverride().isEmpty()) return rootOverride();
  const QString engineAssets = engine::qt::assetsPath();
  if (!engineAssets.isEmpty()) return engineAssets;
  return qEnvironmentVariable("TAMREL_ASSETS_ROOT");
}

QString assetPath(const QString& key) { return QDir(assetsRoot()).filePath(key); }

QPixmap assetImage(const QString& key) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, QPixmap(assetPath(key)));
  return *it;
}

void loadBundledFonts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const QDir fonts(assetPath(QStringLiteral("assets/fonts")));
  QString family;
  for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (family.isEmpty() && !families.isEmpty()) family = families.first();
  }
  if (!family.isEmpty()) QFont::insertSubstitution(QStringLiteral("GE_SS_Two"), family);
}
