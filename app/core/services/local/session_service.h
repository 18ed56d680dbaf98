#pragma once

// The student's session: the session globals and every store key that holds a part of the
// session, with the rules for reading, writing and clearing them. Every key is spelled here and
// nowhere else; every write of a session global goes through this service.

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <optional>

// The session globals: the current token (read only by ApiService for the bearer header), the
// signed-in student's id and display name. They live for the process.
extern QString currentToken;
extern std::optional<qint64> currentStudentId;
extern std::optional<QString> currentStudentName;

namespace SessionKeys {
inline const QString authToken = QStringLiteral("auth_token");      // the token of the last sign-in
inline const QString accessToken = QStringLiteral("access_token");  // the token as sign-in resolved it
inline const QString token = QStringLiteral("token");               // an older session token
inline const QString userId = QStringLiteral("user_id");
inline const QString studentId = QStringLiteral("studentId");
inline const QString studentName = QStringLiteral("student_name");
inline const QString fullName = QStringLiteral("full_name");
inline const QString name = QStringLiteral("name");
inline const QString phoneNumber = QStringLiteral("phone_number");  // the number the service holds
inline const QString phone = QStringLiteral("phone");               // the number signed in with
// The keys that hold a session token: kept in the credential store, never in the preferences file.
inline const std::array<QString, 3> tokens = {authToken, accessToken, token};
}  // namespace SessionKeys

class SessionService {
 public:
  SessionService() = delete;

  // What a sign-in answer established, as the account request resolved it.
  struct SignInAnswer {
    QString token;
    std::optional<qint64> userId;
    QString name;         // trimmed full name, or "طالب"
    QString phoneNumber;  // the answer's telephone number, "" when absent
  };

  // Start-up, once the store is open: the student id from "studentId" (none when absent or not an
  // integer) and the token from "token" ("" when absent).
  static void restore();
  // Start-up, later: a non-empty "auth_token" becomes the session token, as stored.
  static void adoptStoredAuthToken();

  // Splash routing: the stored "auth_token" ("" when absent), the stored "user_id" (trimmed,
  // 0 when absent or not an integer), and a student's onboarding stage ("none" when absent).
  static QString storedAuthToken();
  static qint64 storedUserId();
  static QString storedStage(qint64 studentId);
  // The student's name as sign-in stored it: the first of "student_name", "full_name" and "name"
  // that is not blank, trimmed; none when all are.
  static std::optional<QString> storedStudentName();

  // True for a text that may stand as a bearer token: one or more of the characters a bearer
  // token is made of (letters, digits, -._~+/, then optional trailing "="). Everything else (an
  // empty text, blanks, line breaks, non-ASCII) is refused where a token is read from an answer.
  static bool isBearerToken(const QString& text);

  // The account request's part of a sign-in: the token becomes the session token; the previous
  // student's identity is forgotten (globals and keys); then the new token, id, names and
  // telephone number are stored and the globals set. A positive id becomes currentStudentId; any
  // id is stored under "user_id".
  static QCoro::Task<> saveSignInAnswer(SignInAnswer answer);
  // The sign-in screen's part: the session token again (also under "auth_token"), the telephone
  // number, and for an id of 1 or more the id under "user_id" and "studentId" and the onboarding
  // stage ("none" for a new student, else "done").
  static QCoro::Task<> completeSignIn(QString token, QString phone, std::optional<qint64> userId,
                                      bool isNew);
  // The onboarding stage of a student.
  static QCoro::Task<> setStage(qint64 studentId, QString stage);

  // Sign-out: the session token is cleared in memory first, whatever the store does next; then
  // every stored copy of it is removed. The student's id, name and stage stay. A store that fails
  // is logged; sign-out itself never fails.
  static QCoro::Task<> signOut();

  // The student the teacher chat is opened for: currentStudentId when it is set and not 0, else
  // the stored "user_id" as a decimal integer, or where that is absent or does not parse, the
  // stored "studentId"; none when that gives nothing or 0.
  static std::optional<qint64> chatStudentId();
  // The name the chat is opened with: the first of the stored "student_name", "full_name" and
  // "name" that is present (trimmed, even when that leaves it empty); when that is empty,
  // currentStudentName trimmed; when that is empty too, "طالب".
  static QString chatStudentName();
};
