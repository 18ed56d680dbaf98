/*
 * Ends the session first, and only then replaces the page stack with sign-in.
 */
#include "settings_controller.h"

#include "config/routes.h"

#include "core/services/local/session_service.h"

#include <framework/router.h>

QCoro::Task<> SettingsController::logout() {
  co_await SessionService::signOut();
  framework::Router::instance().clearAndOpen(Routes::signInScreen);
}
