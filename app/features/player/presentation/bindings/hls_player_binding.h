#pragma once

#include "features/player/presentation/controllers/hls_player_controller.h"

#include <framework/registry.h>

// "/VideoPlayerScreen": the player page's controller, made on first use from the route's
// arguments.
struct HlsPlayerBinding {
  static void dependencies() {
    framework::Registry::addLazily<HlsPlayerController>(&HlsPlayerController::fromRoute);
  }
};
