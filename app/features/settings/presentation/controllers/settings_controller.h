#pragma once

// The settings tab's one action: signing out.

#include <framework/controller.h>

#include <QCoro/QCoroTask>

class SettingsController : public framework::Controller {
  Q_OBJECT

 public:
  // Forgets the session token (in memory first, then every stored copy) and opens the sign-in
  // page with a cleared stack, whatever the store answers.
  static QCoro::Task<> logout();
};
