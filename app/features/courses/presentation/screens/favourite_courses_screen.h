#pragma once

// The favourites page (a dashboard tab and the route "/favouriteCoursesScreen"): the favourite
// courses with the search; a heart removes a course from the favourites.

#include <QWidget>

class FavouriteCoursesScreen : public QWidget {
  Q_OBJECT

 public:
  explicit FavouriteCoursesScreen(QWidget* parent = nullptr);
};
