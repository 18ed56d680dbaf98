// Linux: the desktop's screensaver service (org.freedesktop.ScreenSaver on the session bus) is
// asked to inhibit, and given its cookie back to release. Without a session bus or a service
// the display simply may sleep; that is logged once.

#include "display_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

#include <optional>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcDisplayAwake, "tamrel.player.display")

namespace video_player {
namespace {

constexpr auto kService = "org.freedesktop.ScreenSaver";
constexpr auto kPath = "/org/freedesktop/ScreenSaver";
constexpr auto kInterface = "org.freedesktop.ScreenSaver";

class ScreenSaverBackend final : public DisplayAwakeBackend {
 public:
  void inhibit() override {
    wanted_ = true;
    if (cookie_ || asking_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      warnOnce(QStringLiteral("no session bus"));
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    call << QStringLiteral("tamrel") << QStringLiteral("Playing a lesson video");
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this](QDBusPendingCallWatcher* finished) {
                       finished->deleteLater();
                       asking_ = false;
                       const QDBusPendingReply<uint> reply = *finished;
                       if (reply.isError()) {
                         warnOnce(reply.error().message());
                         return;
                       }
                       cookie_ = reply.value();
                       // Released while the answer was on its way, or asked again meanwhile.
                       if (!wanted_) release();
                     });
  }

  void release() override {
    wanted_ = false;
    if (!cookie_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    call << *cookie_;
    cookie_.reset();
    QDBusConnection::sessionBus().asyncCall(call);
  }

 private:
  void warnOnce(const QString& why) {
    if (warned_) return;
    warned_ = true;
    qCDebug(lcDisplayAwake).noquote() << "the display may sleep during playback:" << why;
  }

  bool wanted_ = false;
  bool asking_ = false;
  bool warned_ = false;
  std::optional<uint> cookie_;  // the service's cookie while it inhibits
};

}  // namespace

std::unique_ptr<DisplayAwakeBackend> makeDisplayAwakeBackend() {
  return std::make_unique<ScreenSaverBackend>();
}

}  // namespace video_player
