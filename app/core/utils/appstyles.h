#pragma once

// Shared box and text styles, so cards, chips, titles and headings look the same on every screen.
// Lengths and font sizes are those of the 1280 x 720 design; views scale them when they apply
// them.

#include <framework/style.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>

class AppStyles {
 public:
  static framework::BoxStyle chip();
  static framework::BoxStyle whiteCard(double radius = 12);
  // A page's title: white, black weight, with a light shadow.
  static framework::LabelStyle title(double size = 22);
  static framework::BoxStyle glassCircle(double opacity);
};

namespace AppColors {
inline const QColor darkTeal = QColor::fromRgba(0xFF08353C);
inline const QColor teal = QColor::fromRgba(0xFF2F98AC);
}  // namespace AppColors

// The seven text styles of the account pages, the home tab and the shared headings.
class AppTextTheme {
 public:
  static inline const framework::Shadow heavyShadow{QColor(0, 0, 0, 138), QPointF(5, 5), 3};
  static inline const framework::LabelStyle headline3{24, QFont::DemiBold, Qt::black};
  static inline const framework::LabelStyle headline5{16, QFont::Normal, Qt::black};
  static inline const framework::LabelStyle textStyle16{16, QFont::Bold, Qt::white};
  static inline const framework::LabelStyle textStyle20{20, QFont::Bold, Qt::white};
  static inline const framework::LabelStyle textStyle30{30, QFont::Bold, AppColors::darkTeal};
  static inline const framework::LabelStyle textStyle32{32, QFont::Bold, Qt::white, heavyShadow};
  static inline const framework::LabelStyle textStyle36{36, QFont::Bold, Qt::white, heavyShadow};
};

// The logical width and height of the application's view.
double width();
double height();
