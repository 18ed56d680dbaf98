#pragma once

// Firebase core: the default app with the service's options.

#include <engine/engine.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace firebase_core {

struct FirebaseOptions {
  QString apiKey;
  QString appId;
  QString messagingSenderId;
  QString projectId;
  QString authDomain;
  QString storageBucket;
  QString measurementId;
  bool operator==(const FirebaseOptions&) const = default;
};

class FirebaseCore : public engine::Component {
 public:
  // Initialises the default app; a second call with other options keeps the first ones.
  virtual QCoro::Task<> initializeApp(FirebaseOptions options) = 0;
  // The default app's options, none before initialisation.
  virtual std::optional<FirebaseOptions> options() const = 0;
};

// The options of the default app as published in the component registry: none when Firebase
// core is not registered or not initialised yet. For the other Firebase components, which use the
// default app.
std::optional<FirebaseOptions> defaultAppOptions();

}  // namespace firebase_core
