#pragma once

// Named styles. A feature keeps the look of its widgets as constants in its own `*_style.h`
// (a card: size, radius, fill, border, shadows; a title: size, weight, colour), written in the
// lengths of the 1280 x 720 design. Widgets apply a style when they are made and again when the
// screen scaler's size changes; nothing rebuilds a style sheet. The font family is the
// application's, set once at start-up: a style names only the size and the weight.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPointF>

#include <optional>

class QLabel;
class QPainter;
class QRectF;

namespace framework {

// A soft shadow under a shape: its colour, offset and blur radius.
struct Shadow {
  QColor color;
  QPointF offset;
  double blur = 0;
  bool operator==(const Shadow&) const = default;
};

// The look of a box: fill, border, corner radius (or a circle inside the box) and shadows.
struct BoxStyle {
  QColor fill = Qt::transparent;
  QPen border = QPen(Qt::NoPen);  // its width is a logical width and is not scaled
  double radius = 0;
  bool circle = false;
  QList<Shadow> shadows;
  bool operator==(const BoxStyle&) const = default;

  // The style with its radius and shadows scaled to the view's size (a read inside a binding
  // follows the size).
  BoxStyle scaled() const;
};

// Paints a box whose lengths are logical pixels (BoxStyle::scaled gives them) into `rect`.
void paintBox(QPainter& painter, const QRectF& rect, const BoxStyle& style);

// The application font at a design size and weight, scaled to the view's size.
QFont scaledFont(double designSize, QFont::Weight weight = QFont::Normal);

// The look of a text.
struct LabelStyle {
  double size = 14;
  QFont::Weight weight = QFont::Normal;
  QColor color = Qt::black;
  std::optional<Shadow> shadow;
  bool operator==(const LabelStyle&) const = default;

  QFont font() const { return scaledFont(size, weight); }
  LabelStyle withSize(double s) const;
  LabelStyle withWeight(QFont::Weight w) const;
  LabelStyle withColor(const QColor& c) const;
};

// Gives `label` the style's colour and keeps its font (and shadow) at the view's scale for as
// long as it lives. Styling a label again replaces its style.
void applyStyle(QLabel* label, const LabelStyle& style);

// The ring that shows which control has the keyboard focus: `color` along the control's edge with a
// thin `halo` inside it, so it shows on light and on dark backgrounds. Set once by the application.
struct FocusRing {
  QColor color = QColor(0x30, 0x8C, 0xE8);
  QColor halo = Qt::white;
  double width = 2;
};
void setFocusRing(const FocusRing& ring);
const FocusRing& focusRing();

}  // namespace framework
