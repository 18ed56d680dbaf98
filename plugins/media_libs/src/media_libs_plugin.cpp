#include <media_libs/media_libs.h>
#include <plugins/registrations.h>
#include <tamrel/build_settings.h>

#include <QLibrary>

namespace media_libs {
namespace {

class QtMediaLibraries final : public MediaLibraries {
 public:
  void ensureInitialized() override {
    if (library_.isLoaded()) return;
    // The library ships beside the program or comes from the system's library folders.
    library_.setFileName(tamrel::mpvLibrary());
    library_.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library_.load()) {
      throw MediaLibraryMissing(
          QString("a required media library is missing: %1 (%2)")
              .arg(tamrel::mpvLibrary(), library_.errorString())
              .toStdString());
    }
  }
  bool isInitialized() const override { return library_.isLoaded(); }

 private:
  QLibrary library_;
};

}  // namespace
}  // namespace media_libs

void plugins::registerMediaLibs(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<media_libs::QtMediaLibraries>());
}
