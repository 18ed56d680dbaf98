#pragma once

#include "../utils/appstyles.h"

#include <QWidget>

#include <functional>

// A filled action button: a box of the given size, colour, corner radius and shadows with its text
// centred on one line. A click anywhere on it runs the action. It has no disabled state: callers
// that must ignore clicks (busy flags) test their own state in the action. The button lives as
// long as its page; its text, size, radius and opacity change in place.
class Button : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    double height = 48;
    double width = 200;
    QColor color = AppColors::darkTeal;
    QString text;
    TextStyle textStyle = AppTextTheme::textStyle20();
    std::function<void()> onTap;
    double radius = 10;
    QList<BoxShadow> boxShadow;
  };

  // Sizes are logical pixels already scaled by the caller.
  explicit Button(Options options, QWidget* parent = nullptr);
  QString text() const { return options_.text; }
  void setText(const QString& text);
  // Width, height and corner radius in logical pixels.
  void setExtent(double width, double height, double radius);
  // The whole button drawn at this opacity (a busy or not-yet-allowed button is dimmed).
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Options options_;
  bool pressed_ = false;
  double opacity_ = 1.0;
};
