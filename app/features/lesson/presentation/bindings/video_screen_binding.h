#pragma once

#include "features/lesson/presentation/controllers/video_screen_controller.h"

#include <framework/registry.h>

// "/VideoScreen": the lesson page's controller, made at its first look-up from the route.
struct VideoScreenBinding {
  static void dependencies() {
    framework::Registry::addLazily<VideoScreenController>(&VideoScreenController::fromRoute);
  }
};
