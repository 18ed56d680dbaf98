// Firebase Authentication over its two REST calls (anonymous sign-up and token refresh), with the
// user's refresh token kept in the credential store.

#include <firebase_auth/firebase_auth.h>
#include <firebase_core/firebase_core.h>
#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcFirebaseAuth, "tamrel.firebase_auth")

namespace firebase_auth {

Endpoints Endpoints::fromEnvironment() {
  const QString emulator = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed();
  const QString identity = QStringLiteral("identitytoolkit.googleapis.com/v1/accounts:signUp");
  const QString secureToken = QStringLiteral("securetoken.googleapis.com/v1/token");
  if (!emulator.isEmpty())
    return {QUrl("http://" + emulator + "/" + identity), QUrl("http://" + emulator + "/" + secureToken)};
  return {QUrl("https://" + identity), QUrl("https://" + secureToken)};
}

namespace {

// Answers of the service that mean the stored user can no longer be used.
bool meansSignedOut(const QString& code) {
  return code == "invalid-refresh-token" || code == "token-expired" || code == "user-not-found" ||
         code == "user-disabled" || code == "missing-refresh-token" || code == "invalid-grant-type";
}

// "OPERATION_NOT_ALLOWED : detail" gives the code "operation-not-allowed" and the detail.
AuthError serviceError(const QString& serverMessage, int status) {
  const QString name = serverMessage.section(" : ", 0, 0).trimmed();
  QString detail = serverMessage.section(" : ", 1).trimmed();
  if (name.isEmpty())
    return AuthError(QStringLiteral("internal-error"),
                     QStringLiteral("the authentication service answered with status %1").arg(status));
  if (detail.isEmpty()) detail = QStringLiteral("the authentication service refused the request");
  return AuthError(name.toLower().replace('_', '-'), detail);
}

class Auth final : public QObject, public FirebaseAuth, public std::enable_shared_from_this<Auth> {
  Q_OBJECT

 public:
  Auth(AuthSettings settings, std::unique_ptr<shared_preferences::CredentialStore> credentials)
      : settings_(std::move(settings)), credentials_(std::move(credentials)) {
    // A request waiting when the application ends keeps this object, and so its network client,
    // alive; the client's thread must not run on while the process exits. The application owns
    // the client (when both are on one thread) and deletes it when it is destroyed first.
    QCoreApplication* const application = QCoreApplication::instance();
    network_ = new QNetworkAccessManager(
        application && application->thread() == thread() ? application : nullptr);
  }
  ~Auth() override { delete network_.data(); }

  QCoro::Task<std::optional<User>> currentUser() override {
    auto self = shared_from_this();
    co_await restore();
    if (!session_) co_return std::nullopt;
    // A copy: co_return moves from what it is given, and the session keeps its user.
    co_return User(session_->user);
  }

  QCoro::Task<User> signInAnonymously() override {
    auto self = shared_from_this();
    co_await restore();
    co_await acquire();
    Hold hold(this);
    const QJsonObject answer = co_await post(signUpUrl(), signUpBody(), jsonType());
    const Session session = sessionOfSignUp(answer);
    session_ = session;
    co_await persist();
    co_return session.user;
  }

  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) override {
    auto self = shared_from_this();
    co_await restore();
    co_await acquire();
    Hold hold(this);
    if (!session_) co_return std::nullopt;
    const bool fresh = !session_->idToken.isEmpty() &&
                       session_->expiresAt > QDateTime::currentDateTimeUtc().addSecs(5 * 60);
    // Copies: co_return moves from what it is given, and the session keeps its token.
    if (fresh && !forceRefresh) co_return QString(session_->idToken);
    QString failure;
    try {
      co_await refresh();
    } catch (const AuthError& error) {
      if (!meansSignedOut(error.code())) throw;
      failure = error.code();
    }
    if (!failure.isEmpty()) {
      // The service no longer knows this user: it is signed out, here as on the server.
      co_await forget();
      throw AuthError(failure, QStringLiteral("the signed-in user is no longer valid; sign in again"));
    }
    co_return QString(session_->idToken);
  }

 signals:
  void settled();

 private:
  struct Session {
    User user;
    QString idToken;
    QString refreshToken;
    QDateTime expiresAt;
  };

  // One sign-in, refresh or restore at a time; the others wait for it.
  class Hold {
   public:
    explicit Hold(Auth* auth) : auth_(auth) {}
    ~Hold() { auth_->release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    Auth* auth_;
  };

