/*
 * Lets a test run the application in its own process against doubles for the platform's services.
 * registerTestComponents() publishes the doubles in the component registry; an AppWindow then
 * builds the real pages in a top-level window, click() and type() act on its widgets, and run()
 * drives coroutines. The router, the session values and the bar logs are shared by the whole
 * process, so the AppWindow's destructor ends with resetApplicationState() to keep one test's
 * state out of the next.
 */
#include "test_support.h"

#include <QMetaMethod>

#include "config/routes.h"
#include "core/services/local/shared_pref.h"
#include "core/utils/assets.h"
#include "core/utils/startup_progress.h"
#include "tamrel.h"
#include "core/services/local/session_service.h"

#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <map>

namespace testing {

// QCoro tasks start at once and nothing in these methods suspends, so a call is in `calls` before
// the caller awaits it.
QCoro::Task<> RecordingWindowControl::ensureInitialized() {
  calls << "ensureInitialized";
  co_return;
}
QCoro::Task<> RecordingWindowControl::waitUntilReadyToShow() {
  calls << "waitUntilReadyToShow";
  co_return;
}
QCoro::Task<> RecordingWindowControl::setTitleBarStyle(window_control::TitleBarStyle style,
                                                       bool buttons) {
  // A bool is written as a number: a hidden title bar without buttons is recorded as
  // "setTitleBarStyle(hidden,0)".
  calls << QStringLiteral("setTitleBarStyle(%1,%2)")
               .arg(style == window_control::TitleBarStyle::Normal ? "normal" : "hidden")
               .arg(buttons);
  co_return;
}
// The queries answer from plain flags and are not recorded; setFullScreen(), unmaximize() and
// restore() update the flags, so a later query agrees with the call before it.
QCoro::Task<bool> RecordingWindowControl::isFullScreen() { co_return fullScreen; }
QCoro::Task<> RecordingWindowControl::setFullScreen(bool on) {
  calls << QStringLiteral("setFullScreen(%1)").arg(on);
  fullScreen = on;
  co_return;
}
QCoro::Task<bool> RecordingWindowControl::isMaximized() { co_return maximized; }
QCoro::Task<> RecordingWindowControl::unmaximize() {
  calls << "unmaximize";
  maximized = false;
  co_return;
}
QCoro::Task<bool> RecordingWindowControl::isMinimized() { co_return minimized; }
QCoro::Task<> RecordingWindowControl::restore() {
  calls << "restore";
  minimized = false;
  co_return;
}
QCoro::Task<> RecordingWindowControl::setSize(QSize size) {
  calls << QStringLiteral("setSize(%1x%2)").arg(size.width()).arg(size.height());
  co_return;
}
QCoro::Task<> RecordingWindowControl::setMinimumSize(QSize size) {
  calls << QStringLiteral("setMinimumSize(%1x%2)").arg(size.width()).arg(size.height());
  co_return;
}
QCoro::Task<> RecordingWindowControl::center() {
  calls << "center";
  co_return;
}
QCoro::Task<> RecordingWindowControl::setTitle(QString title) {
  calls << "setTitle(" + title + ")";
  co_return;
}
QCoro::Task<> RecordingWindowControl::show() {
  calls << "show";
  co_return;
}
QCoro::Task<> RecordingWindowControl::focus() {
  calls << "focus";
  co_return;
}

engine::PluginRegistrar* registrarFor(const char* name) {
  // Registrars live until the process ends, one for each name, so the returned pointer stays valid
  // and a repeated name gets the same registrar.
  static std::map<std::string, std::unique_ptr<engine::DirectRegistrar>> registrars;
  auto& registrar = registrars[name];
  if (!registrar) registrar = std::make_unique<engine::DirectRegistrar>(name);
  return registrar.get();
}

QCoro::Task<connectivity::Kinds> FakeConnectivity::checkConnectivity() {
  co_return connectivity::Kinds(kinds);
}

void FakeConnectivity::change(connectivity::Kinds now) {
  if (now == kinds) return;
  // Stored before the signal, so a slot that asks checkConnectivity() again gets the new kinds.
  kinds = now;
  emit changed(kinds);
}

int FakeConnectivity::listeners() const {
  // receivers() wants the signature as the SIGNAL() macro writes it, with a leading "2". It counts
  // connections, so an object connected twice counts as two.
  const QByteArray signal =
      "2" + QMetaMethod::fromSignal(&connectivity::Connectivity::changed).methodSignature();
  return receivers(signal.constData());
}

void FakeMediaLibraries::ensureInitialized() {
  // Throws before counting, so `loads` tells of successful loads alone.
  if (missing) throw media_libs::MediaLibraryMissing("a required media library is missing");
  ++loads;
}

QString registerTestComponents(const QTemporaryDir& folder) {
  auto& registry = engine::ComponentRegistry::instance();
  const QString path = folder.filePath("preferences.ini");
  registry.publish(plugins::kSharedPreferences,
                   shared_preferences::makePreferences(
                       shared_preferences::makeIniStore(path),
                       shared_preferences::makeMemoryCredentialStore()));
  registry.publish(plugins::kWindowControl, std::make_shared<RecordingWindowControl>());
  registry.publish(plugins::kMediaLibs, std::make_shared<FakeMediaLibraries>());
  registry.publish(plugins::kConnectivity, std::make_shared<FakeConnectivity>());
  // The real Firebase core: it keeps the options and does no I/O.
  plugins::registerFirebaseCore(registrarFor(plugins::kFirebaseCore));
  return path;
}

QCoro::Task<std::optional<QString>> RecordingCredentialStore::read(const QString& key) {
  // Keeps a missing key apart from one stored with an empty value.
  if (!values.contains(key)) co_return std::nullopt;
  co_return values.value(key);
}

QCoro::Task<> RecordingCredentialStore::write(const QString& key, const QString& value) {
  values.insert(key, value);
  co_return;
}

QCoro::Task<> RecordingCredentialStore::remove(const QString& key) {
  // Recorded before the possible failure, with currentToken as it is at this moment: removing "a"
  // while the token is "t" gives "a@t". A failed removal is therefore listed too, while its value
  // stays.
  removals << key + "@" + currentToken;
  if (failRemoving.contains(key)) throw shared_preferences::StoreError("store failed");
  values.remove(key);
  co_return;
}

RecordingCredentialStore* useRecordingSecrets(const QTemporaryDir& folder) {
  auto secrets = std::make_unique<RecordingCredentialStore>();
  // Taken before the move below hands the store over. The caller gets a pointer it does not own,
  // usable only while the published preferences keep the store alive.
  RecordingCredentialStore* store = secrets.get();
  engine::ComponentRegistry::instance().publish(
      plugins::kSharedPreferences,
      shared_preferences::makePreferences(
          shared_preferences::makeIniStore(folder.filePath("preferences.ini")), std::move(secrets)));
  return store;
}

AppWindow::AppWindow(const QStringList& standInRoutes) : window_(std::make_unique<QWidget>()) {
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  window_->resize(1280, 720);
  loadBundledFonts();
  layout->addWidget(createTamrel(window_.get()));
  std::vector<framework::Route> pages = getPages();
  for (const QString& route : standInRoutes) {
    // The route is captured by copy because the builder is kept in the page list and can run after
    // this loop has ended. The label's name, "stub:" and the route, lets a test find the page.
    pages.push_back({route, [route]() -> QWidget* {
                       auto* label = new QLabel(route);
                       label->setObjectName("stub:" + route);
                       return label;
                     },
                     {}});
  }
  framework::Router::instance().setPages(pages);
  window_->show();
  QApplication::setActiveWindow(window_.get());
}

QWidget* AppWindow::currentPage() { return framework::Router::instance().currentPage(); }

void AppWindow::type(const QString& field, const QString& text) const {
  auto* box = find<QWidget>(field);
  // findChild() searches below the box and not the box itself, so `field` must name a widget that
  // contains the line edit. Existing text is not cleared first.
  QLineEdit* edit = box ? box->findChild<QLineEdit*>() : nullptr;
  if (!edit) {
    QTest::qFail(qPrintable("no text field " + field), __FILE__, __LINE__);
    return;
  }
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

AppWindow::~AppWindow() {
  // Members are destroyed after this body, so the window is deleted by hand: its widgets must go
  // while the router and the registry they use are still set up.
  window_.reset();
  resetApplicationState();
}

void click(QWidget* widget) {
  if (!widget) {
    // qFail() marks the test as failed but does not leave this function, hence the return.
    QTest::qFail("no widget to click", __FILE__, __LINE__);
    return;
  }
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void run(QCoro::Task<> task) {
  // Wraps the task in one with a result, so that the other overload of run() can drive it. The
  // task is a parameter and not a capture: the coroutine keeps its parameters, but the lambda
  // object is gone after this statement.
  run([](QCoro::Task<> t) -> QCoro::Task<bool> {
    co_await std::move(t);
    co_return true;
  }(std::move(task)));
}

namespace {
// The bars that one of the framework's bar listeners tells of, from the first call on.
template <auto listen>
QList<framework::ShownNotificationBar>& barLog() {
  // Each listener gets its own instance of these statics. The log comes before the subscription,
  // so it exists when the first bar arrives and is destroyed after the subscription.
  static QList<framework::ShownNotificationBar> log;
  static framework::Subscription recorder =
      listen([](const framework::ShownNotificationBar& bar) { log.append(bar); });
  return log;
}
auto& acceptedLog() { return barLog<&framework::NotificationBars::listen>(); }
auto& screenLog() { return barLog<&framework::NotificationBars::listenShown>(); }
}  // namespace

// Returned by value: a list that a test holds does not change with later bars or a reset.
QList<framework::ShownNotificationBar> shownBars() { return acceptedLog(); }
QList<framework::ShownNotificationBar> barsOnScreen() { return screenLog(); }

void run(framework::ControllerTask<> task) {
  run([](framework::ControllerTask<> t) -> QCoro::Task<> { co_await t; }(std::move(task)));
}

// The logs are cleared after the overlays, which drops whatever that reset reports, and their
// first use here also starts the recording. Deferred deletions come last, so those destructors run
// with the session values already empty.
void resetApplicationState() {
  framework::resetOverlays();
  acceptedLog().clear();
  screenLog().clear();
  framework::Router::instance().reset();
  framework::Registry::reset();
  SharedPref::resetForTesting();
  StartupProgress::resetForTesting();
  currentToken.clear();
  currentStudentId.reset();
  currentStudentName.reset();
  // Controllers and pages are deleted on the next turn of the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testing
