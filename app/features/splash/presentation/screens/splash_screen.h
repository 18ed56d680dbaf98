#pragma once

#include "core/widgets/background_view.h"

// The first screen: the background with the logo in the middle.
class SplashScreen : public BackgroundView {
  Q_OBJECT

 public:
  explicit SplashScreen(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The logo scaled once to the size it is drawn at (device pixels); the full-size image is
  // several times larger and is not kept.
  QPixmap logo_;
  QSize logoSource_;
};
