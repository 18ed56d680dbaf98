#pragma once

// The home tab: the fading slogan with the logo, and two tiles ("library", "my courses").

#include <QWidget>

class HomeScreen : public QWidget {
  Q_OBJECT

 public:
  explicit HomeScreen(QWidget* parent = nullptr);
};