  QCoro::Task<> acquire() {
    while (busy_) co_await qCoro(this, &Auth::settled);
    busy_ = true;
  }

  void release() {
    busy_ = false;
    QMetaObject::invokeMethod(this, &Auth::settled, Qt::QueuedConnection);
  }

  QString apiKey() const {
    const std::optional<QString> key = settings_.apiKey ? settings_.apiKey() : std::nullopt;
    if (!key) throw AuthError(QStringLiteral("no-app"), QStringLiteral("Firebase is not initialised"));
    if (key->isEmpty())
      throw AuthError(QStringLiteral("invalid-api-key"), QStringLiteral("no Firebase API key is configured"));
    return *key;
  }

  QUrl signUpUrl() const {
    QUrl url = settings_.endpoints.signUp;
    url.setQuery(QUrlQuery{{QStringLiteral("key"), apiKey()}});
    return url;
  }

  QUrl refreshUrl() const {
    QUrl url = settings_.endpoints.refreshToken;
    url.setQuery(QUrlQuery{{QStringLiteral("key"), apiKey()}});
    return url;
  }

  static QByteArray jsonType() { return QByteArrayLiteral("application/json"); }
  static QByteArray formType() { return QByteArrayLiteral("application/x-www-form-urlencoded"); }

  static QByteArray signUpBody() {
    return QJsonDocument(QJsonObject{{"returnSecureToken", true}}).toJson(QJsonDocument::Compact);
  }

  static QDateTime expiry(const QJsonValue& expiresIn) {
    qint64 seconds = -1;
    if (expiresIn.isString()) {
      bool ok = false;
      seconds = expiresIn.toString().toLongLong(&ok);
      if (!ok) seconds = -1;
    } else if (expiresIn.isDouble()) {
      seconds = static_cast<qint64>(expiresIn.toDouble());
    }
    if (seconds <= 0) return {};
    return QDateTime::currentDateTimeUtc().addSecs(seconds);
  }

  static Session sessionOfSignUp(const QJsonObject& answer) {
    Session session;
    session.user.uid = answer.value("localId").toString();
    session.idToken = answer.value("idToken").toString();
    session.refreshToken = answer.value("refreshToken").toString();
    session.expiresAt = expiry(answer.value("expiresIn"));
    if (session.user.uid.isEmpty() || session.idToken.isEmpty() || session.refreshToken.isEmpty() ||
        !session.expiresAt.isValid())
      throw AuthError(QStringLiteral("internal-error"),
                      QStringLiteral("the sign-in answer lacks the user or its tokens"));
    return session;
  }

  QByteArray refreshBody() const {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"),
                      QString::fromLatin1(QUrl::toPercentEncoding(session_->refreshToken)));
    return form.query(QUrl::FullyEncoded).toLatin1();
  }

  // Applies a token answer to the session; true when the refresh token changed.
  bool takeTokens(const QJsonObject& answer) {
    const QString idToken = answer.value("id_token").toString();
    const QString refreshToken = answer.value("refresh_token").toString();
    const QDateTime expiresAt = expiry(answer.value("expires_in"));
    if (idToken.isEmpty() || !expiresAt.isValid())
      throw AuthError(QStringLiteral("internal-error"), QStringLiteral("the token answer lacks the id token"));
    if (!session_) return false;
    session_->idToken = idToken;
    session_->expiresAt = expiresAt;
    if (refreshToken.isEmpty() || refreshToken == session_->refreshToken) return false;
    session_->refreshToken = refreshToken;
    return true;
  }

  static std::optional<Session> sessionOfRecord(const QString& stored) {
    const QJsonObject record = QJsonDocument::fromJson(stored.toUtf8()).object();
    Session session;
    session.user.uid = record.value("uid").toString();
    session.refreshToken = record.value("refreshToken").toString();
    if (session.user.uid.isEmpty() || session.refreshToken.isEmpty()) return std::nullopt;
    return session;
  }

  QString record() const {
    const QJsonObject record{{"uid", session_->user.uid}, {"refreshToken", session_->refreshToken}};
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
  }

  QString credentialKey() const {
    const std::optional<QString> key = settings_.apiKey ? settings_.apiKey() : std::nullopt;
    return "firebase:authUser:" + key.value_or(QString()) + ":[DEFAULT]";
  }

