#pragma once

// The embedding interface of the tamrel UI engine: what a host program uses to run the
// application module inside one of its windows.
//
// This header uses only the C++ standard library so that every host (the Qt host on Linux, the
// plain Windows API host, a host written against Xlib or xcb) and every engine build (the Qt
// engine, test stand-ins) share it.
//
// The embedding contract, kept by the Qt engine on Windows and on Linux:
//  1. Application object. createViewController (and, on Linux, monitorDpi) creates the engine's
//     own application object when the process has none, and the engine destroys it again with
//     the last view controller. A host never touches Qt; a Qt host may make its own first.
//  2. The view's window. View::nativeWindow() is the platform's own handle: an HWND on Windows,
//     the X11 window id on Linux. It is a visible child of a hidden window of the engine's, so
//     nothing shows until the host makes it a child of its own window (SetParent,
//     XReparentWindow; a Qt host puts the widget with that id into its layout) and sizes it to
//     the client area. The engine follows every size the host gives it.
//  3. Monitors. monitorDpi takes the platform's native monitor handle: an HMONITOR on Windows (it
//     needs no application object there, so the host may scale its window before the engine
//     exists); on Linux a pointer to the screen's name as UTF-8 (the RandR output name, e.g.
//     "HDMI-1"), or null for the primary screen. 96 is a scale of 1; the answer is never 0.
//  4. Events. On Windows the engine's events run inside the host's own GetMessageW loop: Qt's
//     Windows event dispatcher serves a foreign loop through the messages of its own windows.
//     On Linux they run inside Qt's loop: a Qt host runs QApplication::exec(); a host without Qt
//     calls runEventLoop() and ends it with quitEventLoop().
//  5. Frames. A next-frame callable runs after the first frame that holds the application's
//     content: the host shows its window there, once, already at the place and size that the
//     application asked for.
//  6. Symbols. TAMREL_ENGINE_EXPORT exports the engine's functions from its shared library
//     (dllexport while the engine is built, dllimport in its users, for MinGW and MSVC alike);
//     a statically linked engine defines TAMREL_ENGINE_STATIC.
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

#if defined(TAMREL_ENGINE_STATIC)
#define TAMREL_ENGINE_EXPORT
#elif defined(_WIN32)
#if defined(TAMREL_ENGINE_BUILD)
#define TAMREL_ENGINE_EXPORT __declspec(dllexport)
#else
#define TAMREL_ENGINE_EXPORT __declspec(dllimport)
#endif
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

// A native window: an HWND on Windows, an X11 window id on Linux.
using NativeWindow = void*;
// A native monitor: an HMONITOR on Windows; on Linux a const char* screen name or null (above).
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
  // The native window of the engine's view (as View::nativeWindow()), for components that work
  // on the window that shows it; null when there is no view.
  virtual NativeWindow view() const = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // The registrar of the component with this registration name (owned by the engine).
  virtual PluginRegistrar* registrarForPlugin(const std::string& name) = 0;
  virtual void reloadSystemFonts() = 0;
  // Runs callback once, right after the next frame the engine renders. The engine renders once
  // the application has content in the view, so the first callable waits for that content.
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
  // Renders a frame now if the application has content (the first frame waits for it).
  virtual void forceRedraw() = 0;
};

// Creates the engine for the project, loads its application module, starts its entry point and
// creates a view of the given pixel size. Never null: on failure engine() or view() is null.
TAMREL_ENGINE_EXPORT std::unique_ptr<ViewController> createViewController(int width, int height,
                                                                          const Project& project);

// The DPI of a monitor (96 is a scale of 1); never 0.
TAMREL_ENGINE_EXPORT int monitorDpi(NativeMonitor monitor);

// Re-synchronises the engine's output streams after the host attached or created a console.
TAMREL_ENGINE_EXPORT void resyncOutputStreams();

#if !defined(_WIN32)
// For a Linux host without a Qt loop of its own: runs the engine's event loop on the calling
// (main) thread until quitEventLoop is called or the application ends the program; answers the
// exit code.
TAMREL_ENGINE_EXPORT int runEventLoop();
// Ends runEventLoop with the exit code; may be called from any thread.
TAMREL_ENGINE_EXPORT void quitEventLoop(int exitCode);
#endif

}  // namespace engine
