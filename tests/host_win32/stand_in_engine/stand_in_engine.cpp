// A stand-in for the UI engine, for the Windows host's tests: built as the engine's DLL
// (tamrel_engine.dll) with the engine's own export macro and its plain Windows API code (the
// monitor DPI look-up and the parking window). It implements the embedding interface with a
// plain child window as the view, "renders" its first frame shortly after it is created, and
// records every call the host makes (see record.h).
//
// Environment:
//   TAMREL_STANDIN_RECORD   the record file
//   TAMREL_STANDIN_FAIL     "engine" or "view": that part is not created
//   TAMREL_STANDIN_DPI      the DPI to answer for every monitor instead of the real one
//   TAMREL_STANDIN_ANSWER   a message number that the engine answers itself (result 0) when the
//                           host offers it one of its top-level window's messages
//   TAMREL_STANDIN_ACTIONS  steps run one after another after the first frame, comma-separated:
//                           resize:W:H      resize the top-level window to W x H
//                           fonts           send it WM_FONTCHANGE
//                           focus           move the focus to it, then send WM_ACTIVATE
//                           deactivate      move the focus to it, then send WM_ACTIVATE with
//                                           WA_INACTIVE
//                           theme:0|1|none  set or delete "AppsUseLightTheme", then send
//                                           WM_DWMCOLORIZATIONCOLORCHANGED
//                           dpi:D:L:T:R:B   send WM_DPICHANGED for D DPI with that rectangle
//                           queue-fails     the host's next read of its message queue fails
//                                           (through the test build's message source)
//                           close           post WM_CLOSE
//
// The application module is never loaded: the stand-in only checks that the project's module
// path names an existing file (any file will do), as the real engine fails without its module.

#include "record.h"
#include "stand_in_component.h"
#include "win32/native_win32.h"

#include <engine/engine.h>

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

using stand_in::record;

constexpr UINT_PTR kFirstFrameTimer = 1;
constexpr UINT_PTR kActionTimer = 2;
constexpr UINT kFirstFrameDelayMs = 100;
constexpr UINT kActionDelayMs = 50;

constexpr wchar_t kViewClassName[] = L"TAMREL_STAND_IN_VIEW";
constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kThemeValue[] = L"AppsUseLightTheme";

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string flag(bool value) { return value ? "1" : "0"; }

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty() || !parts.empty()) parts.push_back(part);
  return parts;
}

// Relative project paths are resolved against the executable's folder.
std::filesystem::path resolve(const std::filesystem::path& path) {
  if (path.is_absolute()) return path;
  wchar_t executable[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH * 4);
  return std::filesystem::path(std::wstring(executable, length)).parent_path() / path;
}

std::string className(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, 256);
  return utf8(std::filesystem::path(std::wstring(name, length > 0 ? length : 0)));
}

std::string windowTitle(HWND window) {
  wchar_t title[256];
  const int length = GetWindowTextW(window, title, 256);
  return utf8(std::filesystem::path(std::wstring(title, length > 0 ? length : 0)));
}

// The state of the window that holds the view: visibility, outer rectangle, client rectangle and
// the view's rectangle within it.
std::string windowState(HWND view) {
  HWND root = GetAncestor(view, GA_ROOT);
  RECT client{};
  GetClientRect(root, &client);
  return "visible=" + flag(IsWindowVisible(root)) + " window=" +
         stand_in::rectText(stand_in::windowRect(root)) + " client=" + stand_in::rectText(client) +
         " view=" + stand_in::rectText(stand_in::childRect(view)) + " root-class=" +
         className(root) + " focus-on-view=" + flag(GetFocus() == view);
}


class StandInRegistrar final : public PluginRegistrar {
 public:
  StandInRegistrar(std::string name, HWND view) : name_(std::move(name)), view_(view) {}

  const std::string& name() const override { return name_; }

  void publish(std::shared_ptr<Component> component) override {
    const auto* standIn = dynamic_cast<const stand_in::Component*>(component.get());
    record("publish registrar=" + name_ + " component=" + (standIn ? standIn->madeFor() : "?"));
    components_.push_back(std::move(component));
  }

  NativeWindow view() const override { return view_; }

 private:
  std::string name_;
  HWND view_;
  std::vector<std::shared_ptr<Component>> components_;
};

class StandInEngine final : public Engine {
 public:
  explicit StandInEngine(HWND view) : view_(view) {}

  PluginRegistrar* registrarForPlugin(const std::string& name) override {
    record("registrar " + name);
    registrars_.push_back(std::make_unique<StandInRegistrar>(name, view_));
    return registrars_.back().get();
  }

  void reloadSystemFonts() override { record("reload-system-fonts"); }

  void setNextFrameCallback(std::function<void()> callback) override {
    record("next-frame-callback " + windowState(view_));
    nextFrame_ = std::move(callback);
  }

  // A rendered frame: the next-frame callable runs once. False when none was given.
  bool renderFrame() {
    if (!nextFrame_) return false;
    std::function<void()> callback = std::move(nextFrame_);
    nextFrame_ = nullptr;
    callback();
    return true;
  }

