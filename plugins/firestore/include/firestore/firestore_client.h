#pragma once

// How the Firestore component is built: by the host's registration, and by tests that point it at
// a local emulator with their own sign-in.

#include <firestore/firestore.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace firestore {

struct ClientSettings {
  // The project of the default Firebase app, read at each call (none before initialisation).
  std::function<std::optional<QString>()> projectId;
  // The signed-in user's id token, sent as the bearer of every call; none when nobody is signed
  // in. `forceRefresh` asks for a new one after the server refused the last.
  std::function<QCoro::Task<std::optional<QString>>(bool forceRefresh)> idToken;
  // "host:port" of the service.
  QString host = QStringLiteral("firestore.googleapis.com:443");
  bool useTls = true;
  // Each look-up and commit gives up after this long (it waits for a connection meanwhile).
  int callTimeoutMs = 15000;
  // A live query whose result is incomplete and that has heard nothing for this long listens
  // again from scratch: the server has lost track of it.
  int stallTimeoutMs = 10000;
  // A ping on a quiet connection every keepaliveTimeMs (also while no call runs); a ping without
  // an answer for keepaliveTimeoutMs ends the connection and its calls, and live queries resume
  // on a new one. A link that dies without a word (a router that forgot it) is noticed so.
  int keepaliveTimeMs = 30000;
  int keepaliveTimeoutMs = 10000;

  // The real service, or the emulator named by FIRESTORE_EMULATOR_HOST (plain text, no TLS).
  static ClientSettings fromEnvironment();
};

std::shared_ptr<Firestore> makeFirestoreClient(ClientSettings settings);

}  // namespace firestore
