#pragma once

#include "../utils/appstyles.h"

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

// A box painted with a decoration: fill, border, rounded corners (or a circle) and soft shadows.
// Lengths are design lengths, scaled when painted. Children are laid out inside the box.
class DecoratedBox : public QWidget {
  Q_OBJECT

 public:
  explicit DecoratedBox(BoxDecoration decoration, QWidget* parent = nullptr);
  void setDecoration(const BoxDecoration& decoration);
  const BoxDecoration& decoration() const { return decoration_; }
  // Paints a decoration given in logical pixels into `rect` (shared with views that draw boxes
  // themselves).
  static void paint(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration);
  // A decoration of design lengths in logical pixels for the current view size.
  static BoxDecoration scaled(const BoxDecoration& design);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BoxDecoration decoration_;
};

// Fills `owner` with one box of `design` (a dialog's card), at least `minimumWidth` wide, and
// returns the column inside it, with `padding` around its content.
QVBoxLayout* cardColumn(QWidget* owner, const BoxDecoration& design, int minimumWidth,
                        const QMargins& padding);
