/*
 * Turns the pages' requests into text messages and, for the mode, into full screen on the main
 * window. Both request methods tell one shared listener list; setMode then has the video output
 * component switch the window, while an orientation request ends at its message.
 */
#include "system_ui.h"

#include <engine/components.h>
#include <framework/overlays.h>
#include <plugins/registrations.h>
#include <video_player/video_player.h>

#include <QStringList>

namespace {

// Built on first use and shared, so `listen` adds to the very list the requests tell.
const framework::Listeners<QString>& requests() {
  static const framework::Listeners<QString> listeners;
  return listeners;
}

QString nameOf(Orientation orientation) {
  switch (orientation) {
    case Orientation::PortraitUp: return QStringLiteral("portrait-up");
    case Orientation::PortraitDown: return QStringLiteral("portrait-down");
    case Orientation::LandscapeLeft: return QStringLiteral("landscape-left");
    case Orientation::LandscapeRight: return QStringLiteral("landscape-right");
  }
  return {};
}

}  // namespace

QCoro::Task<> SystemUi::setMode(SystemUiMode mode) {
  const bool immersive = mode == SystemUiMode::Immersive;
  requests().tell(immersive ? QStringLiteral("mode immersive")
                            : QStringLiteral("mode edge-to-edge"));
  // The main window is the one that holds the application's root.
  if (QWidget* root = framework::overlayHost()) {
    // The cast gives null for a component of another type; the mode then ends as a message only.
    if (auto video = std::dynamic_pointer_cast<video_player::VideoPlayer>(
            engine::ComponentRegistry::instance().find(plugins::kVideoOutput))) {
      if (immersive) {
        video->enterFullscreen(root);
      } else {
        video->exitFullscreen(root);
      }
    }
  }
  co_return;
}

QCoro::Task<> SystemUi::setPreferredOrientations(QList<Orientation> orientations) {
  QStringList names;
  for (const Orientation orientation : orientations) names << nameOf(orientation);
  // An empty list still sends "orientations ", with its trailing space.
  requests().tell(QStringLiteral("orientations ") + names.join(u' '));
  co_return;
}

framework::Subscription SystemUi::listen(std::function<void(const QString&)> listener) {
  return requests().add(std::move(listener));
}
