#pragma once

// The "My courses" page (a dashboard tab and the route "/CoursesScreen"): the student's courses
// with the search, a heart on every card and the way back to a fresh dashboard.

#include <QWidget>

class CoursesScreen : public QWidget {
  Q_OBJECT

 public:
  explicit CoursesScreen(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};
