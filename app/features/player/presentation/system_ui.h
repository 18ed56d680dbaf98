#pragma once

// The system UI modes and screen orientations the player pages ask for. On the desktop the
// immersive mode is the main window in full screen and the edge-to-edge mode is the window out of
// it; a desktop window has no orientation, so orientation requests change nothing. The pages rely
// on no result.

#include <framework/observable.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

enum class SystemUiMode { Immersive, EdgeToEdge };
enum class Orientation { PortraitUp, PortraitDown, LandscapeLeft, LandscapeRight };

class SystemUi {
 public:
  SystemUi() = delete;

  static QCoro::Task<> setMode(SystemUiMode mode);
  static QCoro::Task<> setPreferredOrientations(QList<Orientation> orientations);

  // Tells `listener` of each request as it is made ("mode immersive", "mode edge-to-edge",
  // "orientations portrait-up portrait-down", ...), for logs and tests.
  static framework::Subscription listen(std::function<void(const QString&)> listener);
};
