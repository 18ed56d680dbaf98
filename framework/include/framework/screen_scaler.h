#pragma once

// Scaling of design lengths against a 1280 x 720 design: with W and H the view's logical width and
// height, a width w becomes w*W/1280, a height h becomes h*max(H,700)/720, a radius r becomes
// r*min(W/1280, max(H,700)/720) and a font size s becomes s*W/1280. A binding that reads a scaled
// length follows a change of the view's size.

#include <framework/observable.h>

#include <QSizeF>

namespace framework {

class ScreenScaler {
 public:
  static constexpr double kDesignWidth = 1280;
  static constexpr double kDesignHeight = 720;
  static constexpr double kMinHeight = 700;

  static void setSize(const QSizeF& size);
  static const Observable<QSizeF>& size();

  static double scaledWidth(double width);
  static double scaledHeight(double height);
  static double scaledRadius(double radius);
  static double scaledFont(double fontSize);

  // The view's logical width and height.
  static double width();
  static double height();
};

}  // namespace framework
