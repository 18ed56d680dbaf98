#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// The application's start-up, in its fixed order: the key-value store, the session globals, the
// main window's set-up, Firebase, the stored session token, the root view inside `host`, and once
// its first picture is on screen the video back end and the hardware fingerprint. Completes with
// false when a step failed (the steps after it did not run and the error is in the log).
QCoro::Task<bool> appMain(QWidget* host);

// The application module's entry point, run by the engine.
extern "C" __attribute__((visibility("default"))) void tamrel_main(int argc,
                                                                   const char* const* argv);
