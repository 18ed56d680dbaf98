// Components whose native halves come with the features that use them (URL launching). Until then
// each is published as an empty component in its place in the registration order.

#include <engine/engine.h>
#include <plugins/registrations.h>

#include <memory>

namespace {

template <int Tag>
class Pending final : public engine::Component {};

}  // namespace

void plugins::registerUrlLauncher(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<Pending<5>>());
}
