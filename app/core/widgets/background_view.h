#pragma once

#include <QPixmap>
#include <QWidget>

class QVBoxLayout;

// A page over the full-window background image, covering the whole view. The image is scaled once
// per size, not on every paint: a scrolling list above it repaints the background behind its rows;
// pages of one size share that picture.
// A click anywhere that is not a text field takes the keyboard focus away.
class BackgroundView : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundView(QWidget* parent = nullptr);

  // Fills `screen` with a background view and gives the column inside it (no margins, no spacing)
  // that the page's own widgets go into.
  static QVBoxLayout* fill(QWidget* screen);

  // The background image scaled to cover `size` (device pixels: `size` * `ratio`), shared by
  // every page of that size.
  static QPixmap scaledBackground(QSize size, qreal ratio);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPixmap scaled_;
};

// A small circular progress indicator; it turns only while it is shown.
class Spinner : public QWidget {
  Q_OBJECT

 public:
  explicit Spinner(int size, QColor color = Qt::white, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;
  int angle_ = 0;
  int timer_ = 0;
};
