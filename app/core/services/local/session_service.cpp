/*
 * Moves the session between the in-memory globals and the keys in SharedPref. At start-up, restore
 * runs once the store is open, and adoptStoredAuthToken may then replace the token it set. A
 * sign-in goes through saveSignInAnswer and then completeSignIn; signOut drops the tokens but
 * keeps the identity. Wherever a coroutine here changes the token, the global changes before the
 * store is awaited, so requests started meanwhile already use the new state.
 */
#include "session_service.h"

#include "core/utils/logging.h"

#include "core/services/local/shared_pref.h"
#include "core/utils/onboarding_stage.h"

#include <QRegularExpression>

#include <exception>

QString currentToken;
std::optional<qint64> currentStudentId;
std::optional<QString> currentStudentName;

void SessionService::restore() {
  bool ok = false;
  // An absent key becomes an empty text, which fails to parse and so gives no id rather than 0.
  const qint64 id =
      SharedPref::getString(SessionKeys::studentId).value_or(QString()).toLongLong(&ok);
  currentStudentId = ok ? std::optional<qint64>(id) : std::nullopt;
  currentToken = SharedPref::getString(SessionKeys::token).value_or(QString());
}

void SessionService::adoptStoredAuthToken() {
  const QString authToken = storedAuthToken();
  // With nothing stored, the token that restore set stays in place.
  if (!authToken.isEmpty()) currentToken = authToken;
}

QString SessionService::storedAuthToken() {
  return SharedPref::getString(SessionKeys::authToken).value_or(QString());
}

qint64 SessionService::storedUserId() {
  bool ok = false;
  const qint64 id =
      SharedPref::getString(SessionKeys::userId).value_or(QString()).trimmed().toLongLong(&ok);
  return ok ? id : 0;
}

QString SessionService::storedStage(qint64 studentId) {
  return SharedPref::getString(kStageKey(studentId)).value_or(OnboardingStage::none);
}

// A blank entry is passed over here, while chatStudentName stops at the first key present. With
// "student_name" blank and "full_name" "Sara", this gives "Sara".
std::optional<QString> SessionService::storedStudentName() {
  for (const QString& key : {SessionKeys::studentName, SessionKeys::fullName, SessionKeys::name}) {
    const QString name = SharedPref::getString(key).value_or(QString()).trimmed();
    if (!name.isEmpty()) return name;
  }
  return std::nullopt;
}

// At least one character must come before the padding, and "=" may stand only at the end: "ab=="
// matches, "==" and "a=b" don't.
bool SessionService::isBearerToken(const QString& text) {
  // The token68 form of an Authorization header's credentials.
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9\\-._~+/]+=*$"));
  return form.match(text).hasMatch();
}

QCoro::Task<> SessionService::saveSignInAnswer(SignInAnswer answer) {
  currentToken = answer.token;

  // A new sign-in first forgets the identity of the student signed in before, so nothing of theirs
  // carries over when this answer lacks a valid id or name.
  currentStudentId.reset();
  currentStudentName.reset();
  // Removal comes before any write, so if a later write throws, the previous student's id and
  // names are already gone.
  for (const QString& key : {SessionKeys::userId, SessionKeys::studentId, SessionKeys::studentName,
                             SessionKeys::fullName, SessionKeys::name})
    co_await SharedPref::remove(key);

  // An id of 0 leaves the global unset, yet "0" is still stored under "user_id" below;
  // chatStudentId reads that as none.
  if (answer.userId && *answer.userId > 0) currentStudentId = *answer.userId;
  co_await SharedPref::setString(SessionKeys::accessToken, answer.token);
  if (answer.userId) {
    const QString userId = QString::number(*answer.userId);
    co_await SharedPref::setString(SessionKeys::userId, userId);
  }
  co_await SharedPref::setString(SessionKeys::studentName, answer.name);
  co_await SharedPref::setString(SessionKeys::fullName, answer.name);
  co_await SharedPref::setString(SessionKeys::name, answer.name);
  co_await SharedPref::setString(SessionKeys::phoneNumber, answer.phoneNumber);
  currentStudentName = answer.name;
}

// Must run after saveSignInAnswer, whose clean-up would otherwise remove the "studentId" written
// here.
QCoro::Task<> SessionService::completeSignIn(QString token, QString phone,
                                             std::optional<qint64> userId, bool isNew) {
  currentToken = token;
  co_await SharedPref::setString(SessionKeys::authToken, token);
  co_await SharedPref::setString(SessionKeys::phone, phone);
  // Without a usable id there is no key for a stage, so only the token and phone are kept.
  if (!userId || *userId < 1) co_return;
  currentStudentId = *userId;
  const QString id = QString::number(*userId);
  co_await SharedPref::setString(SessionKeys::userId, id);
  co_await SharedPref::setString(SessionKeys::studentId, id);
  co_await setStage(*userId, isNew ? OnboardingStage::none : OnboardingStage::done);
}

QCoro::Task<> SessionService::setStage(qint64 studentId, QString stage) {
  co_await SharedPref::setString(kStageKey(studentId), stage);
}

QCoro::Task<> SessionService::signOut() {
  currentToken.clear();
  for (const QString& key : SessionKeys::tokens) {
    // The try sits inside the loop so that one key that can't be removed doesn't keep the others
    // in the store.
    try {
      co_await SharedPref::remove(key);
    } catch (const std::exception& error) {
      // The key name and the store's complaint only; never a value.
      qCWarning(lcSession).noquote() << "🔐 sign-out could not remove" << key << "from the store:"
                           << error.what();
    }
  }
}

std::optional<qint64> SessionService::chatStudentId() {
  if (currentStudentId && *currentStudentId != 0) return currentStudentId;
  std::optional<qint64> id;
  for (const QString& key : {SessionKeys::userId, SessionKeys::studentId}) {
    bool ok = false;
    const qint64 stored = SharedPref::getString(key).value_or(QString()).trimmed().toLongLong(&ok);
    // Parsing alone ends the search: a stored "user_id" of "0" stops here, "studentId" isn't
    // tried, and the result is none.
    if (ok) {
      id = stored;
      break;
    }
  }
  if (!id || *id == 0) return std::nullopt;
  return id;
}

QString SessionService::chatStudentName() {
  std::optional<QString> name;
  for (const QString& key : {SessionKeys::studentName, SessionKeys::fullName, SessionKeys::name}) {
    name = SharedPref::getString(key);
    if (name) break;
  }
  const QString stored = name.value_or(QString()).trimmed();
  if (!stored.isEmpty()) return stored;
  const QString current = currentStudentName.value_or(QString()).trimmed();
  return current.isEmpty() ? QStringLiteral("طالب") : current;
}
