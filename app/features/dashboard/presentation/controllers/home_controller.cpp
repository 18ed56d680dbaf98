/*
 * Runs the slogan's fade with a repeating timer and keeps the pressed state and routes of the two
 * tiles, which share their index.
 */
#include "home_controller.h"

#include "config/routes.h"

#include <framework/router.h>
#include <framework/translations.h>

#include <QTimer>

void HomeController::onInit() {
  sections = {framework::tr(QStringLiteral("library")), framework::tr(QStringLiteral("my_courses"))};
  // Same order as sections; nullopt marks a tile that opens nothing.
  routes = {std::nullopt, QString(Routes::coursesScreen)};
  isPressed.set({false, false});
  startLoop();
}

void HomeController::startLoop() {
  timer = new QTimer(this);
  timer->setInterval(kFadePeriodMs);
  connect(timer, &QTimer::timeout, this, [this] {
    // The first tick sets 1.0, the next 0.0, and so on in turn.
    opacity.set(fadeIn ? 1.0 : 0.0);
    fadeIn = !fadeIn;
  });
  // setSeen(false) may have come before the timer existed.
  if (seen) timer->start();
}

void HomeController::onClose() {
  if (timer) timer->stop();
}

void HomeController::setSeen(bool now) {
  seen = now;
  if (!timer || isClosed()) return;
  if (seen) {
    timer->start();
  } else {
    timer->stop();
  }
}

void HomeController::setPressed(int index, bool value) {
  // Also covers calls before onInit(), while the list is empty.
  if (index < 0 || index >= isPressed.peek().size()) return;
  isPressed.update([index, value](QList<bool>& pressed) { pressed[index] = value; });
}

void HomeController::openSection(int index) {
  if (index < 0 || index >= routes.size() || !routes[index]) return;
  framework::Router::instance().open(*routes[index]);
}
