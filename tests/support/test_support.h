#pragma once

// Shared pieces of the application's tests: stand-in platform components, a clean slate between
// test functions, and a helper that runs a task to its end.

#include <connectivity/connectivity.h>
#include <engine/components.h>
#include <firebase_core/firebase_core.h>
#include <framework/controller_task.h>
#include <framework/overlays.h>
#include <media_libs/media_libs.h>
#include <shared_preferences/shared_preferences.h>
#include <window_control/window_control.h>

#include <QCoro/QCoroTask>
#include <QMap>
#include <QStringList>
#include <QEventLoop>
#include <QWidget>
#include <QTemporaryDir>

#include <exception>
#include <optional>

#include <map>
#include <memory>

namespace testing {

// Window control that records every request in order and keeps the window's state.
class RecordingWindowControl : public window_control::WindowControl {
 public:
  QStringList calls;
  bool fullScreen = false;
  bool maximized = false;
  bool minimized = false;

  QCoro::Task<> ensureInitialized() override;
  QCoro::Task<> waitUntilReadyToShow() override;
  QCoro::Task<> setTitleBarStyle(window_control::TitleBarStyle style, bool buttons) override;
  QCoro::Task<bool> isFullScreen() override;
  QCoro::Task<> setFullScreen(bool on) override;
  QCoro::Task<bool> isMaximized() override;
  QCoro::Task<> unmaximize() override;
  QCoro::Task<bool> isMinimized() override;
  QCoro::Task<> restore() override;
  QCoro::Task<> setSize(QSize size) override;
  QCoro::Task<> setMinimumSize(QSize size) override;
  QCoro::Task<> center() override;
  QCoro::Task<> setTitle(QString title) override;
  QCoro::Task<> show() override;
  QCoro::Task<> focus() override;
};

// The media library loads, or fails as a missing library does.
class FakeMediaLibraries : public media_libs::MediaLibraries {
 public:
  bool missing = false;
  int loads = 0;
  void ensureInitialized() override;
  bool isInitialized() const override { return loads > 0; }
};

// Connectivity whose kinds a test sets; a change is sent when it differs.
class FakeConnectivity : public connectivity::Connectivity {
 public:
  connectivity::Kinds kinds{connectivity::ConnectionKind::Wifi};
  QCoro::Task<connectivity::Kinds> checkConnectivity() override;
  void change(connectivity::Kinds now);
  // How many connections to changed() there are.
  int listeners() const;
};

// A registrar that publishes straight into the component registry under `name`.
engine::PluginRegistrar* registrarFor(const char* name);

// Publishes the components the application needs, backed by a key-value store in a temporary
// folder and secrets in memory. Returns the store's file path.
QString registerTestComponents(const QTemporaryDir& folder);

// Secrets in memory that record every removal as "key@token" (the session token in memory at that
// moment) and fail the removal of the keys in `failRemoving`.
class RecordingCredentialStore : public shared_preferences::CredentialStore {
 public:
  QMap<QString, QString> values;
  QStringList failRemoving;
  QStringList removals;

  QCoro::Task<std::optional<QString>> read(const QString& key) override;
  QCoro::Task<> write(const QString& key, const QString& value) override;
  QCoro::Task<> remove(const QString& key) override;
  bool isPersistent() const override { return true; }
};

// Publishes the preferences over the key-value store of registerTestComponents() in `folder` and a
// RecordingCredentialStore, which it returns (the registry owns it).
RecordingCredentialStore* useRecordingSecrets(const QTemporaryDir& folder);

// The application's root view in a shown window of the design size. Routes that the application
// opens but does not have yet get stand-in pages (a label named "stub:<route>").
class AppWindow {
 public:
  explicit AppWindow(const QStringList& standInRoutes = {"/dashboardScreen", "/UpdateMyFile"});
  ~AppWindow();
  QWidget* window() const { return window_.get(); }
  static QWidget* currentPage();
  // Types into the line edit of the named text field on the page on top.
  void type(const QString& field, const QString& text) const;
  // The named widget on the page on top, else anywhere in the window (dialogs, sheets, bars).
  template <class T>
  T* find(const QString& name) const {
    if (QWidget* page = currentPage())
      if (T* found = page->template findChild<T*>(name)) return found;
    return window_->template findChild<T*>(name);
  }

 private:
  std::unique_ptr<QWidget> window_;
};

// A left click in the middle of the widget.
void click(QWidget* widget);

// Forgets every registration, page, overlay, shown notification bar, session global and opened
// store.
void resetApplicationState();

// The notification bars accepted into the queue since the last resetApplicationState, in order
// (each goes on screen in its turn; a test that leaves a page looks at barsOnScreen()).
QList<framework::ShownNotificationBar> shownBars();
// The notification bars that went on screen since the last resetApplicationState, in order.
QList<framework::ShownNotificationBar> barsOnScreen();

// Runs the task on a nested event loop until it completes and returns its result, or throws what
// it threw.
template <class T>
T run(QCoro::Task<T> task) {
  QEventLoop loop;
  bool done = false;
  std::optional<T> result;
  std::exception_ptr error;
  [](QCoro::Task<T> t, QEventLoop& l, bool& d, std::optional<T>& r,
     std::exception_ptr& e) -> QCoro::Task<> {
    try {
      r.emplace(co_await std::move(t));
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
    l.quit();
  }(std::move(task), loop, done, result, error);
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

void run(QCoro::Task<> task);

// The same for a controller's task.
template <class T>
T run(framework::ControllerTask<T> task) {
  return run([](framework::ControllerTask<T> t) -> QCoro::Task<T> { co_return co_await t; }(
      std::move(task)));
}
void run(framework::ControllerTask<> task);

}  // namespace testing
