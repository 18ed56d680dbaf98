#pragma once

#include "../controllers/settings_controller.h"

#include <framework/registry.h>

// "/settings", "/ContactUsScreen" and "/Privacypolicyscreen": the settings controller, created on
// first use.
struct SettingsBinding {
  static void dependencies() {
    framework::Registry::addLazily<SettingsController>([] { return new SettingsController; });
  }
};
