/*
 * Registers factories for the sign-up controller and for the repository its constructor looks up,
 * building neither here.
 */
#pragma once

#include "../controllers/sign_up_controller.h"

#include "features/auth/data/repo/auth_repo.h"

#include <framework/registry.h>

struct SignUpBinding {
  static void dependencies() {
    framework::Registry::addLazily<AuthRepo>([] { return new AuthRepo; });
    framework::Registry::addLazily<SignUpController>([] { return new SignUpController; });
  }
};
