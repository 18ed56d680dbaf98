#include "dashboard_controller.h"

#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/favourite_courses_controller.h"

#include <framework/registry.h>

namespace {

// The registered controller (created now when only its factory is registered), or a new one
// registered as permanent.
template <class T>
T* lookUpOrKeep() {
  if (framework::Registry::isRegistered<T>()) return framework::Registry::find<T>();
  return framework::Registry::add(new T, /*permanent=*/true);
}

}  // namespace

void DashboardController::changeScreen(int index) { currentIndex.set(index); }

framework::ControllerTask<> DashboardController::openMyCourses() {
  co_await lookUpOrKeep<CoursesScreenController>()->fetchCourses();
  changeScreen(MyCourses);
}

framework::ControllerTask<> DashboardController::openFavourites() {
  co_await lookUpOrKeep<FavouriteCoursesController>()->fetchFavouriteCourses();
  changeScreen(Favourites);
}