  // The user of the last run, if any. A user the service rejects is forgotten; one that cannot be
  // checked now (no network) is kept.
  QCoro::Task<> restore() {
    if (restored_) co_return;
    co_await acquire();
    Hold hold(this);
    if (restored_) co_return;
    restored_ = true;
    const std::optional<QString> stored = co_await credentials_->read(credentialKey());
    if (!stored) co_return;
    const std::optional<Session> session = sessionOfRecord(*stored);
    if (!session) {
      co_await forget();
      co_return;
    }
    session_ = *session;
    QString rejected;
    try {
      co_await refresh();
    } catch (const AuthError& error) {
      if (meansSignedOut(error.code()))
        rejected = error.code();
      else
        qCInfo(lcFirebaseAuth).noquote() << "🔑 the Firebase user of the last run is kept unchecked:" << error.code();
    }
    if (!rejected.isEmpty()) {
      qCInfo(lcFirebaseAuth).noquote() << "🔑 the Firebase user of the last run is no longer valid:" << rejected;
      co_await forget();
    }
  }

  // Renews the id token of the current session; the service may hand out a new refresh token.
  QCoro::Task<> refresh() {
    const QJsonObject answer = co_await post(refreshUrl(), refreshBody(), formType());
    if (takeTokens(answer)) co_await persist();
  }

  QCoro::Task<> persist() {
    if (!session_) co_return;
    co_await credentials_->write(credentialKey(), record());
  }

  QCoro::Task<> forget() {
    session_.reset();
    co_await credentials_->remove(credentialKey());
  }

  // One POST with a total deadline and a cap on the answer's size. Returns the answer's JSON
  // object; a refusal of the service becomes an AuthError with its code.
  QCoro::Task<QJsonObject> post(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network_->post(request, body), [](QNetworkReply* r) {
          r->disconnect();
          r->deleteLater();
        });
    bool timedOut = false;
    bool tooLarge = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
      timedOut = true;
      r->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&tooLarge, r = reply.get(), limit = settings_.maxAnswerBytes] {
                       if (r->bytesAvailable() > limit) {
                         tooLarge = true;
                         r->abort();
                       }
                     });
    deadline.start(settings_.requestTimeoutMs);
    co_await qCoro(reply.get()).waitForFinished();
    deadline.stop();

    co_return answerOf(*reply, timedOut, tooLarge);
  }

  static QJsonObject answerOf(QNetworkReply& reply, bool timedOut, bool tooLarge) {
    if (timedOut)
      throw AuthError(QStringLiteral("network-request-failed"),
                      QStringLiteral("the authentication service did not answer in time"));
    if (tooLarge)
      throw AuthError(QStringLiteral("internal-error"),
                      QStringLiteral("the authentication service's answer is too large"));
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply.readAll();
    if (status == 0 || (reply.error() != QNetworkReply::NoError && status < 400)) {
      // No answer, or one cut short. The error text names the address, which holds the API key.
      throw AuthError(QStringLiteral("network-request-failed"),
                      QStringLiteral("the authentication service cannot be reached (network error %1)")
                          .arg(static_cast<int>(reply.error())));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (status >= 400) {
      const QJsonValue message = document.object().value("error").toObject().value("message");
      throw serviceError(message.isString() ? message.toString() : QString(), status);
    }
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
      throw AuthError(QStringLiteral("internal-error"),
                      QStringLiteral("the authentication service's answer is not valid JSON"));
    return document.object();
  }

  AuthSettings settings_;
  std::unique_ptr<shared_preferences::CredentialStore> credentials_;
  QPointer<QNetworkAccessManager> network_;
  std::optional<Session> session_;
  bool restored_ = false;
  bool busy_ = false;
};

}  // namespace

std::shared_ptr<FirebaseAuth> makeFirebaseAuth(
    AuthSettings settings, std::unique_ptr<shared_preferences::CredentialStore> credentials) {
  return std::make_shared<Auth>(std::move(settings), std::move(credentials));
}

}  // namespace firebase_auth

void plugins::registerFirebaseAuth(engine::PluginRegistrar* registrar) {
  firebase_auth::AuthSettings settings;
  settings.apiKey = []() -> std::optional<QString> {
    const auto options = firebase_core::defaultAppOptions();
    if (!options) return std::nullopt;
    return options->apiKey;
  };
  // The same short time-out as the session secrets: a credential store that does not answer
  // must not hold up the chat; the user then lives in memory for this run. Its key names hold
  // the web API key, so the store's log lines leave them out.
  registrar->publish(firebase_auth::makeFirebaseAuth(
      std::move(settings), shared_preferences::makeKeychainStore(QStringLiteral("tamrel-firebase"), 2000,
                                                                 shared_preferences::KeyNames::Hidden)));
}

#include "firebase_auth_plugin.moc"
