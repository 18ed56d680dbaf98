// The Qt engine: makes the application object for a host without one, loads the application
// module, runs its entry point on the event loop, owns the view the application draws into (a
// native window that the host adopts by its handle) and reports rendered frames.

#include "parking_window.h"

#include <engine/components.h>
#include <engine/engine.h>
#include <engine/qt_host.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <map>

#if defined(_WIN32)
#include "win32/native_win32.h"
#endif

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcEngine, "tamrel.engine")

namespace engine {
namespace {

class QtEngine;
class QtViewController;
QtEngine* gRunning = nullptr;
QtViewController* gRunningController = nullptr;

// The components' handlers of the host's top-level window messages, with their owners.
std::vector<std::pair<const void*, qt::TopLevelMessageHandler>>& topLevelMessageHandlers() {
  static std::vector<std::pair<const void*, qt::TopLevelMessageHandler>> handlers;
  return handlers;
}

// The application object the engine made because the host had none, and the view controllers
// alive; it goes with the last of them.
std::unique_ptr<QApplication> gOwnApplication;
int gLiveViewControllers = 0;

// False when the process has an application object that cannot show widgets.
bool ensureApplication() {
  if (QCoreApplication* existing = QCoreApplication::instance())
    return qobject_cast<QApplication*>(existing) != nullptr;
  // Qt keeps references to these for the life of the application object. The host's arguments
  // belong to the application module, never to Qt.
  static int argc = 1;
  static char programName[] = "tamrel";
  static char* argv[] = {programName, nullptr};
  gOwnApplication = std::make_unique<QApplication>(argc, argv);
  return true;
}

void releaseOwnApplicationWhenUnused() {
  if (gLiveViewControllers == 0) gOwnApplication.reset();
}

QString resolve(const std::filesystem::path& path) {
  // Through UTF-16: a narrow text of a path would take the Windows code page.
  const QString text = QString::fromStdU16String(path.generic_u16string());
  if (QFileInfo(text).isAbsolute()) return text;
  return QDir(QCoreApplication::applicationDirPath()).filePath(text);
}

NativeWindow nativeHandle(const QWidget* widget) {
  return widget ? reinterpret_cast<NativeWindow>(widget->winId()) : nullptr;
}

class QtRegistrar final : public PluginRegistrar {
 public:
  QtRegistrar(std::string name, QWidget* view) : name_(std::move(name)), view_(view) {}
  const std::string& name() const override { return name_; }
  void publish(std::shared_ptr<Component> component) override {
    ComponentRegistry::instance().publish(name_, std::move(component));
  }
  NativeWindow view() const override { return nativeHandle(view_.data()); }

 private:
  std::string name_;
  QPointer<QWidget> view_;
};

// The widget the application draws into. It has content once the application has put a widget
// into it; only then are frames rendered.
class EngineView final : public QWidget {
 public:
  EngineView(int width, int height) {
    setObjectName(QStringLiteral("engineView"));
    resize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }

  // The application's widgets in the view, those it hid itself left out.
  QList<QWidget*> content() const {
    QList<QWidget*> widgets;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!child->isHidden() || !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
        widgets.append(child);
    return widgets;
  }

  bool hasContent() const { return !content().isEmpty(); }

  // Makes the content ready to be drawn now. A widget put into a view that is already visible
  // (a view parked for a host) is shown by the layout only on a later turn of the event loop, and
  // laid out later still: a frame drawn before that would show the view's empty background.
  void prepareContent() {
    for (QWidget* child : content())
      if (child->isHidden()) child->show();
    if (QLayout* layout = this->layout()) layout->activate();
  }

  std::function<void()> onContent;

 protected:
  void childEvent(QChildEvent* event) override {
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType() && onContent) {
      onContent();
    }
  }
};

class QtEngine final : public Engine {
 public:
  QtEngine(const Project& project, EngineView* view) : project_(project), view_(view) {}

