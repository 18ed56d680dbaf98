#pragma once

// The embedding interface of the tamrel UI engine: what a host program uses to run the
// application module inside one of its windows.
//
// This header uses only the C++ standard library so that every host (the Qt host on Linux, the
// plain Windows API host) and every engine build (the Qt engine, test stand-ins) share it.
//
// Engine conventions that the host relies on:
//  - The asset folder inside the data folder is named "bundle" (kAssetFolderName). Asset keys
//    such as "assets/images/png/bg.png" resolve against it: data/bundle/assets/images/png/bg.png.
//  - The Unicode data file is the engine's optional Unicode table. The Qt engine carries its own
//    Unicode tables, so a missing file is not an error; when present it is not read.
//  - Relative project paths are resolved against the folder of the running executable, never
//    against the current folder.
//  - An empty entry-point name means the module's default entry point, the exported C symbol
//    "tamrel_main" (kDefaultEntrypoint) with the signature of EntryPointFunction.
//  - The entry point runs on the UI thread's event loop right after the view controller has been
//    created, so components registered by the host immediately after creation are visible to it.
//  - GPU preference and UI-thread policy: the Qt engine always renders on the UI thread with the
//    platform's default adapter; both values are accepted and recorded.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#define TAMREL_ENGINE_EXPORT
#else
#define TAMREL_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

namespace engine {

inline constexpr const char* kAssetFolderName = "bundle";
inline constexpr const char* kUnicodeDataFileName = "icudtl.dat";
inline constexpr const char* kApplicationModuleName = "app.so";
inline constexpr const char* kDefaultEntrypoint = "tamrel_main";

// The application module's entry point: the arguments as UTF-8 texts, without the program path.
using EntryPointFunction = void (*)(int argc, const char* const* argv);

enum class GpuPreference { kNoPreference, kLowPowerPreference };
enum class UIThreadPolicy { kDefault, kRunOnPlatformThread, kRunOnSeparateThread };

// What the engine runs: the assets, the Unicode data, the application module and its entry point.
struct Project {
  std::filesystem::path assetsPath;
  std::filesystem::path unicodeDataPath;
  std::filesystem::path applicationModulePath;
  std::string entrypoint;  // empty: kDefaultEntrypoint
  std::vector<std::string> entrypointArguments;
  GpuPreference gpuPreference = GpuPreference::kNoPreference;
  UIThreadPolicy uiThreadPolicy = UIThreadPolicy::kDefault;

  // The project of a data folder: <folder>/bundle, <folder>/icudtl.dat, <folder>/app.so.
  static Project fromDataFolder(const std::filesystem::path& folder) {
    Project project;
    project.assetsPath = folder / kAssetFolderName;
    project.unicodeDataPath = folder / kUnicodeDataFileName;
    project.applicationModulePath = folder / kApplicationModuleName;
    return project;
  }
};

// A native window: a QWidget* under the Qt engine, an HWND under Windows.
using NativeWindow = void*;
// A native monitor: a QScreen* under the Qt engine, an HMONITOR under Windows.
using NativeMonitor = void*;

// Base of every native platform component published to the engine's component registry.
class Component {
 public:
  virtual ~Component() = default;
};

// Handed to one component's registration function: publishes that component under its name.
class PluginRegistrar {
 public:
  virtual ~PluginRegistrar() = default;
  virtual const std::string& name() const = 0;
  virtual void publish(std::shared_ptr<Component> component) = 0;
  // The engine's view, for components that work on the window that shows it.
  virtual NativeWindow view() const = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // The registrar of the component with this registration name (owned by the engine).
  virtual PluginRegistrar* registrarForPlugin(const std::string& name) = 0;
  virtual void reloadSystemFonts() = 0;
  // Runs callback once, right after the next frame the engine renders.
  virtual void setNextFrameCallback(std::function<void()> callback) = 0;
};

class View {
 public:
  virtual ~View() = default;
  virtual NativeWindow nativeWindow() const = 0;
};

// Owns an engine and its view. Destroying it shuts down the view, then the engine.
class ViewController {
 public:
  virtual ~ViewController() = default;
  // Engine and view; either is null when its creation failed.
  virtual Engine* engine() = 0;
  virtual View* view() = 0;
  // Offers a message of the host's top-level window to the engine first; a value means the engine
  // handled it and that is the message's result.
  virtual std::optional<std::intptr_t> handleTopLevelWindowMessage(NativeWindow window,
                                                                     unsigned message,
                                                                     std::uintptr_t wparam,
                                                                     std::intptr_t lparam) = 0;
  virtual void forceRedraw() = 0;
};

// Creates the engine for the project, loads its application module, starts its entry point and
// creates a view of the given pixel size. Never null: on failure engine() or view() is null.
TAMREL_ENGINE_EXPORT std::unique_ptr<ViewController> createViewController(int width, int height,
                                                                          const Project& project);

// The DPI of a monitor (96 is a scale of 1).
TAMREL_ENGINE_EXPORT int monitorDpi(NativeMonitor monitor);

// Re-synchronises the engine's output streams after the host attached or created a console.
TAMREL_ENGINE_EXPORT void resyncOutputStreams();

}  // namespace engine
