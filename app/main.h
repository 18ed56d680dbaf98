#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// The application's start-up, in its fixed order: the main window's set-up, Firebase and the root
// view inside `host` (the splash screen); once its first picture is on screen, the bundled fonts,
// the key-value store with the session globals and the stored session token, the video back end
// and the hardware fingerprint. Completes with false when a step failed (the steps after it did
// not run and the error is in the log).
QCoro::Task<bool> appMain(QWidget* host);

// The application module's entry point, run by the engine.
extern "C" __attribute__((visibility("default"))) void tamrel_main(int argc,
                                                                   const char* const* argv);
