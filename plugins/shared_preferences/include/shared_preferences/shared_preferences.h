#pragma once

// The stores behind the application's preferences: a persistent key-value store of texts per
// operating-system user, and the operating system's credential store for secrets.

#include <engine/engine.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace shared_preferences {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // Opens the store; throws StoreError when it cannot be read.
  virtual QCoro::Task<> open() = 0;
  virtual bool isOpen() const = 0;
  // The stored text; none for a missing key or before open().
  virtual std::optional<QString> get(const QString& key) const = 0;
  // Store and remove write through to disk; they throw StoreError when that fails.
  virtual QCoro::Task<> set(const QString& key, const QString& value) = 0;
  virtual QCoro::Task<> remove(const QString& key) = 0;
};

// Secrets never touch the key-value store. Every call has its own short time-out; when no
// credential store answers, secrets live in memory for the rest of the run.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
  virtual QCoro::Task<> write(const QString& key, const QString& value) = 0;
  virtual QCoro::Task<> remove(const QString& key) = 0;
  // False once the store fell back to memory.
  virtual bool isPersistent() const = 0;
};

class Preferences : public engine::Component {
 public:
  virtual KeyValueStore& values() = 0;
  virtual CredentialStore& secrets() = 0;
};

// The key-value store in an INI file at `path`.
std::unique_ptr<KeyValueStore> makeIniStore(const QString& path);
// The default file of the current operating-system user.
QString defaultStorePath();
// Whether the store's log lines name the key of a secret. A store whose key names hold something
// that must not be logged (Firebase's name the web API key) names only its service.
enum class KeyNames { Logged, Hidden };
// The operating system's credential store under `service`; each call gives up after `timeoutMs`.
std::unique_ptr<CredentialStore> makeKeychainStore(const QString& service, int timeoutMs,
                                                   KeyNames keyNames = KeyNames::Logged);
// Secrets in memory only (tests, and the fallback).
std::unique_ptr<CredentialStore> makeMemoryCredentialStore();
// Preferences over the two stores.
std::shared_ptr<Preferences> makePreferences(std::unique_ptr<KeyValueStore> values,
                                             std::unique_ptr<CredentialStore> secrets);

}  // namespace shared_preferences