 private:
  HWND view_;
  std::vector<std::unique_ptr<StandInRegistrar>> registrars_;
  std::function<void()> nextFrame_;
};

class StandInView final : public View {
 public:
  explicit StandInView(HWND window) : window_(window) {}
  NativeWindow nativeWindow() const override { return window_; }

 private:
  HWND window_;
};

class StandInViewController final : public ViewController {
 public:
  StandInViewController(int width, int height, const Project& project);
  ~StandInViewController() override;

  Engine* engine() override { return engine_.get(); }
  View* view() override { return view_.get(); }

  std::optional<std::intptr_t> handleTopLevelWindowMessage(NativeWindow window, unsigned message,
                                                             std::uintptr_t,
                                                             std::intptr_t) override {
    if (!answer_ || message != *answer_) return std::nullopt;
    record("answered message=" + std::to_string(message) +
           " top-level=" + flag(window == GetAncestor(viewWindow_, GA_ROOT)));
    return 0;
  }

  void forceRedraw() override { record("force-redraw"); }

  void onTimer(UINT_PTR timer);

 private:
  static LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam,
                                        LPARAM lparam) noexcept;
  static void registerViewClass();
  void runAction(const std::string& action);

  HWND parking_ = nullptr;
  HWND viewWindow_ = nullptr;
  std::unique_ptr<StandInView> view_;
  std::unique_ptr<StandInEngine> engine_;
  std::optional<unsigned> answer_;
  std::vector<std::string> actions_;
  std::size_t nextAction_ = 0;
};

StandInViewController::StandInViewController(int width, int height, const Project& project) {
  record("create width=" + std::to_string(width) + " height=" + std::to_string(height));
  record("project assets=" + utf8(project.assetsPath) + " unicode=" +
         utf8(project.unicodeDataPath) + " module=" + utf8(project.applicationModulePath) +
         " entrypoint=" + project.entrypoint +
         " gpu=" + std::to_string(static_cast<int>(project.gpuPreference)) +
         " thread=" + std::to_string(static_cast<int>(project.uiThreadPolicy)));
  record("arguments count=" + std::to_string(project.entrypointArguments.size()));
  for (std::size_t i = 0; i < project.entrypointArguments.size(); ++i)
    record("argument index=" + std::to_string(i) +
           " hex=" + stand_in::hex(project.entrypointArguments[i]));

  const std::filesystem::path module = resolve(project.applicationModulePath);
  std::error_code error;
  if (!std::filesystem::is_regular_file(module, error)) {
    record("create-failed reason=missing-module path=" + utf8(module));
    return;
  }

  const std::string fail = stand_in::environment(L"TAMREL_STANDIN_FAIL");
  const std::string answer = stand_in::environment(L"TAMREL_STANDIN_ANSWER");
  if (!answer.empty()) answer_ = static_cast<unsigned>(std::strtoul(answer.c_str(), nullptr, 0));
  actions_ = split(stand_in::environment(L"TAMREL_STANDIN_ACTIONS"), ',');

  if (fail != "view") {
    registerViewClass();
    // Held, visible, in the engine's parking window until the host adopts it.
    parking_ = win32::createParkingWindow();
    viewWindow_ = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                  0, 0, width, height, parking_, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(viewWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    view_ = std::make_unique<StandInView>(viewWindow_);
  }
  if (fail != "engine") engine_ = std::make_unique<StandInEngine>(viewWindow_);
  record("created engine=" + flag(engine_ != nullptr) + " view=" + flag(view_ != nullptr) +
         " adopted=" + flag(win32::hostWindowOf(viewWindow_, parking_) != nullptr));

  if (engine_ && view_) SetTimer(viewWindow_, kFirstFrameTimer, kFirstFrameDelayMs, nullptr);
}

StandInViewController::~StandInViewController() {
  // The top-level window's title, read through WM_GETTEXT while the window is being destroyed:
  // the host's default processing must still answer for that window.
  HWND root = viewWindow_ && IsWindow(viewWindow_) ? GetAncestor(viewWindow_, GA_ROOT) : nullptr;
  record("shutdown view-window=" + flag(viewWindow_ && IsWindow(viewWindow_)) +
         " title=" + (root ? windowTitle(root) : std::string()));
  // The view goes first, then the engine.
  if (viewWindow_ && IsWindow(viewWindow_)) {
    SetWindowLongPtrW(viewWindow_, GWLP_USERDATA, 0);
    DestroyWindow(viewWindow_);
  }
  view_.reset();
  engine_.reset();
  win32::destroyParkingWindow(parking_);
}

void StandInViewController::onTimer(UINT_PTR timer) {
  KillTimer(viewWindow_, timer);
  if (timer == kFirstFrameTimer) {
    HWND root = GetAncestor(viewWindow_, GA_ROOT);
    const bool visibleBefore = IsWindowVisible(root);
    const bool ran = engine_->renderFrame();
    record("frame callback=" + flag(ran) + " visible-before=" + flag(visibleBefore) + " " +
           windowState(viewWindow_) + " title=" + windowTitle(root) +
           " icon=" + flag(GetClassLongPtrW(root, GCLP_HICON) != 0) +
           " adopted-by-root=" + flag(win32::hostWindowOf(viewWindow_, parking_) == root));
  } else {
    runAction(actions_[nextAction_++]);
  }
  // One action per tick. "close" only posts WM_CLOSE, so this object is still alive here; the
  // timer goes with the view when the window is destroyed.
  if (nextAction_ < actions_.size()) SetTimer(viewWindow_, kActionTimer, kActionDelayMs, nullptr);
}

void StandInViewController::runAction(const std::string& action) {
  record("action " + action);
  HWND root = GetAncestor(viewWindow_, GA_ROOT);
  const std::vector<std::string> parts = split(action, ':');
  const auto number = [&parts](std::size_t index) {
    return index < parts.size() ? std::atoi(parts[index].c_str()) : 0;
  };

  if (parts[0] == "resize") {
    SetWindowPos(root, nullptr, 0, 0, number(1), number(2),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    record("resized " + windowState(viewWindow_));
  } else if (parts[0] == "fonts") {
    SendMessageW(root, WM_FONTCHANGE, 0, 0);
  } else if (parts[0] == "focus") {
    SetFocus(root);
    record("focus-moved " + windowState(viewWindow_));
    SendMessageW(root, WM_ACTIVATE, WA_ACTIVE, 0);
    record("activated " + windowState(viewWindow_));
  } else if (parts[0] == "deactivate") {
    SetFocus(root);
    SendMessageW(root, WM_ACTIVATE, WA_INACTIVE, 0);
    record("deactivated " + windowState(viewWindow_));
  } else if (parts[0] == "queue-fails") {
    SetEnvironmentVariableW(L"TAMREL_STANDIN_QUEUE_FAILS", L"1");
    PostMessageW(root, WM_NULL, 0, 0);  // something to read
  } else if (parts[0] == "theme") {
    if (parts.size() > 1 && parts[1] == "none") {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, kThemeValue);
    } else {
      const DWORD value = static_cast<DWORD>(number(1));
      RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, kThemeValue, REG_DWORD, &value, sizeof(value));
    }
    SendMessageW(root, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  } else if (parts[0] == "dpi") {
    RECT suggested{number(2), number(3), number(4), number(5)};
    SendMessageW(root, WM_DPICHANGED, MAKEWPARAM(number(1), number(1)),
                 reinterpret_cast<LPARAM>(&suggested));
    record("dpi-changed " + windowState(viewWindow_));
  } else if (parts[0] == "close") {
    PostMessageW(root, WM_CLOSE, 0, 0);
  } else {
    record("unknown-action " + action);
  }
}

void StandInViewController::registerViewClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW viewClass{};
  viewClass.lpfnWndProc = viewProcedure;
  viewClass.hInstance = GetModuleHandleW(nullptr);
  viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  viewClass.hbrBackground = CreateSolidBrush(RGB(0x2f, 0x98, 0xac));
  viewClass.lpszClassName = kViewClassName;
  RegisterClassW(&viewClass);
  registered = true;
}

