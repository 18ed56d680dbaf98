#pragma once

// The application's preferences: texts per key, persistent per operating-system user. The session
// tokens (SessionKeys::tokens) are kept in the operating system's credential
// store and read into memory when the store is opened, so every read is synchronous.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class SharedPref {
 public:
  SharedPref() = delete;

  // Opens the store once; a later call does nothing.
  static QCoro::Task<> init();
  // The stored text; none before init or for a missing key.
  static std::optional<QString> getString(const QString& key);
  // Opens the store when needed, then stores the value.
  static QCoro::Task<> setString(const QString& key, const QString& value);
  // Removes the session token of the last sign-in.
  static QCoro::Task<> deleteString();
  // Removes a key (a new sign-in forgets the previous student's identity this way).
  static QCoro::Task<> remove(const QString& key);

  static bool isSecretKey(const QString& key);
  // Forgets the opened store (tests).
  static void resetForTesting();

 private:
  static QCoro::Task<> ensure();
};
