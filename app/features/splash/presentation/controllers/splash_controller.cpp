/*
 * Starts two independent tasks when the splash route opens. One reports a missing connection and
 * then watches for changes; the other waits, then replaces the splash screen with the sign-in,
 * profile or dashboard route according to the stored session. Neither waits for the other, so an
 * offline device is routed as well. `routed_` limits the routing to one time, and closing the
 * controller ends the watch.
 */
#include "splash_controller.h"

#include "../screens/connection_lost_dialog.h"

#include "config/routes.h"
#include "core/errors/app_errors.h"
#include "core/services/local/session_service.h"
#include "core/utils/onboarding_stage.h"
#include "core/utils/startup_progress.h"

#include <engine/components.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>
#include <plugins/registrations.h>

#include <QCoro/QCoroTimer>

#include <chrono>

using framework::Router;

void SplashController::onInit() {
  // On any other route neither task starts, so a controller created there cannot navigate away
  // from it.
  if (Router::instance().currentRoute() != Routes::splash) return;
  framework::spawn(checkNetwork(), QStringLiteral("the network check"));
  framework::spawn(checkPermissionAndRoute(), QStringLiteral("session routing"));
}

void SplashController::onClose() { connectivitySubscription_.cancel(); }

// One active kind is enough, even next to None; an empty list counts as offline.
bool SplashController::isConnected(const connectivity::Kinds& kinds) {
  for (connectivity::ConnectionKind kind : kinds)
    if (kind != connectivity::ConnectionKind::None) return true;
  return false;
}

void SplashController::showOfflineNotification() {
  framework::showNotificationBar(AppErrors::connectionIssue(), AppErrors::checkNetwork());
}

framework::ControllerTask<> SplashController::checkNetwork() {
  // Asked once the splash screen is on screen: loading the system's network information is no
  // part of its first picture.
  co_await StartupProgress::splashShown();
  // Looked up on the first check and kept, since a retry runs this task again.
  if (!connectivity_) {
    connectivity_ = engine::ComponentRegistry::instance().get<connectivity::Connectivity>(
        plugins::kConnectivity);
  }
  const connectivity::Kinds kinds = co_await connectivity_->checkConnectivity();
  // Being offline at the check itself gives only the notification; the dialog belongs to a later
  // change reported by the watch.
  if (!isConnected(kinds)) showOfflineNotification();

  // One watch at a time: the new connection replaces (and so ends) the one held before.
  const QMetaObject::Connection watch = connect(
      connectivity_.get(), &connectivity::Connectivity::changed, this,
      [this](const connectivity::Kinds& changed) {
        if (isConnected(changed)) {
          if (framework::isDialogOpen()) framework::closeDialog();
        } else {
          showOfflineNotification();
          showConnectionLostDialog();
        }
      });
  // The new connection already exists when the assignment ends the old one, so no change slips
  // through between two watches.
  connectivitySubscription_ = framework::Subscription([watch] { QObject::disconnect(watch); });
}

void SplashController::showConnectionLostDialog() {
  // Repeated offline changes would otherwise stack a dialog for each.
  if (framework::isDialogOpen()) return;
  framework::DialogOptions options;
  options.barrier = Qt::transparent;
  auto retry = whileOpen([this] { framework::spawn(checkNetwork(), "the network check"); });
  framework::spawn(framework::showDialog(
                       [retry] {
                         // The button only starts a new check and closes the dialog; checkNetwork
                         // reports the result by itself.
                         return new ConnectionLostDialog([retry] {
                           retry();
                           framework::closeDialog();
                         });
                       },
                       options),
                   QStringLiteral("the connection-lost dialog"));
}

framework::ControllerTask<> SplashController::checkPermissionAndRoute() {
  // The two waits follow each other: routing comes after 600 ms at the earliest, and later if the
  // session takes longer to restore.
  co_await QCoro::sleepFor(std::chrono::milliseconds(600));
  // Start-up opens the store while the splash screen is shown; it is open long before this.
  co_await StartupProgress::sessionRestored();
  routeBySession();
}

// A blank token, even one of spaces only, leads to sign-in. With a token, user 42 at the profile
// stage goes to the profile form with "force" set; at another stage the same user goes to the
// dashboard.
void SplashController::routeBySession() {
  // `routed_` is set before each navigation, so a call made while the router is working returns
  // here.
  if (routed_) return;
  if (SessionService::storedAuthToken().trimmed().isEmpty()) {
    routed_ = true;
    Router::instance().clearAndOpen(Routes::signInScreen);
    return;
  }
  routed_ = true;
  const qint64 id = SessionService::storedUserId();
  // Without a positive id no stage is looked up, and the token alone leads to the dashboard.
  if (id > 0) {
    if (SessionService::storedStage(id) == OnboardingStage::profile) {
      Router::instance().clearAndOpen(Routes::updateMyFile, {{"force", true}});
      return;
    }
  }
  Router::instance().clearAndOpen(Routes::dashboardScreen);
}
