#pragma once

// A log category of the program's: TAMREL_LOGGING_CATEGORY(lcName, "tamrel.area") in one source
// file, Q_DECLARE_LOGGING_CATEGORY(lcName) where others use it. Warnings always show; debug lines
// show in debug builds and, in release builds, only where QT_LOGGING_RULES turns them on (for
// example QT_LOGGING_RULES="tamrel.api.debug=true").

#include <QLoggingCategory>

#ifdef NDEBUG
#define TAMREL_LOGGING_CATEGORY(name, id) Q_LOGGING_CATEGORY(name, id, QtInfoMsg)
#else
#define TAMREL_LOGGING_CATEGORY(name, id) Q_LOGGING_CATEGORY(name, id, QtDebugMsg)
#endif
