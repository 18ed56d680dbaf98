/*
 * Registers how to build the sign-in controller without building it here.
 */
#pragma once

#include "../controllers/sign_in_controller.h"

#include <framework/registry.h>

struct SignInBinding {
  static void dependencies() {
    framework::Registry::addLazily<SignInController>([] { return new SignInController; });
  }
};
