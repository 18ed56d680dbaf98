#pragma once

#include <framework/controller.h>

// The splash screen's controller.
class SplashController : public framework::Controller {
  Q_OBJECT
};
