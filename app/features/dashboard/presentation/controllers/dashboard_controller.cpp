/*
 * Switches the dashboard's tabs; the two list tabs go through openListTab(), which marks the tab
 * in loadingTabs, awaits the list and only then selects it.
 */
#include "dashboard_controller.h"

#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/favourite_courses_controller.h"

#include <framework/registry.h>

#include <exception>

namespace {

// The registered controller (created now when only its factory is registered), or a new one
// registered as permanent.
template <class T>
T* lookUpOrKeep() {
  if (framework::Registry::isRegistered<T>()) return framework::Registry::find<T>();
  // Permanent, so that the controller and its list outlast the page that first needed them.
  return framework::Registry::add(new T, /*permanent=*/true);
}

}  // namespace

void DashboardController::changeScreen(int index) { currentIndex.set(index); }

void DashboardController::setLoading(int tab, bool loading) {
  loadingTabs.update([tab, loading](QSet<int>& tabs) {
    if (loading) {
      tabs.insert(tab);
    } else {
      tabs.remove(tab);
    }
  });
}

template <class Load>
framework::ControllerTask<> DashboardController::openListTab(int tab, Load load) {
  // Checked before `load` runs, so an ignored tap neither creates a controller nor starts a fetch.
  if (loadingTabs.peek().contains(tab)) co_return;  // a second tap while the list loads
  setLoading(tab, true);
  try {
    co_await load();
  } catch (const std::exception&) {
    // A failed load frees the button, leaves the selected tab as it was and passes the error to
    // the caller.
    setLoading(tab, false);
    throw;
  }
  setLoading(tab, false);
  changeScreen(tab);
}

framework::ControllerTask<> DashboardController::openMyCourses() {
  return openListTab(MyCourses, [] { return lookUpOrKeep<CoursesScreenController>()->fetchCourses(); });
}

framework::ControllerTask<> DashboardController::openFavourites() {
  return openListTab(Favourites, [] {
    return lookUpOrKeep<FavouriteCoursesController>()->fetchFavouriteCourses();
  });
}
