/*
 * Scales design measures by the view size kept in one shared Rx value, which is the design size
 * until setSize is called.
 */
#include <framework/screen_util.h>

#include <algorithm>

namespace framework {
namespace {
Rx<QSizeF>& sizeValue() {
  static Rx<QSizeF> value(QSizeF(ScreenUtil::kDesignWidth, ScreenUtil::kDesignHeight));
  return value;
}
}  // namespace

void ScreenUtil::setSize(const QSizeF& size) { sizeValue().set(size); }

const Rx<QSizeF>& ScreenUtil::size() { return sizeValue(); }

double ScreenUtil::width() { return size().value().width(); }

double ScreenUtil::height() { return size().value().height(); }

double ScreenUtil::w(double width) { return width * ScreenUtil::width() / kDesignWidth; }

// A view lower than kMinHeight is treated as kMinHeight high.
double ScreenUtil::h(double height) {
  return height * std::max(ScreenUtil::height(), kMinHeight) / kDesignHeight;
}

// The smaller factor decides: at 0.5 across and 0.8 down, 20 becomes 10.
double ScreenUtil::r(double radius) {
  return radius * std::min(width() / kDesignWidth, std::max(height(), kMinHeight) / kDesignHeight);
}

double ScreenUtil::sp(double fontSize) { return fontSize * width() / kDesignWidth; }

}  // namespace framework
