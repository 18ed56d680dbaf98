#pragma once

// The home tab: the fading slogan with the logo, and two tiles ("library", "my courses").

#include <QWidget>

class HomeController;

class HomeScreen : public QWidget {
  Q_OBJECT

 public:
  // A view of `controller`; without one, of the registered HomeController (the route of the home
  // tab alone).
  explicit HomeScreen(HomeController* controller = nullptr, QWidget* parent = nullptr);
};
