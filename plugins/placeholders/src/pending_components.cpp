// Components whose native halves come with the features that use them (the chat's Firestore and
// Firebase Authentication bridges and URL launching). Until then each is published as an empty
// component in its place in the registration order.

#include <engine/engine.h>
#include <plugins/registrations.h>

#include <memory>

namespace {

template <int Tag>
class Pending final : public engine::Component {};

}  // namespace

void plugins::registerFirestore(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<Pending<1>>());
}

void plugins::registerFirebaseAuth(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<Pending<3>>());
}

void plugins::registerUrlLauncher(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<Pending<5>>());
}
