#pragma once

// Scaling of design lengths against a 1280 x 720 design: with W and H the view's logical width and
// height, a width w becomes w*W/1280, a height h becomes h*max(H,700)/720, a radius r becomes
// r*min(W/1280, max(H,700)/720) and a font size s becomes s*W/1280. Reads inside a rebuilding
// region make the region follow a change of the view's size.

#include <framework/rx.h>

#include <QSizeF>

namespace framework {

class ScreenUtil {
 public:
  static constexpr double kDesignWidth = 1280;
  static constexpr double kDesignHeight = 720;
  static constexpr double kMinHeight = 700;

  static void setSize(const QSizeF& size);
  static const Rx<QSizeF>& size();

  static double w(double width);
  static double h(double height);
  static double r(double radius);
  static double sp(double fontSize);

  // The view's logical width and height.
  static double width();
  static double height();
};

}  // namespace framework
