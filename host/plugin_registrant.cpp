#include "plugin_registrant.h"

#include <engine/engine.h>
#include <plugins/registrations.h>

namespace {

struct Registration {
  const char* name;
  void (*registerWith)(engine::PluginRegistrar*);
};

// The twelve platform components in their fixed order, then the preferences stores.
constexpr Registration kRegistrations[] = {
    {plugins::kFirestore, plugins::registerFirestore},
    {plugins::kConnectivity, plugins::registerConnectivity},
    {plugins::kFirebaseAuth, plugins::registerFirebaseAuth},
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