  ~QtEngine() override {
    // Components go before the view and the application's objects they may point at.
    ComponentRegistry::instance().clear();
    if (gRunning == this) gRunning = nullptr;
  }

  bool load() {
    const QString modulePath = resolve(project_.applicationModulePath);
    library_.setFileName(modulePath);
    // The module stays loaded for the rest of the process: objects and metadata that the
    // application leaves with Qt must never point into unloaded code.
    library_.setLoadHints(QLibrary::PreventUnloadHint);
    if (!QFileInfo::exists(modulePath) || !library_.load()) {
      qCWarning(lcEngine).noquote() << "engine: cannot load the application module" << modulePath
                           << library_.errorString();
      return false;
    }
    const std::string symbol =
        project_.entrypoint.empty() ? std::string(kDefaultEntrypoint) : project_.entrypoint;
    entry_ = reinterpret_cast<EntryPointFunction>(library_.resolve(symbol.c_str()));
    if (!entry_) {
      qCWarning(lcEngine).noquote() << "engine: the application module has no entry point"
                           << QString::fromStdString(symbol);
      return false;
    }
    return true;
  }

  void start() {
    gRunning = this;
    view_->onContent = [this] { scheduleFrame(); };
    // The entry point runs on the event loop, after the host has registered its components.
    QTimer::singleShot(0, view_, [this] {
      std::vector<const char*> argv;
      for (const auto& argument : project_.entrypointArguments) argv.push_back(argument.c_str());
      entry_(static_cast<int>(argv.size()), argv.data());
    });
  }

  PluginRegistrar* registrarForPlugin(const std::string& name) override {
    auto& registrar = registrars_[name];
    if (!registrar) registrar = std::make_unique<QtRegistrar>(name, view_);
    return registrar.get();
  }

  void reloadSystemFonts() override {
    // Re-applying the application font sends every widget a font change, so text is laid out
    // again with the fonts the system offers now.
    QApplication::setFont(QApplication::font());
  }

  void setNextFrameCallback(std::function<void()> callback) override {
    frameCallbacks_.push_back(std::move(callback));
    scheduleFrame();
  }

  // A frame is rendered on the next turn of the event loop, once there is content to render: a
  // frame of an empty view is never reported, so the host never shows an empty window.
  void scheduleFrame() {
    if (framePending_ || !view_ || !view_->hasContent()) return;
    framePending_ = true;
    QTimer::singleShot(0, view_, [this] { renderFrame(); });
  }

  QWidget* view() const { return view_; }
  QString assetsPath() const { return resolve(project_.assetsPath); }
  bool hasRenderedContent() const { return renderedContent_; }

 private:
  void renderFrame() {
    framePending_ = false;
    if (!view_ || !view_->hasContent()) return;
    view_->prepareContent();
    // A window on screen is painted now. One that is not yet (the first frame, before the host
    // shows its window) is painted once, when it is first exposed: painting it offscreen as well
    // would draw the whole first picture twice, with a window-sized buffer of its own.
    QWidget* window = view_->window();
    if (isOnScreen(window)) window->repaint();
    const bool first = !renderedContent_;
    renderedContent_ = true;
    auto callbacks = std::move(frameCallbacks_);
    frameCallbacks_.clear();
    for (auto& callback : callbacks) callback();
    // The host shows its window at the first frame; the content is on screen once that window
    // has been exposed and painted.
    if (first) watchUntilShown();
  }

  static bool isOnScreen(QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
  }

  void watchUntilShown() {
    if (!view_) return;
    QWidget* window = view_->window();
    if (isOnScreen(window)) {
      QTimer::singleShot(0, view_, [this] { contentShown(); });
      return;
    }
    if (QWindow* handle = window->windowHandle()) {
      exposure_ = std::make_unique<ExposureWatcher>([this] { contentShown(); });
      handle->installEventFilter(exposure_.get());
    }
    // A window that is never exposed (shown minimised, say) does not hold back what waits.
    QTimer::singleShot(kShownAtTheLatestMs, view_, [this] { contentShown(); });
  }

