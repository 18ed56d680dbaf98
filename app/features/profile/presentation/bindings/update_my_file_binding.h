/*
 * Hands the registry a factory for UpdateMyFileControllers; dependencies() itself calls no
 * constructor.
 */
#pragma once

#include "../controllers/update_my_file_controllers.h"

#include <framework/registry.h>

struct UpdateMyFileBinding {
  static void dependencies() {
    framework::Registry::addLazily<UpdateMyFileControllers>(
        [] { return new UpdateMyFileControllers; });
  }
};
