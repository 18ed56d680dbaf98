#pragma once

#include <connectivity/connectivity.h>
#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>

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
  static bool isConnected(const connectivity::Kinds& kinds);

  bool routed() const { return routed_; }

  framework::ControllerTask<> checkNetwork();
  void showConnectionLostDialog();
  framework::ControllerTask<> checkPermissionAndRoute();
  void routeBySession();

 private:
  void showOfflineNotification();

  bool routed_ = false;
  std::shared_ptr<connectivity::Connectivity> connectivity_;
  // The watch on connectivity changes; watching again replaces it, closing cancels it.
  framework::Subscription connectivitySubscription_;
};
