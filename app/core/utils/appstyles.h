#pragma once

// Shared decorations and text styles, so cards, chips, titles and headings look the same on every
// screen. Lengths and font sizes are those of the 1280 x 720 design; views scale them when they
// apply them.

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

class AppTextTheme {
 public:
  static const TextStyle& headline3();
  static const TextStyle& headline5();
  static const TextStyle& textStyle16();
  static const TextStyle& textStyle20();
  static const TextStyle& textStyle30();
  static const TextStyle& textStyle32();
  static const TextStyle& textStyle36();
};

// The logical width and height of the application's view.
double width();
double height();

namespace AppColors {
inline const QColor darkTeal = QColor::fromRgba(0xFF08353C);
inline const QColor teal = QColor::fromRgba(0xFF2F98AC);
}  // namespace AppColors
