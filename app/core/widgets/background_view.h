#pragma once

#include <QWidget>

// A page over the full-window background image, covering the whole view. A click anywhere that is
// not a text field takes the keyboard focus away.
class BackgroundView : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// A small circular progress indicator.
class Spinner : public QWidget {
  Q_OBJECT

 public:
  explicit Spinner(int size, QColor color = Qt::white, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QColor color_;
  int angle_ = 0;
};
