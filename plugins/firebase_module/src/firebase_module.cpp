// The Firebase components (Cloud Firestore over gRPC, Firebase Authentication) as a module of
// their own, so that the host program maps gRPC, protobuf and abseil only when the chat first
// uses them. The host's stand-ins call this module's registration function.

#include "component_module.h"

#include <plugins/registrations.h>

#include <QtGlobal>

#include <string_view>
#include <type_traits>

extern "C" Q_DECL_EXPORT bool tamrel_register_component(const char* name,
                                                         engine::PluginRegistrar* registrar) {
  const std::string_view component(name);
  if (component == plugins::kFirestore) {
    plugins::registerFirestore(registrar);
    return true;
  }
  if (component == plugins::kFirebaseAuth) {
    plugins::registerFirebaseAuth(registrar);
    return true;
  }
  return false;
}

static_assert(std::is_same_v<decltype(&tamrel_register_component),
                             plugins::ComponentModule::RegisterFunction>);
