#pragma once

// The native platform components: their registration names and registration functions. Plain
// C++ so that every host (Linux and Windows) shares the one registration list.

namespace engine {
class PluginRegistrar;
}

namespace plugins {

inline constexpr const char* kFirestore = "cloud_firestore";
inline constexpr const char* kConnectivity = "connectivity";
inline constexpr const char* kFirebaseAuth = "firebase_auth";
inline constexpr const char* kFirebaseCore = "firebase_core";
inline constexpr const char* kWebView = "web_view";
inline constexpr const char* kMediaLibs = "media_libs";
inline constexpr const char* kVideoOutput = "video_output";
inline constexpr const char* kPermissions = "permissions";
inline constexpr const char* kScreenInfo = "screen_info";
inline constexpr const char* kUrlLauncher = "url_launcher";
inline constexpr const char* kSystemVolume = "system_volume";
inline constexpr const char* kWindowControl = "window_control";
inline constexpr const char* kSharedPreferences = "shared_preferences";

void registerFirestore(engine::PluginRegistrar* registrar);
void registerConnectivity(engine::PluginRegistrar* registrar);
void registerFirebaseAuth(engine::PluginRegistrar* registrar);
void registerFirebaseCore(engine::PluginRegistrar* registrar);
void registerWebView(engine::PluginRegistrar* registrar);
void registerMediaLibs(engine::PluginRegistrar* registrar);
void registerVideoOutput(engine::PluginRegistrar* registrar);
void registerPermissions(engine::PluginRegistrar* registrar);
void registerScreenInfo(engine::PluginRegistrar* registrar);
void registerUrlLauncher(engine::PluginRegistrar* registrar);
void registerSystemVolume(engine::PluginRegistrar* registrar);
void registerWindowControl(engine::PluginRegistrar* registrar);
void registerSharedPreferences(engine::PluginRegistrar* registrar);

// What the host registers in place of the two Firebase components that bring gRPC, protobuf and
// abseil: stand-ins that load the Firebase module (beside the program) when the chat first uses
// them, and pass every call on to the components it makes. A module that cannot be loaded makes
// each call fail with the component's own error ("unavailable", "internal-error").
void registerFirestoreOnFirstUse(engine::PluginRegistrar* registrar);
void registerFirebaseAuthOnFirstUse(engine::PluginRegistrar* registrar);

}  // namespace plugins
