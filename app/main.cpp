#include "main.h"

#include "core/utils/logging.h"

#include "core/services/local/shared_pref.h"
#include "core/utils/assets.h"
#include "core/services/local/session_service.h"
#include "core/utils/device_id.h"
#include "core/utils/startup_progress.h"
#include "features/splash/presentation/screens/splash_screen.h"
#include "tamrel.h"

#include <engine/components.h>
#include <engine/qt_host.h>
#include <firebase_core/firebase_core.h>
#include <framework/frames.h>
#include <framework/task.h>
#include <media_libs/media_libs.h>
#include <plugins/registrations.h>
#include <tamrel/build_settings.h>
#include <window_control/window_control.h>

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QLayout>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

template <class T>
std::shared_ptr<T> component(const char* name) {
  return engine::ComponentRegistry::instance().get<T>(name);
}

void logStep(int step, const char* what) {
  qCDebug(lcStartup).noquote() << QStringLiteral("🚀 start-up %1/10: %2").arg(step).arg(what);
}

QCoro::Task<> setUpWindow() {
  using window_control::WindowControl;
  auto window = component<WindowControl>(plugins::kWindowControl);
  co_await window->waitUntilReadyToShow();
  co_await window->setTitleBarStyle(window_control::TitleBarStyle::Normal, true);
  if (co_await window->isFullScreen()) co_await window->setFullScreen(false);
  if (co_await window->isMaximized()) co_await window->unmaximize();
  if (co_await window->isMinimized()) co_await window->restore();
  co_await window->setSize(QSize(1280, 720));
  co_await window->center();
  co_await window->setMinimumSize(QSize(1024, 600));
  co_await window->setTitle(QStringLiteral("Tamrel Desktop Viewer"));
  // Showing and focusing goes on while start-up continues.
  framework::spawn(
      [](std::shared_ptr<WindowControl> w) -> QCoro::Task<> {
        co_await w->show();
        co_await w->focus();
      }(window),
      QStringLiteral("showing the window"));
}

// Completes once the splash screen is on screen (at once without an engine, as in the tests).
QCoro::Task<> contentShown() {
  framework::Completer<bool> shown;
  if (!engine::qt::onContentShown([shown]() mutable { shown.complete(true); })) co_return;
  co_await shown;
}

// Checks the player's media library on a worker thread, so the UI thread goes on drawing.
QCoro::Task<> loadMediaLibrary() {
  auto media = component<media_libs::MediaLibraries>(plugins::kMediaLibs);
  auto load = [media]() -> QString {
    try {
      media->ensureInitialized();
      return QString();
    } catch (const std::exception& failure) {
      return QString::fromUtf8(failure.what());
    }
  };
  QFuture<QString> loading = QtConcurrent::run(load);
  const QString error = co_await loading;
  if (!error.isEmpty()) throw media_libs::MediaLibraryMissing(error.toStdString());
}

}  // namespace

QCoro::Task<bool> appMain(QWidget* host) {
  // The steps run in their fixed order, except that what nothing on the splash screen needs
  // waits until the splash screen is on screen: the fonts (the splash screen has no text), the
  // store with the session (read first by the routing, 600 ms later, which waits for it), the
  // media library and the fingerprint. The network check of the splash screen waits for the
  // fonts, so that its notification has the application's face.
  StartupProgress::begin();
  try {
    // 1. The framework: frames follow the engine's; assets come from its bundle.
    framework::Frames::setScheduler(
        [](std::function<void()> callback) { return engine::qt::onNextFrame(callback); });
    logStep(1, "framework ready");

    // 5. and 6. Desktop window control and the main window's set-up.
    co_await component<window_control::WindowControl>(plugins::kWindowControl)
        ->ensureInitialized();
    logStep(5, "window control ready");
    co_await setUpWindow();
    logStep(6, "main window set up");

    // 8. Firebase with the service's options.
    firebase_core::FirebaseOptions options{
        tamrel::firebaseApiKey(),     tamrel::firebaseAppId(),
        tamrel::firebaseMessagingSenderId(), tamrel::firebaseProjectId(),
        tamrel::firebaseAuthDomain(), tamrel::firebaseStorageBucket(),
        tamrel::firebaseMeasurementId()};
    co_await component<firebase_core::FirebaseCore>(plugins::kFirebaseCore)
        ->initializeApp(options);
    logStep(8, "Firebase initialised");

    // 10. The root view.
    QWidget* root = createTamrel(host);
    if (host && host->layout()) host->layout()->addWidget(root);
    logStep(10, "root view running");

    co_await contentShown();
    qCDebug(lcStartup).noquote() << "🚀 start-up on screen: the splash screen";

    // The bundled fonts: loading them reads the system's whole font configuration.
    loadBundledFonts();
    StartupProgress::markSplashShown();

    // 2. The key-value store (the credential store behind it may take a while).
    co_await SharedPref::init();
    logStep(2, "key-value store opened");

    // 3. The session globals from the store.
    SessionService::restore();
    logStep(3, "session restored");

    // 9. The session token of the last sign-in wins over "token".
    SessionService::adoptStoredAuthToken();
    logStep(9, "session token taken");
    StartupProgress::markSessionRestored();

    // 4. The video back end. Checking the media library (the player layer loads it in a process
    // of its own, with the many libraries it needs) takes longer than everything before the first
    // frame together, and nothing before the lessons plays video: this process maps the library
    // when the first player is made. A missing library still ends start-up.
    co_await loadMediaLibrary();
    logStep(4, "media library checked");

    // 7. The hardware fingerprint, for the log only: four runs of the Windows management
    // command, each of which can take a good part of a second.
    const QString fingerprint = co_await DeviceId::uniqueIdentifier();
    qCDebug(lcStartup).noquote() << "ID============== " + fingerprint;
    logStep(7, "fingerprint logged");
    co_return true;
  } catch (const std::exception& error) {
    qCWarning(lcStartup).noquote() << "start-up stopped:" << error.what();
  }
  co_return false;
}

void tamrel_main(int, const char* const*) {
  // The application reads none of its arguments.
  // The splash screen's images decode on worker threads while start-up runs: decoding them is
  // most of the work of the first frame. The splash screen fills the view.
  if (QWidget* view = engine::qt::view())
    SplashScreen::preloadImages(view->size(), view->devicePixelRatioF());
  framework::spawn(
      []() -> QCoro::Task<> {
        if (!co_await appMain(engine::qt::view())) {
          // Nothing would ever be shown: end the program instead of leaving it running unseen.
          engine::qt::exitApplication(1);
        }
      }(),
      QStringLiteral("start-up"));
}
