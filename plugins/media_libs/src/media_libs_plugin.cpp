#include <media_libs/media_libs.h>
#include <media_libs/mpv_api.h>
#include <plugins/registrations.h>
#include <tamrel/build_settings.h>

#include <QLibrary>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace media_libs {
namespace {

// The one copy of the library in the process, loaded at most once and never unloaded: players
// keep calling into it until the process ends. Start-up loads it on a worker thread while the UI
// thread may already ask for it (a player made early waits for that load to end).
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
    library_.setFileName(tamrel::mpvLibrary());
    library_.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library_.load()) {
      throw MediaLibraryMissing(QString("a required media library is missing: %1 (%2)")
                                    .arg(tamrel::mpvLibrary(), library_.errorString())
                                    .toStdString());
    }
    MpvApi api;
    QStringList missing;
#define TAMREL_MPV_RESOLVE(member, symbol)                                          \
  api.member = reinterpret_cast<decltype(api.member)>(library_.resolve(#symbol));   \
  if (!api.member) missing.append(QStringLiteral(#symbol));
    TAMREL_MPV_FUNCTIONS(TAMREL_MPV_RESOLVE)
#undef TAMREL_MPV_RESOLVE
    if (!missing.isEmpty()) {
      throw MediaLibraryMissing(QString("the media library %1 lacks %2")
                                    .arg(library_.fileName(), missing.join(", "))
                                    .toStdString());
    }
    // Within one major version the client interface only grows.
    const unsigned long version = api.clientApiVersion();
    if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
      throw MediaLibraryMissing(QString("the media library %1 has client interface %2.%3, not %4.x")
                                    .arg(library_.fileName())
                                    .arg(version >> 16)
                                    .arg(version & 0xffff)
                                    .arg(MPV_CLIENT_API_VERSION >> 16)
                                    .toStdString());
    }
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

class QtMediaLibraries final : public MediaLibraries {
 public:
  void ensureInitialized() override { MpvLibrary::instance().load(); }
  bool isInitialized() const override { return MpvLibrary::instance().isLoaded(); }
};

}  // namespace

const MpvApi& mpvApi() { return MpvLibrary::instance().load(); }

}  // namespace media_libs

void plugins::registerMediaLibs(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<media_libs::QtMediaLibraries>());
}
