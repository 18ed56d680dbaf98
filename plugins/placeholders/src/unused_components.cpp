// Components that the host registers in their place in the registration order but that the
// application never calls: the embedded web view, runtime permissions and system volume. Each is
// published as an empty component.

#include <engine/engine.h>
#include <plugins/registrations.h>

#include <memory>

namespace {

class WebView final : public engine::Component {};
class Permissions final : public engine::Component {};
class SystemVolume final : public engine::Component {};

}  // namespace

void plugins::registerWebView(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<WebView>());
}

void plugins::registerPermissions(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<Permissions>());
}

void plugins::registerSystemVolume(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<SystemVolume>());
}
