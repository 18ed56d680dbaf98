// Stand-ins for the native platform components' registration functions: each publishes an empty
// component that names the function that made it, so the record shows which function received
// which registrar.

#include "stand_in_component.h"

#include <engine/engine.h>
#include <plugins/registrations.h>

#include <memory>

namespace {

void publish(engine::PluginRegistrar* registrar, const char* madeFor) {
  registrar->publish(std::make_shared<stand_in::Component>(madeFor));
}

}  // namespace

namespace plugins {

void registerFirestore(engine::PluginRegistrar* r) { publish(r, kFirestore); }
void registerConnectivity(engine::PluginRegistrar* r) { publish(r, kConnectivity); }
void registerFirebaseAuth(engine::PluginRegistrar* r) { publish(r, kFirebaseAuth); }
void registerFirebaseCore(engine::PluginRegistrar* r) { publish(r, kFirebaseCore); }
void registerWebView(engine::PluginRegistrar* r) { publish(r, kWebView); }
void registerMediaLibs(engine::PluginRegistrar* r) { publish(r, kMediaLibs); }
void registerVideoOutput(engine::PluginRegistrar* r) { publish(r, kVideoOutput); }
void registerPermissions(engine::PluginRegistrar* r) { publish(r, kPermissions); }
void registerScreenInfo(engine::PluginRegistrar* r) { publish(r, kScreenInfo); }
void registerUrlLauncher(engine::PluginRegistrar* r) { publish(r, kUrlLauncher); }
void registerSystemVolume(engine::PluginRegistrar* r) { publish(r, kSystemVolume); }
void registerWindowControl(engine::PluginRegistrar* r) { publish(r, kWindowControl); }
void registerSharedPreferences(engine::PluginRegistrar* r) { publish(r, kSharedPreferences); }
void registerFirestoreOnFirstUse(engine::PluginRegistrar* r) { publish(r, kFirestore); }
void registerFirebaseAuthOnFirstUse(engine::PluginRegistrar* r) { publish(r, kFirebaseAuth); }

}  // namespace plugins