  void contentShown() {
    // Called from the watcher's own callback: it goes once that has returned.
    if (exposure_) exposure_.release()->deleteLater();
    if (contentShown_) return;
    contentShown_ = true;
    auto callbacks = std::move(shownCallbacks_);
    shownCallbacks_.clear();
    for (auto& callback : callbacks) callback();
  }

 public:
  void setContentShownCallback(std::function<void()> callback) {
    if (contentShown_) {
      QTimer::singleShot(0, view_, std::move(callback));
    } else {
      shownCallbacks_.push_back(std::move(callback));
    }
  }

 private:
  // Calls back, after Qt has painted it, when the window it filters is first exposed.
  class ExposureWatcher final : public QObject {
   public:
    explicit ExposureWatcher(std::function<void()> onExposed) : onExposed_(std::move(onExposed)) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() &&
          !fired_) {
        fired_ = true;
        QTimer::singleShot(0, this, onExposed_);
      }
      return false;
    }

   private:
    std::function<void()> onExposed_;
    bool fired_ = false;
  };

  static constexpr int kShownAtTheLatestMs = 2000;

  Project project_;
  QPointer<EngineView> view_;
  QLibrary library_;
  EntryPointFunction entry_ = nullptr;
  std::map<std::string, std::unique_ptr<QtRegistrar>> registrars_;
  std::vector<std::function<void()>> frameCallbacks_;
  bool framePending_ = false;
  bool renderedContent_ = false;
  bool contentShown_ = false;
  std::vector<std::function<void()>> shownCallbacks_;
  std::unique_ptr<ExposureWatcher> exposure_;
};

// The view and the native window it is parked in until the host adopts it.
class QtView final : public View {
 public:
  explicit QtView(EngineView* widget) : widget_(widget) {
    // A native window of its own, whose handle the host makes a child of its window.
    widget->winId();
    parking_ = detail::createParkingWindow(widget->winId());
    if (parking_) {
      parkingWindow_.reset(QWindow::fromWinId(static_cast<WId>(parking_)));
      if (parkingWindow_) {
        widget->windowHandle()->setParent(parkingWindow_.get());
        widget->move(0, 0);
        // Visible inside a window that is never shown: nothing is on screen until the host
        // makes the view a child of its own window.
        widget->show();
      }
    }
  }

  ~QtView() override {
    delete widget_.data();
    parkingWindow_.reset();
    detail::destroyParkingWindow(parking_);
  }

  NativeWindow nativeWindow() const override { return nativeHandle(widget_.data()); }

  quintptr hostWindow() const {
    // A view that became a child widget of a Qt window has no foreign host.
    if (!widget_ || !widget_->isWindow()) return 0;
    return detail::hostWindowOf(widget_->winId(), parking_);
  }

 private:
  QPointer<EngineView> widget_;
  quintptr parking_ = 0;
  std::unique_ptr<QWindow> parkingWindow_;
};

class QtViewController final : public ViewController {
 public:
  QtViewController(int width, int height, const Project& project) {
    ++gLiveViewControllers;
    if (!ensureApplication()) {
      qCWarning(lcEngine) << "engine: the process's application object cannot show widgets";
      return;
    }
    auto* widget = new EngineView(width, height);
    auto engine = std::make_unique<QtEngine>(project, widget);
    if (!engine->load()) {
      delete widget;
      return;
    }
    view_ = std::make_unique<QtView>(widget);
    engine_ = std::move(engine);
    gRunningController = this;
    engine_->start();
  }

  ~QtViewController() override {
    if (gRunningController == this) gRunningController = nullptr;
    // The view (and with it the application's widgets) goes first, then the engine, then the
    // application object the engine made.
    view_.reset();
    engine_.reset();
    --gLiveViewControllers;
    releaseOwnApplicationWhenUnused();
  }

  Engine* engine() override { return engine_.get(); }
  View* view() override { return view_.get(); }
  const QtView* qtView() const { return view_.get(); }

