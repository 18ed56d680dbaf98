#pragma once

// Shared decorations and text styles, so cards, chips, titles and headings look the same on every
// screen. Lengths and font sizes are those of the 1280 x 720 design; views scale them when they
// apply them.

#include <framework/style.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

struct BoxShadow {
  QColor color;
  QPointF offset;
  double blur = 0;
  bool operator==(const BoxShadow&) const = default;
};

struct BoxDecoration {
  QColor fill = Qt::transparent;
  QColor borderColor = Qt::transparent;
  double borderWidth = 0;
  double radius = 0;
  bool circle = false;
  QList<BoxShadow> shadows;
  bool operator==(const BoxDecoration&) const = default;
};

struct TextStyle {
  QColor color = Qt::black;
  QString family;  // empty: the theme's family
  double size = 14;
  int weight = 400;
  double height = 1.0;  // line height as a multiple of the size
  std::optional<BoxShadow> shadow;
  bool operator==(const TextStyle&) const = default;

  TextStyle withWeight(int w) const;
  TextStyle withSize(double s) const;
  TextStyle withColor(const QColor& c) const;
  framework::LabelStyle labelStyle() const;
  // The font at the scaled size.
  QFont font() const;
  // Sets colour, font and (when the style has one) the text shadow on a label; the font and the
  // shadow keep following the view's size. Applying another style replaces this one.
  void applyTo(QLabel* label) const;
};

class AppStyles {
 public:
  static BoxDecoration chip();
  static BoxDecoration whiteCard(double radius = 12);
  static TextStyle title(double size = 22);
  static BoxDecoration glassCircle(double opacity);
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
