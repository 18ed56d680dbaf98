/*
 * Sends each key to one of two back ends: session tokens to the credential store with a copy in
 * memory, other keys to the preferences values. Writes and removals open the store through ensure,
 * so they work before init, while getString reads only what is already open. For tokens the memory
 * copy changes first, so reads see the new state while the credential store is still being
 * updated.
 */
#include "shared_pref.h"

#include "session_service.h"

#include <engine/components.h>
#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QMap>

#include <array>
#include <memory>

namespace {

const auto& kSecretKeys = SessionKeys::tokens;

struct Store {
  std::shared_ptr<shared_preferences::Preferences> preferences;  // none until opened
  QMap<QString, QString> secrets;                                 // what the credential store holds
};

Store& store() {
  static Store instance;
  return instance;
}

}  // namespace

bool SharedPref::isSecretKey(const QString& key) {
  return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

QCoro::Task<> SharedPref::ensure() {
  if (store().preferences) co_return;
  auto preferences = engine::ComponentRegistry::instance().get<shared_preferences::Preferences>(
      plugins::kSharedPreferences);
  co_await preferences->values().open();
  // Collected locally, so a read that throws leaves the store unopened and the next call starts
  // afresh.
  QMap<QString, QString> secrets;
  for (const auto& key : kSecretKeys) {
    if (auto value = co_await preferences->secrets().read(key)) secrets.insert(key, *value);
  }
  // Without this second check, the slower call would overwrite secrets and lose a token set since
  // the first one finished.
  if (store().preferences) co_return;  // opened by a call that ran alongside this one
  store().secrets = std::move(secrets);
  store().preferences = std::move(preferences);
}

QCoro::Task<> SharedPref::init() { co_await ensure(); }

std::optional<QString> SharedPref::getString(const QString& key) {
  const Store& s = store();
  if (!s.preferences) return std::nullopt;
  if (isSecretKey(key)) {
    if (!s.secrets.contains(key)) return std::nullopt;
    return s.secrets.value(key);
  }
  return s.preferences->values().get(key);
}

QCoro::Task<> SharedPref::setString(const QString& key, const QString& value) {
  co_await ensure();
  // The copied shared_ptr keeps the preferences alive across the await, even if resetForTesting
  // clears the store meanwhile.
  auto preferences = store().preferences;
  if (isSecretKey(key)) {
    store().secrets.insert(key, value);
    co_await preferences->secrets().write(key, value);
  } else {
    co_await preferences->values().set(key, value);
  }
}

QCoro::Task<> SharedPref::deleteString() { co_await remove(SessionKeys::authToken); }

QCoro::Task<> SharedPref::remove(const QString& key) {
  co_await ensure();
  auto preferences = store().preferences;
  if (isSecretKey(key)) {
    store().secrets.remove(key);
    co_await preferences->secrets().remove(key);
  } else {
    co_await preferences->values().remove(key);
  }
}

void SharedPref::resetForTesting() { store() = Store(); }
