/*
 * Publishes a component that asks Qt for the primary screen's usable area afresh on each call.
 */
#include <plugins/registrations.h>
#include <screen_info/screen_info.h>

#include <QGuiApplication>
#include <QScreen>

namespace screen_info {
namespace {

class QtScreenInfo final : public ScreenInfo {
 public:
  QRect primaryAvailableGeometry() const override {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the result is a null rectangle, with width and height 0.
    return screen ? screen->availableGeometry() : QRect();
  }
};

}  // namespace
}  // namespace screen_info

void plugins::registerScreenInfo(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<screen_info::QtScreenInfo>());
}
