#pragma once

#include "../controllers/courses_screen_controller.h"
#include "../controllers/faq_controller.h"
#include "../controllers/favourite_courses_controller.h"

#include <framework/registry.h>

// "/CoursesScreen": the course list's controller, created on first use.
struct CoursesBinding {
  static void dependencies() {
    framework::Registry::addLazily<CoursesScreenController>(
        [] { return new CoursesScreenController; });
  }
};

// "/favouriteCoursesScreen": a new favourites controller at once.
struct FavouriteCoursesBinding {
  static void dependencies() { framework::Registry::add(new FavouriteCoursesController); }
};

// "/faq": a new FAQ controller at once.
struct FaqBinding {
  static void dependencies() { framework::Registry::add(new FaqController); }
};
