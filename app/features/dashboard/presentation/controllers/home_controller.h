#pragma once

// The home tab's state: its two tiles (label, route, held down) and the slogan's fade.

#include <framework/controller.h>
#include <framework/observable.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTimer;

class HomeController : public framework::Controller {
  Q_OBJECT

 public:
  // The fade's period: every tick the slogan starts fading in or out.
  static constexpr int kFadePeriodMs = 3000;

  QStringList sections;
  QList<std::optional<QString>> routes;
  framework::Observable<QList<bool>> isPressed;
  framework::Observable<double> opacity{0.0};

  void onInit() override;
  void onClose() override;
  // The home tab is seen or not (another tab or page over it, the window minimised): the fade's
  // timer runs only while it is seen, and starts its period again when it comes back.
  void setSeen(bool seen);
  void setPressed(int index, bool value);
  // Opens the tile's route on top of the dashboard; a tile without one does nothing.
  void openSection(int index);

 private:
  void startLoop();
  bool fadeIn = true;
  bool seen = true;
  QTimer* timer = nullptr;
};
