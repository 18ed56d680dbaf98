#include "splash_controller.h"

#include "../screens/connection_lost_dialog.h"

#include "core/errors/app_errors.h"
#include "core/services/local/session_service.h"
#include "core/utils/onboarding_stage.h"

#include <engine/components.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>
#include <plugins/registrations.h>

#include <QCoro/QCoroTimer>

#include <chrono>

using framework::Router;

void SplashController::onInit() {
  if (Router::instance().currentRoute() != QStringLiteral("/")) return;
  framework::spawn(_checkNetwork(), QStringLiteral("the network check"));
  framework::spawn(_checkPermissionAndRoute(), QStringLiteral("session routing"));
}

void SplashController::onClose() {
  if (connectivity_ && subscription_) connectivity_->cancel(subscription_);
  subscription_ = 0;
}

bool SplashController::_isConnected(const connectivity::Kinds& kinds) {
  for (connectivity::ConnectionKind kind : kinds)
    if (kind != connectivity::ConnectionKind::None) return true;
  return false;
}

void SplashController::showOfflineNotification() {
  framework::showNotificationBar(AppErrors::connectionIssue(), AppErrors::checkNetwork());
}

QCoro::Task<> SplashController::_checkNetwork() {
  auto alive = this->alive();
  if (!connectivity_) {
    connectivity_ = engine::ComponentRegistry::instance().get<connectivity::Connectivity>(
        plugins::kConnectivity);
  }
  auto service = connectivity_;
  const connectivity::Kinds kinds = co_await service->checkConnectivity();
  if (!alive) co_return;
  if (!_isConnected(kinds)) showOfflineNotification();

  // One watch at a time: watching again replaces the watch held before.
  if (subscription_) connectivity_->cancel(subscription_);
  subscription_ = connectivity_->listen([this](const connectivity::Kinds& changed) {
    if (_isConnected(changed)) {
      if (framework::isDialogOpen()) framework::closeDialog();
    } else {
      showOfflineNotification();
      _showConnectionLostDialog();
    }
  });
}

void SplashController::_showConnectionLostDialog() {
  if (framework::isDialogOpen()) return;
  framework::DialogOptions options;
  options.barrier = Qt::transparent;
  QPointer<SplashController> self(this);
  framework::spawn(framework::showDialog(
                       [self] {
                         return new ConnectionLostDialog([self] {
                           if (self && !self->isClosed())
                             framework::spawn(self->_checkNetwork(), "the network check");
                           framework::closeDialog();
                         });
                       },
                       options),
                   QStringLiteral("the connection-lost dialog"));
}

QCoro::Task<> SplashController::_checkPermissionAndRoute() {
  auto alive = this->alive();
  co_await QCoro::sleepFor(std::chrono::milliseconds(600));
  if (!alive) co_return;
  _routeBySession();
}

void SplashController::_routeBySession() {
  if (routed_) return;
  if (SessionService::storedAuthToken().trimmed().isEmpty()) {
    routed_ = true;
    Router::instance().clearAndOpen(QStringLiteral("/signInScreen"));
    return;
  }
  routed_ = true;
  const qint64 id = SessionService::storedUserId();
  if (id > 0) {
    if (SessionService::storedStage(id) == OnboardingStage::profile) {
      Router::instance().clearAndOpen(QStringLiteral("/UpdateMyFile"), {{"force", true}});
      return;
    }
  }
  Router::instance().clearAndOpen(QStringLiteral("/dashboardScreen"));
}
