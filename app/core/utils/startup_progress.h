#pragma once

// How far start-up has come, for the screens that must wait for a part of it. Start-up puts the
// splash screen on screen first and only then, while it is shown, loads the bundled fonts and
// opens the key-value store with the session of the last run: those cost more than everything
// before the first picture together. Outside start-up (the tests) everything counts as done.

#include <QCoro/QCoroTask>

class StartupProgress {
 public:
  StartupProgress() = delete;

  // Completes once the splash screen is on screen and the bundled fonts are loaded, so that text
  // shown from then on has the application's face.
  static QCoro::Task<> splashShown();
  // Completes once the store is open and the session globals hold the last run's session.
  static QCoro::Task<> sessionRestored();

  // Start-up's side: begin() makes both pending (whoever waits on an earlier start-up that never
  // got there is let go first); the others mark each one done and resume whoever waits.
  static void begin();
  static void markSplashShown();
  static void markSessionRestored();
  // Everything done again, as without start-up (tests).
  static void resetForTesting();
};
