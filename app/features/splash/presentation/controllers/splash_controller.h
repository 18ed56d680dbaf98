#pragma once

#include <connectivity/connectivity.h>
#include <framework/controller.h>

#include <QCoro/QCoroTask>

#include <memory>

// The splash screen's controller: checks the network (and keeps watching it while the splash
// screen is open), waits 600 ms and then routes by the session the previous run stored.
class SplashController : public framework::Controller {
  Q_OBJECT

 public:
  void onInit() override;
  void onClose() override;

  // Online when any connection is active (Wi-Fi, mobile, wired, VPN, ...); offline only without
  // any connection.
  static bool _isConnected(const connectivity::Kinds& kinds);

  bool routed() const { return routed_; }

  QCoro::Task<> _checkNetwork();
  void _showConnectionLostDialog();
  QCoro::Task<> _checkPermissionAndRoute();
  void _routeBySession();

 private:
  void showOfflineNotification();

  bool routed_ = false;
  std::shared_ptr<connectivity::Connectivity> connectivity_;
  int subscription_ = 0;
};
