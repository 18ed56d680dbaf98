#include "plugin_registrant.h"

#include <engine/engine.h>
#include <plugins/registrations.h>

namespace {

struct Registration {
  const char* name;
  void (*registerWith)(engine::PluginRegistrar*);
};

// The twelve platform components in their fixed order, then the preferences stores. The two
// Firebase components load their module (gRPC, protobuf, abseil) when the chat first uses them.
constexpr Registration kRegistrations[] = {
    {plugins::kFirestore, plugins::registerFirestoreOnFirstUse},
    {plugins::kConnectivity, plugins::registerConnectivity},
    {plugins::kFirebaseAuth, plugins::registerFirebaseAuthOnFirstUse},
    {plugins::kFirebaseCore, plugins::registerFirebaseCore},
    {plugins::kWebView, plugins::registerWebView},
    {plugins::kMediaLibs, plugins::registerMediaLibs},
    {plugins::kVideoOutput, plugins::registerVideoOutput},
    {plugins::kPermissions, plugins::registerPermissions},
    {plugins::kScreenInfo, plugins::registerScreenInfo},
    {plugins::kUrlLauncher, plugins::registerUrlLauncher},
    {plugins::kSystemVolume, plugins::registerSystemVolume},
    {plugins::kWindowControl, plugins::registerWindowControl},
    {plugins::kSharedPreferences, plugins::registerSharedPreferences},
};

}  // namespace

void registerPlugins(engine::Engine* engine) {
  for (const auto& registration : kRegistrations)
    registration.registerWith(engine->registrarForPlugin(registration.name));
}
