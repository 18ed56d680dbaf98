#pragma once

#include <QWidget>

// The first screen: the background with the logo in the middle.
class SplashScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SplashScreen(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
