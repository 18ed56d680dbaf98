// The Qt engine: loads the application module, runs its entry point on the event loop, owns the
// view the application draws into and reports rendered frames.

#include <engine/components.h>
#include <engine/engine.h>
#include <engine/qt_host.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <map>

namespace engine {
namespace {

class QtEngine;
QtEngine* gRunning = nullptr;

QString resolve(const std::filesystem::path& path) {
  const QString text = QString::fromStdString(path.generic_string());
  if (QFileInfo(text).isAbsolute()) return text;
  return QDir(QCoreApplication::applicationDirPath()).filePath(text);
}

class QtRegistrar final : public PluginRegistrar {
 public:
  QtRegistrar(std::string name, QWidget* view) : name_(std::move(name)), view_(view) {}
  const std::string& name() const override { return name_; }
  void publish(std::shared_ptr<Component> component) override {
    ComponentRegistry::instance().publish(name_, std::move(component));
  }
  NativeWindow view() const override { return view_.data(); }

 private:
  std::string name_;
  QPointer<QWidget> view_;
};

// The widget the application draws into. A frame is rendered once the view has content: when its
// window is on screen the window is repainted at once, otherwise the view is rendered offscreen.
class EngineView final : public QWidget {
 public:
  EngineView(int width, int height) {
    setObjectName(QStringLiteral("engineView"));
    resize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
      qWarning().noquote() << "engine: cannot load the application module" << modulePath
                           << library_.errorString();
      return false;
    }
    const std::string symbol =
        project_.entrypoint.empty() ? std::string(kDefaultEntrypoint) : project_.entrypoint;
    entry_ = reinterpret_cast<EntryPointFunction>(library_.resolve(symbol.c_str()));
    if (!entry_) {
      qWarning().noquote() << "engine: the application module has no entry point"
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
    if (hasContent()) scheduleFrame();
  }

  void scheduleFrame() {
    if (framePending_ || !view_) return;
    framePending_ = true;
    QTimer::singleShot(0, view_, [this] { renderFrame(); });
  }

  QWidget* view() const { return view_; }
  QString assetsPath() const { return resolve(project_.assetsPath); }

 private:
  bool hasContent() const {
    return view_ && !view_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
  }

  void renderFrame() {
    framePending_ = false;
    if (!view_) return;
    QWidget* window = view_->window();
    if (window->isVisible()) {
      window->repaint();
    } else {
      (void)view_->grab();
    }
    auto callbacks = std::move(frameCallbacks_);
    frameCallbacks_.clear();
    for (auto& callback : callbacks) callback();
  }

  Project project_;
  QPointer<EngineView> view_;
  QLibrary library_;
  EntryPointFunction entry_ = nullptr;
  std::map<std::string, std::unique_ptr<QtRegistrar>> registrars_;
  std::vector<std::function<void()>> frameCallbacks_;
  bool framePending_ = false;
};

class QtView final : public View {
 public:
  explicit QtView(EngineView* widget) : widget_(widget) {}
  ~QtView() override { delete widget_.data(); }
  NativeWindow nativeWindow() const override { return widget_.data(); }

 private:
  QPointer<EngineView> widget_;
};

class QtViewController final : public ViewController {
 public:
  QtViewController(int width, int height, const Project& project) {
    auto* widget = new EngineView(width, height);
    auto engine = std::make_unique<QtEngine>(project, widget);
    if (!engine->load()) {
      delete widget;
      return;
    }
    view_ = std::make_unique<QtView>(widget);
    engine_ = std::move(engine);
    engine_->start();
  }

  ~QtViewController() override {
    // The view (and with it the application's widgets) goes first, then the engine.
    view_.reset();
    engine_.reset();
  }

  Engine* engine() override { return engine_.get(); }
  View* view() override { return view_.get(); }

  std::optional<std::intptr_t> handleTopLevelWindowMessage(NativeWindow, unsigned, std::uintptr_t,
                                                             std::intptr_t) override {
    // Qt delivers its window's events to the view itself.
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

int monitorDpi(NativeMonitor monitor) {
  auto* screen = static_cast<QScreen*>(monitor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  return qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}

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

}  // namespace qt
}  // namespace engine
