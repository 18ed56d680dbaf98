#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

#include <chrono>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcPreferences, "tamrel.preferences")

namespace shared_preferences {
namespace {

class IniStore final : public KeyValueStore {
 public:
  explicit IniStore(QString path) : path_(std::move(path)) {}

  QCoro::Task<> open() override {
    if (settings_) co_return;
    keepPrivate();
    auto settings = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
      throw StoreError(("cannot read the preferences file " + path_).toStdString());
    settings_ = std::move(settings);
  }

  bool isOpen() const override { return settings_ != nullptr; }

  std::optional<QString> get(const QString& key) const override {
    if (!settings_ || !settings_->contains(key)) return std::nullopt;
    return settings_->value(key).toString();
  }

  QCoro::Task<> set(const QString& key, const QString& value) override {
    co_await open();
    settings_->setValue(key, value);
    sync();
  }

  QCoro::Task<> remove(const QString& key) override {
    co_await open();
    if (!settings_->contains(key)) co_return;
    settings_->remove(key);
    sync();
  }

 private:
  // The file holds the student's telephone number and name: it is created readable and writable
  // by its owner only, and an older file is brought to that. The store writes by replacing the
  // file with a new one, which keeps the permissions of the file it replaces.
  void keepPrivate() {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(path_);
    if (!file.exists() && !file.open(QIODevice::WriteOnly)) return;  // QSettings reports it
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }

  void sync() {
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
      throw StoreError(("cannot write the preferences file " + path_).toStdString());
  }

  QString path_;
  std::unique_ptr<QSettings> settings_;
};

class MemoryCredentialStore final : public CredentialStore {
 public:
  QCoro::Task<std::optional<QString>> read(const QString& key) override {
    if (!values_.contains(key)) co_return std::nullopt;
    co_return values_.value(key);
  }
  QCoro::Task<> write(const QString& key, const QString& value) override {
    values_.insert(key, value);
    co_return;
  }
  QCoro::Task<> remove(const QString& key) override {
    values_.remove(key);
    co_return;
  }
  bool isPersistent() const override { return false; }

 private:
  QMap<QString, QString> values_;
};

class KeychainStore final : public CredentialStore {
 public:
  KeychainStore(QString service, int timeoutMs, KeyNames keyNames)
      : service_(std::move(service)), timeout_(timeoutMs), keyNames_(keyNames) {}

  QCoro::Task<std::optional<QString>> read(const QString& key) override {
    if (persistent_) {
      auto* job = new QKeychain::ReadPasswordJob(service_);
      job->setKey(key);
      const auto outcome = co_await run(job);
      if (outcome == Outcome::Done) co_return job->textData();
      if (outcome == Outcome::NotFound) co_return std::nullopt;
    }
    co_return co_await memory_.read(key);
  }

  QCoro::Task<> write(const QString& key, const QString& value) override {
    // The memory copy always follows, so a fallback during the run keeps what was written.
    co_await memory_.write(key, value);
    if (!persistent_) co_return;
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    if (co_await run(job) == Outcome::TimedOut) {
      // The write may still land once the store answers. From now on the secret is said to live
      // in memory only, so whatever lands is removed right after it.
      removeLater(key);
    }
  }

  QCoro::Task<> remove(const QString& key) override {
    co_await memory_.remove(key);
    if (!persistent_) {
      // A copy may sit in the store from an earlier run or from a write that answered late:
      // removing a secret removes those too, whenever the store gets to it.
      removeLater(key);
      co_return;
    }
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    if (co_await run(job) == Outcome::TimedOut) removeLater(key);
  }

  bool isPersistent() const override { return persistent_; }

 private:
  enum class Outcome { Done, NotFound, Failed, TimedOut };

  QCoro::Task<Outcome> run(QKeychain::Job* job) {
    job->setAutoDelete(true);
    job->start();
    const auto finished =
        co_await qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(timeout_));
    if (!finished) {
      fallBack("the credential store did not answer in time");
      co_return Outcome::TimedOut;
    }
    switch (job->error()) {
      case QKeychain::NoError:
        co_return Outcome::Done;
      case QKeychain::EntryNotFound:
        co_return Outcome::NotFound;
      default:
        fallBack("the credential store failed: " + job->errorString());
        co_return Outcome::Failed;
    }
  }

  // Queues a removal of the key in the credential store without waiting for it. The store runs
  // its requests one after the other, so this comes after any request still pending there.
  void removeLater(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    job->setAutoDelete(true);
    const QString shown = keyNames_ == KeyNames::Logged ? key : "a secret of " + service_;
    QObject::connect(job, &QKeychain::Job::finished, [shown](QKeychain::Job* done) {
      if (done->error() != QKeychain::NoError && done->error() != QKeychain::EntryNotFound)
        qCWarning(lcPreferences).noquote() << "🔐 could not remove" << shown
                             << "from the credential store:" << done->errorString();
    });
    job->start();
  }

  void fallBack(const QString& reason) {
    if (!persistent_) return;
    persistent_ = false;
    qCWarning(lcPreferences).noquote() << "🔐" << reason
                         << "- session secrets are kept in memory for this run only";
  }

  QString service_;
  int timeout_;
  KeyNames keyNames_;
  bool persistent_ = true;
  MemoryCredentialStore memory_;
};

class DefaultPreferences final : public Preferences {
 public:
  DefaultPreferences(std::unique_ptr<KeyValueStore> values,
                     std::unique_ptr<CredentialStore> secrets)
      : values_(std::move(values)), secrets_(std::move(secrets)) {}
  KeyValueStore& values() override { return *values_; }
  CredentialStore& secrets() override { return *secrets_; }

 private:
  std::unique_ptr<KeyValueStore> values_;
  std::unique_ptr<CredentialStore> secrets_;
};

}  // namespace

std::unique_ptr<KeyValueStore> makeIniStore(const QString& path) {
  return std::make_unique<IniStore>(path);
}

QString defaultStorePath() {
  const QByteArray overridden = qgetenv("TAMREL_STORE_PATH");
  if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/tamrel/preferences.ini";
}

std::unique_ptr<CredentialStore> makeKeychainStore(const QString& service, int timeoutMs,
                                                   KeyNames keyNames) {
  return std::make_unique<KeychainStore>(service, timeoutMs, keyNames);
}

std::unique_ptr<CredentialStore> makeMemoryCredentialStore() {
  return std::make_unique<MemoryCredentialStore>();
}

std::shared_ptr<Preferences> makePreferences(std::unique_ptr<KeyValueStore> values,
                                             std::unique_ptr<CredentialStore> secrets) {
  return std::make_shared<DefaultPreferences>(std::move(values), std::move(secrets));
}

}  // namespace shared_preferences

void plugins::registerSharedPreferences(engine::PluginRegistrar* registrar) {
  using namespace shared_preferences;
  // A missing session bus can leave a credential request waiting behind a keyring prompt; two
  // seconds is long enough for a working store and short enough not to stall start-up.
  registrar->publish(makePreferences(makeIniStore(defaultStorePath()),
                                     makeKeychainStore(QStringLiteral("tamrel"), 2000)));
}
