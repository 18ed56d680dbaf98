#pragma once

#include "../controllers/dashboard_controller.h"
#include "../controllers/home_controller.h"

#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/favourite_courses_controller.h"
#include "features/settings/presentation/controllers/settings_controller.h"

#include <framework/registry.h>
#include <framework/router.h>

// The tag of the dashboard's own controllers (its selected tab, the home tab's fade): the id of
// its page (by default the page on top, which is the one opening while its binding runs and its
// screen is built). A dashboard opened over another one (from the settings tab) has its own and
// starts on the home tab; the one below keeps its own.
inline QString dashboardTag(int pageId = framework::Router::instance().currentPageId()) {
  return QStringLiteral("dashboard#") + QString::number(pageId);
}

// "/dashboardScreen": the dashboard's own controllers and those of its four tabs, each created on
// first use.
struct DashboardBinding {
  static void dependencies() {
    using framework::Registry;
    Registry::addLazily<DashboardController>([] { return new DashboardController; },
                                             dashboardTag());
    Registry::addLazily<HomeController>([] { return new HomeController; }, dashboardTag());
    Registry::addLazily<CoursesScreenController>([] { return new CoursesScreenController; });
    Registry::addLazily<SettingsController>([] { return new SettingsController; });
    Registry::addLazily<FavouriteCoursesController>([] { return new FavouriteCoursesController; });
  }
};

// "/homeScreen": the home tab alone.
struct HomeBinding {
  static void dependencies() {
    framework::Registry::addLazily<HomeController>([] { return new HomeController; });
  }
};