LRESULT CALLBACK StandInViewController::viewProcedure(HWND window, UINT message, WPARAM wparam,
                                                      LPARAM lparam) noexcept {
  if (message == WM_TIMER) {
    auto* controller =
        reinterpret_cast<StandInViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (controller) {
      controller->onTimer(wparam);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void recordProcessExit() { record("process-exit"); }

}  // namespace

std::unique_ptr<ViewController> createViewController(int width, int height,
                                                     const Project& project) {
  static const bool exitRecorded = std::atexit(recordProcessExit) == 0;
  (void)exitRecorded;
  return std::make_unique<StandInViewController>(width, height, project);
}

int monitorDpi(NativeMonitor monitor) {
  // The engine's own look-up, unless the test asks for another answer.
  const std::string forced = stand_in::environment(L"TAMREL_STANDIN_DPI");
  const int dpi = forced.empty() ? win32::monitorDpi(static_cast<HMONITOR>(monitor))
                                 : std::atoi(forced.c_str());
  record("monitor-dpi dpi=" + std::to_string(dpi) + " monitor=" + flag(monitor != nullptr) +
         " forced=" + flag(!forced.empty()));
  return dpi;
}

void resyncOutputStreams() {
  // A line on the standard output descriptor, which the console test looks for. (Wine's C
  // run-time cannot reopen a stream that started without a descriptor, so the descriptor is what
  // a test under wine can follow; on Windows the host reopens the streams too.)
  static constexpr char kLine[] = "stand-in engine output after the console was set up\n";
  _write(1, kLine, sizeof(kLine) - 1);
  std::fflush(stdout);
  std::fflush(stderr);
  record("resync console=" + flag(GetConsoleWindow() != nullptr));
}

}  // namespace engine
