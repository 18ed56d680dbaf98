#pragma once

#include <framework/icons.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Asset keys ("assets/images/png/bg.png") resolve against the engine's asset folder; without an
// engine (the application's tests) against TAMREL_ASSETS_ROOT or the folder set here.
void setAssetsRoot(const QString& root);
QString assetsRoot();
QString assetPath(const QString& key);
// The image of an asset, loaded once and kept for the run.
QPixmap assetImage(const QString& key);
// Starts decoding the images of these assets on worker threads, so that their first assetImage
// finds them decoded, or waits for the decoding under way instead of starting another.
void preloadAssetImages(const QStringList& keys);
// The image of an asset scaled to fit `box` (device pixels), its aspect ratio kept, with high
// filter quality, for a caller that keeps the copy it draws: the full-size image is not kept for
// the run. The scaling that preloadAssetImageFitting started for that box is taken over.
QImage assetImageFitting(const QString& key, QSize box);
// Starts decoding and scaling the image of an asset for assetImageFitting(key, box) on a worker
// thread (one box per asset: a later call replaces an earlier one).
void preloadAssetImageFitting(const QString& key, QSize box);
// The line icon `name` (assets/icons/<name>.svg) in `color`.
QIcon assetIcon(const QString& name, const QColor& color,
                framework::IconDirection direction = framework::IconDirection::Fixed);
// Loads the bundled fonts and maps the family "GE_SS_Two" to the bundled Arabic face.
void loadBundledFonts();