  std::optional<std::intptr_t> handleTopLevelWindowMessage(NativeWindow window, unsigned message,
                                                             std::uintptr_t wparam,
                                                             std::intptr_t lparam) override {
    // Qt's own windows receive their messages from the host's loop; of the top-level window's
    // messages, the components answer those they asked for, the host the rest. A copy: a handler
    // may add or remove handlers.
    const auto handlers = topLevelMessageHandlers();
    for (const auto& [owner, handler] : handlers) {
      if (auto result = handler(window, message, wparam, lparam)) return result;
    }
    return std::nullopt;
  }

  void forceRedraw() override {
    if (engine_) engine_->scheduleFrame();
  }

 private:
  std::unique_ptr<QtView> view_;
  std::unique_ptr<QtEngine> engine_;
};

}  // namespace

std::unique_ptr<ViewController> createViewController(int width, int height,
                                                     const Project& project) {
  return std::make_unique<QtViewController>(width, height, project);
}

#if defined(_WIN32)
namespace detail {

quintptr createParkingWindow(quintptr) {
  return reinterpret_cast<quintptr>(win32::createParkingWindow());
}

void destroyParkingWindow(quintptr parking) {
  win32::destroyParkingWindow(reinterpret_cast<HWND>(parking));
}

quintptr hostWindowOf(quintptr viewWindow, quintptr parking) {
  return reinterpret_cast<quintptr>(
      win32::hostWindowOf(reinterpret_cast<HWND>(viewWindow), reinterpret_cast<HWND>(parking)));
}

}  // namespace detail

int monitorDpi(NativeMonitor monitor) { return win32::monitorDpi(static_cast<HMONITOR>(monitor)); }
#else
int monitorDpi(NativeMonitor monitor) {
  QScreen* screen = nullptr;
  if (ensureApplication()) {
    screen = QGuiApplication::primaryScreen();
    if (monitor) {
      const QString name = QString::fromUtf8(static_cast<const char*>(monitor));
      for (QScreen* candidate : QGuiApplication::screens())
        if (candidate->name() == name) screen = candidate;
    }
  }
  const int dpi = screen ? qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()) : 0;
  return dpi > 0 ? dpi : 96;
}

int runEventLoop() {
  if (!QCoreApplication::instance()) return 1;
  return QCoreApplication::exec();
}

void quitEventLoop(int exitCode) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        application, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
  }
}
#endif

void resyncOutputStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::ios::sync_with_stdio(true);
}

namespace qt {

QWidget* view() { return gRunning ? gRunning->view() : nullptr; }

QString assetsPath() { return gRunning ? gRunning->assetsPath() : QString(); }

bool onNextFrame(std::function<void()> callback) {
  if (!gRunning) return false;
  gRunning->setNextFrameCallback(std::move(callback));
  return true;
}

quintptr hostWindow() {
  return gRunningController && gRunningController->qtView()
             ? gRunningController->qtView()->hostWindow()
             : 0;
}

void addTopLevelMessageHandler(const void* owner, TopLevelMessageHandler handler) {
  topLevelMessageHandlers().emplace_back(owner, std::move(handler));
}

void removeTopLevelMessageHandlers(const void* owner) {
  std::erase_if(topLevelMessageHandlers(), [owner](const auto& entry) { return entry.first == owner; });
}

bool hasRenderedContent() { return gRunning && gRunning->hasRenderedContent(); }

bool onContentShown(std::function<void()> callback) {
  if (!gRunning) return false;
  gRunning->setContentShownCallback(std::move(callback));
  return true;
}

void exitApplication(int exitCode) {
#if defined(_WIN32)
  // The host's own loop runs unless Qt runs a loop of its own (a modal dialog, for example).
  if (QThread::currentThread()->loopLevel() == 0) {
    PostQuitMessage(exitCode);
    return;
  }
#endif
  QCoreApplication::exit(exitCode);
}

}  // namespace qt
}  // namespace engine
