#pragma once

#include "../controllers/dashboard_controller.h"
#include "../controllers/home_controller.h"

#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/favourite_courses_controller.h"
#include "features/settings/presentation/controllers/settings_controller.h"

#include <framework/registry.h>

// "/dashboardScreen": the dashboard's own controllers and those of its four tabs, each created on
// first use.
struct DashboardBinding {
  static void dependencies() {
    using framework::Registry;
    Registry::addLazily<DashboardController>([] { return new DashboardController; });
    Registry::addLazily<HomeController>([] { return new HomeController; });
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
