#pragma once

// URL launching: hands an address to the application that the system has for it (the default
// browser for web addresses, the mail program for "mailto:", ...).

#include <engine/engine.h>

#include <QCoro/QCoroTask>
#include <QUrl>

namespace url_launcher {

class UrlLauncher : public engine::Component {
 public:
  // Whether the system has an application for the address.
  virtual QCoro::Task<bool> canLaunch(QUrl url) = 0;
  // Opens the address in that application; false when it could not be handed over.
  virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

}  // namespace url_launcher
