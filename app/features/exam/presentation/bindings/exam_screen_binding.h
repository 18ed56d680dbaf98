#pragma once

#include "features/exam/presentation/controllers/exam_screen_controller.h"

#include <framework/registry.h>

// "/ExamScreen": the exam page's controller, made at its first look-up from the route.
struct ExamscreenBinding {
  static void dependencies() {
    framework::Registry::addLazily<ExamScreenController>(&ExamScreenController::fromRoute);
  }
};
