#pragma once

// The application's buttons: QAbstractButtons painted in a named style. Each one emits clicked()
// on a left click, on Space and on Enter; Tab reaches it (a click does not take the keyboard focus
// from a text field), a ring along its edge shows the focus when it came from the keyboard; a
// disabled button is drawn at half opacity and ignores clicks and keys; the accessible name is the
// button's text, or for a button without text the name its maker gives (setAccessibleName). Sizes
// are design lengths, applied again when the screen scaler's size changes. A busy button (its
// action runs) shows the busy cursor and ignores presses and keys until it is no longer busy; a
// TextButton, and a button that paints its own content with paintBusyRing, shows a turning ring in
// place of its content, which turns only while the button is seen.
//
//   TextButton   a filled box with one line of text (a form's main action, a link)
//   IconButton   an icon in a box (an eye in a password field, a back arrow)
//   CircleButton an icon in a circle (the round buttons over a page's header)
//   CardButton   a box that holds other widgets and is pressed as a whole (a settings tile)

#include <framework/style.h>

#include <QAbstractButton>
#include <QRectF>

class QVariantAnimation;

namespace framework {

// What the family shares: the focus ring, Enter, the pointing cursor, the disabled look and the
// ink of a press.
class AbstractButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit AbstractButton(QWidget* parent = nullptr);

  // A double click counts as one click (links that open something outside the program).
  void setDoubleClickIgnored(bool ignored) { doubleClickIgnored_ = ignored; }
  // Whether the focus ring shows now (the button has the focus and it came from the keyboard).
  bool showsFocusRing() const;
  // Busy: the ring stands in for the content, presses and keys do nothing. It keeps its focus,
  // its look otherwise and its accessible name.
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  // Whether the ring is turning now (busy and seen).
  bool busyRingTurns() const;

 protected:
  // Paints the box, the ink of a press and the focus ring, at half opacity when disabled; the
  // painter is left at that opacity for the content. `box` is where the box goes (the whole
  // button when it is empty).
  void paintBackground(QPainter& painter, const BoxStyle& scaled, const QColor& pressedInk,
                       bool dimWhenDisabled = true, QRectF box = {});
  // Paints the focus ring along a box of this shape, when it shows (for buttons that paint their
  // own box).
  void paintFocusRing(QPainter& painter, const QRectF& box, double radius, bool circle = false);
  // Paints the busy ring in `area` (a square in its middle) in `ink`, at its present angle.
  void paintBusyRing(QPainter& painter, const QRectF& area, const QColor& ink) const;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void turnRing();

  bool doubleClickIgnored_ = false;
  bool keyboardFocus_ = false;
  bool busy_ = false;
  bool seen_ = false;
  int ringAngle_ = 0;
  Qt::CursorShape idleCursor_ = Qt::PointingHandCursor;  // the cursor it had before it was busy
  QVariantAnimation* ring_ = nullptr;  // made the first time the button is busy
};

struct TextButtonStyle {
  // Design width and height; 0 takes the width (or height) of the text and its padding.
  double width = 0;
  double height = 0;
  double padding = 8;  // on each side of the text, when the width follows the text
  BoxStyle box;
  LabelStyle text;
  bool underline = false;
  QColor pressedInk = QColor(255, 255, 255, 40);
  bool operator==(const TextButtonStyle&) const = default;
};

class TextButton : public AbstractButton {
  Q_OBJECT

 public:
  explicit TextButton(const QString& text, const TextButtonStyle& style, QWidget* parent = nullptr);
  const TextButtonStyle& buttonStyle() const { return style_; }
  void setButtonStyle(const TextButtonStyle& style);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyScale();
  TextButtonStyle style_;
};

struct IconButtonStyle {
  double size = 40;      // the square box, design length
  double iconSize = 22;  // the icon in its middle
  BoxStyle box;
  QColor pressedInk = QColor(0, 0, 0, 30);
};

// The icon is QAbstractButton::icon(); the accessible name says what the button does.
class IconButton : public AbstractButton {
  Q_OBJECT

 public:
  IconButton(const QIcon& icon, const IconButtonStyle& style, QWidget* parent = nullptr);
  const IconButtonStyle& buttonStyle() const { return style_; }
  void setButtonStyle(const IconButtonStyle& style);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyScale();
  IconButtonStyle style_;
};

// An icon button in a circle: the style's box is drawn as a circle whatever its radius.
class CircleButton : public IconButton {
  Q_OBJECT

 public:
  CircleButton(const QIcon& icon, IconButtonStyle style, QWidget* parent = nullptr);
};

struct CardButtonStyle {
  BoxStyle box;
  QColor pressedInk = QColor(0, 0, 0, 20);
  // Disabled, the box and its content are drawn at half opacity; a card whose content shows its
  // own disabled look (a faded sign) keeps its opacity.
  bool dimmedWhenDisabled = true;
};

// A box pressed as a whole; its content is laid out in its layout() by its maker, and its
// accessible name is set by its maker too (what the card opens).
class CardButton : public AbstractButton {
  Q_OBJECT

 public:
  explicit CardButton(const CardButtonStyle& style, QWidget* parent = nullptr);
  const CardButtonStyle& buttonStyle() const { return style_; }
  void setButtonStyle(const CardButtonStyle& style);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CardButtonStyle style_;
};

}  // namespace framework
