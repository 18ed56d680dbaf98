/*
 * Hands the registry a factory that makes a new MyFileController when called.
 */
#pragma once

#include "../controllers/my_file_controller.h"

#include <framework/registry.h>

struct MyFileBinding {
  static void dependencies() {
    framework::Registry::addLazily<MyFileController>([] { return new MyFileController; });
  }
};
