#pragma once

// The student's home after sign-in: the selected tab's page above a bar of four tab buttons
// (home, my courses, favourites, settings). Each tab's page is made the first time its tab is
// shown and then kept with its state for as long as the dashboard lives.

#include <QWidget>

class DashboardScreen : public QWidget {
  Q_OBJECT

 public:
  explicit DashboardScreen(QWidget* parent = nullptr);
};
