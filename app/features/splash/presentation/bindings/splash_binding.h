/*
 * Registers SplashController as a factory, so no controller is built here.
 */
#pragma once

#include "../controllers/splash_controller.h"

#include <framework/registry.h>

struct SplashBinding {
  static void dependencies() {
    framework::Registry::addLazily<SplashController>([] { return new SplashController; });
  }
};
