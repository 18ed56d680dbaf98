#include <media_libs/media_libs.h>
#include <media_libs/mpv_api.h>
#include <plugins/registrations.h>
#include <tamrel/build_settings.h>

#include "mpv_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

#include <atomic>
#include <mutex>

namespace media_libs {
namespace {

// The one copy of the library in the process, loaded at most once and never unloaded: players
// keep calling into it until the process ends. The first player loads it (start-up too, on a
// worker thread, where there is no check program); a player made meanwhile waits for that load.
class MpvLibrary {
 public:
  static MpvLibrary& instance() {
    static MpvLibrary library;
    return library;
  }

  const MpvApi& load() {
    if (loaded_.load(std::memory_order_acquire)) return api_;
    const std::lock_guard lock(mutex_);
    if (loaded_.load(std::memory_order_relaxed)) return api_;
    MpvApi api;
    const QString error = loadMpvLibrary(library_, tamrel::mpvLibrary(), api);
    if (!error.isEmpty()) throw MediaLibraryMissing(error.toStdString());
    api_ = api;
    loaded_.store(true, std::memory_order_release);
    return api_;
  }

  bool isLoaded() const { return loaded_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  QLibrary library_;
  MpvApi api_;
  std::atomic<bool> loaded_{false};
};

// The program beside this one that checks the library in a process of its own; empty when there
// is none.
QString checkProgram() {
#ifdef Q_OS_WIN
  const QString name = QStringLiteral("tamrel_media_check.exe");
#else
  const QString name = QStringLiteral("tamrel_media_check");
#endif
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
  return QFileInfo(path).isExecutable() ? path : QString();
}

// Start-up's check that the library can be used. Where the check program stands beside this one,
// the library is loaded, resolved and version-checked there, and this process maps it (and the
// many libraries it needs) only when the first player is made; elsewhere it is loaded here.
class QtMediaLibraries final : public MediaLibraries {
 public:
  void ensureInitialized() override {
    if (checked_.load(std::memory_order_acquire) || MpvLibrary::instance().isLoaded()) return;
    const std::lock_guard lock(mutex_);
    if (checked_.load(std::memory_order_relaxed)) return;
    const QString checker = checkProgram();
    QProcess check;
    if (!checker.isEmpty()) {
      check.start(checker, {tamrel::mpvLibrary()});
    }
    if (checker.isEmpty() || !check.waitForStarted()) {
      MpvLibrary::instance().load();
      return;
    }
    const bool ended = check.waitForFinished(30000);
    if (!ended) {
      check.kill();
      check.waitForFinished();
    }
    if (!ended || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0) {
      QString reason = QString::fromUtf8(check.readAllStandardError()).trimmed();
      if (reason.isEmpty())
        reason = QStringLiteral("a required media library is missing: %1 (its check failed)")
                     .arg(tamrel::mpvLibrary());
      throw MediaLibraryMissing(reason.toStdString());
    }
    checked_.store(true, std::memory_order_release);
  }
  bool isInitialized() const override {
    return checked_.load(std::memory_order_acquire) || MpvLibrary::instance().isLoaded();
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> checked_{false};
};

}  // namespace

const MpvApi& mpvApi() { return MpvLibrary::instance().load(); }

}  // namespace media_libs

void plugins::registerMediaLibs(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<media_libs::QtMediaLibraries>());
}
