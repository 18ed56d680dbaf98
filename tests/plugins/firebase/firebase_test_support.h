#pragma once

// What the Firebase tests share: the emulators that the CTest fixture started, a way to wait for a
// task with a time limit, and Firebase clients pointed at the emulators.

#include <firebase_auth/firebase_auth.h>
#include <firestore/firestore_client.h>
#include <shared_preferences/shared_preferences.h>

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace firebase_testing {

// The emulators' variables (FIRESTORE_EMULATOR_HOST, ...) from the file the fixture wrote, or
// the reason they are not there. The variables are also set in this process.
struct Emulators {
  QMap<QString, QString> values;
  QString unavailable;
  QString folder;

  static Emulators fromFixture() {
    Emulators emulators;
    emulators.folder = qEnvironmentVariable("TAMREL_FIREBASE_EMULATORS_DIR");
    QFile file(emulators.folder + "/env");
    if (emulators.folder.isEmpty() || !file.open(QIODevice::ReadOnly)) {
      emulators.unavailable = "the emulators' fixture did not run";
      return emulators;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
      const qsizetype at = line.indexOf('=');
      if (at > 0) emulators.values.insert(QString::fromUtf8(line.left(at)), QString::fromUtf8(line.mid(at + 1)));
    }
    emulators.unavailable = emulators.values.value("TAMREL_FIREBASE_EMULATORS_UNAVAILABLE");
    for (auto it = emulators.values.begin(); it != emulators.values.end(); ++it)
      qputenv(it.key().toUtf8().constData(), it.value().toUtf8());
    return emulators;
  }

  QString projectId() const { return values.value("TAMREL_FIREBASE_PROJECT_ID"); }
};

class TimedOut : public std::runtime_error {
 public:
  TimedOut() : std::runtime_error("the task did not finish in time") {}
};

// Runs the event loop until the task finishes; its result, or what it threw. Throws TimedOut
// after `timeoutMs`.
template <class T>
T await(QCoro::Task<T> task, int timeoutMs = 30000) {
  QEventLoop loop;
  auto state = std::make_shared<std::pair<std::optional<T>, std::exception_ptr>>();
  auto finished = std::make_shared<bool>(false);
  [](QCoro::Task<T> task, auto state, auto finished, QEventLoop* loop) -> QCoro::Task<> {
    try {
      state->first.emplace(co_await std::move(task));
    } catch (...) {
      state->second = std::current_exception();
    }
    *finished = true;
    if (loop) loop->quit();
  }(std::move(task), state, finished, &loop);
  if (!*finished) {
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (!*finished) throw TimedOut();
  if (state->second) std::rethrow_exception(state->second);
  return std::move(*state->first);
}

inline void await(QCoro::Task<> task, int timeoutMs = 30000) {
  await([](QCoro::Task<> task) -> QCoro::Task<bool> {
    co_await std::move(task);
    co_return true;
  }(std::move(task)), timeoutMs);
}

// A credential store that several Auth instances share, as runs of the program share the
// operating system's store.
class SharedCredentialStore final : public shared_preferences::CredentialStore {
 public:
  explicit SharedCredentialStore(std::shared_ptr<shared_preferences::CredentialStore> inner)
      : inner_(std::move(inner)) {}
  QCoro::Task<std::optional<QString>> read(const QString& key) override { return inner_->read(key); }
  QCoro::Task<> write(const QString& key, const QString& value) override { return inner_->write(key, value); }
  QCoro::Task<> remove(const QString& key) override { return inner_->remove(key); }
  bool isPersistent() const override { return inner_->isPersistent(); }

 private:
  std::shared_ptr<shared_preferences::CredentialStore> inner_;
};

inline constexpr const char* kApiKey = "demo-api-key";

inline std::shared_ptr<shared_preferences::CredentialStore> memoryStore() {
  return std::shared_ptr<shared_preferences::CredentialStore>(shared_preferences::makeMemoryCredentialStore());
}

// Firebase Authentication of the Auth emulator, or of the service at `host` ("host:port", the way
// the emulator's address is given: a proxy in front of it).
inline std::shared_ptr<firebase_auth::FirebaseAuth> makeAuth(
    std::shared_ptr<shared_preferences::CredentialStore> store = memoryStore(), const QString& host = {}) {
  firebase_auth::AuthSettings settings;
  settings.apiKey = [] { return std::optional<QString>(kApiKey); };
  if (!host.isEmpty()) {
    const QString base = "http://" + host + "/";
    settings.endpoints = {QUrl(base + "identitytoolkit.googleapis.com/v1/accounts:signUp"),
                          QUrl(base + "securetoken.googleapis.com/v1/token")};
  }
  return firebase_auth::makeFirebaseAuth(settings, std::make_unique<SharedCredentialStore>(store));
}

// The settings of a Firestore client of the emulator whose calls carry the given user's id token.
inline firestore::ClientSettings firestoreSettings(const Emulators& emulators,
                                                   std::shared_ptr<firebase_auth::FirebaseAuth> auth) {
  firestore::ClientSettings settings = firestore::ClientSettings::fromEnvironment();
  settings.projectId = [project = emulators.projectId()] { return std::optional<QString>(project); };
  settings.idToken = [auth](bool forceRefresh) -> QCoro::Task<std::optional<QString>> {
    co_return co_await auth->idToken(forceRefresh);
  };
  return settings;
}

inline std::shared_ptr<firestore::Firestore> makeFirestore(const Emulators& emulators,
                                                           std::shared_ptr<firebase_auth::FirebaseAuth> auth,
                                                           int stallTimeoutMs = 10000) {
  firestore::ClientSettings settings = firestoreSettings(emulators, std::move(auth));
  settings.stallTimeoutMs = stallTimeoutMs;
  return firestore::makeFirestoreClient(std::move(settings));
}

}  // namespace firebase_testing
