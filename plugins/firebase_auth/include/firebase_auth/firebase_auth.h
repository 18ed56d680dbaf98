#pragma once

// Firebase Authentication of the default Firebase app: anonymous sign-in, the signed-in user, and
// the short-lived id token that Firestore calls carry. The user stays signed in across runs: the
// refresh token is kept in the operating system's credential store, never in the clear and never
// in a log line.

#include <engine/engine.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace shared_preferences {
class CredentialStore;
}

namespace firebase_auth {

struct User {
  QString uid;
  bool isAnonymous = true;
  bool operator==(const User&) const = default;
};

// A failed authentication step. `code` is a short lower-case name ("network-request-failed",
// "invalid-refresh-token", "operation-not-allowed", "internal-error", ...); `message` says what
// happened. Neither ever holds a token.
class AuthError : public std::runtime_error {
 public:
  AuthError(QString code, QString message);
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }

 private:
  QString code_;
  QString message_;
};

class FirebaseAuth : public engine::Component {
 public:
  // The signed-in user, none when nobody is. The first call of a run restores the user of the
  // last run from the credential store; a user the server no longer knows is dropped then.
  virtual QCoro::Task<std::optional<User>> currentUser() = 0;
  // Creates a new anonymous user and signs it in (replacing any current user). Throws AuthError.
  virtual QCoro::Task<User> signInAnonymously() = 0;
  // The current user's id token, renewed when it expires within five minutes or when
  // `forceRefresh`; none when nobody is signed in. Throws AuthError.
  virtual QCoro::Task<std::optional<QString>> idToken(bool forceRefresh = false) = 0;
};

// Where the two REST calls go: the real service, or the emulator named by
// FIREBASE_AUTH_EMULATOR_HOST ("host:port", plain HTTP).
struct Endpoints {
  QUrl signUp;        // accounts:signUp of the identity toolkit
  QUrl refreshToken;  // the secure token service
  static Endpoints fromEnvironment();
};

struct AuthSettings {
  // The default app's web API key and project, read at each call.
  std::function<std::optional<QString>()> apiKey;
  Endpoints endpoints = Endpoints::fromEnvironment();
  // Every request gives up after this long, and answers larger than this are refused.
  int requestTimeoutMs = 20000;
  qint64 maxAnswerBytes = 256 * 1024;
};

std::shared_ptr<FirebaseAuth> makeFirebaseAuth(
    AuthSettings settings, std::unique_ptr<shared_preferences::CredentialStore> credentials);

}  // namespace firebase_auth
