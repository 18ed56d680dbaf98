#pragma once

// The answer of the sign-in request ("StudentLogin"): the envelope and the student's session.

#include <QJsonObject>
#include <QString>

#include <optional>

class LoginModel {
 public:
  // The signed-in student. Every field is optional.
  class Payload {
   public:
    std::optional<QString> fullName;     // "FullName"
    std::optional<qint64> userId;        // "UserId"
    std::optional<QString> phoneNumber;  // "PhoneNumber"
    std::optional<QString> accessToken;  // "AccessToken"
    std::optional<bool> isNew;           // "IsNew": true on the student's first sign-in

    // Strict: a value of another JSON type throws AppError naming the key; absent or null gives
    // none. "UserId" must be a whole number.
    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
  };

  std::optional<bool> status;            // "status"
  std::optional<QString> resultmessage;  // "resultmessage"
  std::optional<Payload> payload;        // "payload"

  // Not part of the answer's JSON: the session token the sign-in request resolved (the payload's
  // "AccessToken" when present, else the answer's top-level "token"). Set by AuthRepo::logIn.
  QString resolvedToken;

  // Strict, as Payload::fromJson.
  static LoginModel fromJson(const QJsonObject& json);
  // The same keys back; "payload" only when there is one.
  QJsonObject toJson() const;
};
