/*
 * Converts design sizes to the current view size, which is held in one shared observable and
 * starts as the design size.
 */
#include <framework/screen_scaler.h>

#include <algorithm>

namespace framework {
namespace {
Observable<QSizeF>& sizeValue() {
  static Observable<QSizeF> value(QSizeF(ScreenScaler::kDesignWidth, ScreenScaler::kDesignHeight));
  return value;
}
}  // namespace

void ScreenScaler::setSize(const QSizeF& size) { sizeValue().set(size); }

const Observable<QSizeF>& ScreenScaler::size() { return sizeValue(); }

double ScreenScaler::width() { return size().value().width(); }

double ScreenScaler::height() { return size().value().height(); }

double ScreenScaler::scaledWidth(double width) { return width * ScreenScaler::width() / kDesignWidth; }

// Below kMinHeight the factor stops shrinking, so contents keep a usable height.
double ScreenScaler::scaledHeight(double height) {
  return height * std::max(ScreenScaler::height(), kMinHeight) / kDesignHeight;
}

// Takes the smaller factor: with 1.5 across and 1.2 down, 10 becomes 12.
double ScreenScaler::scaledRadius(double radius) {
  return radius * std::min(width() / kDesignWidth, std::max(height(), kMinHeight) / kDesignHeight);
}

double ScreenScaler::scaledFont(double fontSize) { return fontSize * width() / kDesignWidth; }

}  // namespace framework
