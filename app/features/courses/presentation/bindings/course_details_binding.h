#pragma once

#include "../controllers/course_details_screen_controller.h"

#include <framework/registry.h>

// "/CourseDetailsScreen": the course page's controller, made at once, so that its first load
// starts when the route opens, before the page is built.
struct CourseDetailsBinding {
  static void dependencies() { framework::Registry::add(new CourseDetailsScreenController); }
};
