#include "logging.h"

#ifdef NDEBUG
#define TAMREL_LOG_LEVEL QtInfoMsg
#else
#define TAMREL_LOG_LEVEL QtDebugMsg
#endif

Q_LOGGING_CATEGORY(lcStartup, "tamrel.startup", TAMREL_LOG_LEVEL)
Q_LOGGING_CATEGORY(lcApi, "tamrel.api", TAMREL_LOG_LEVEL)
Q_LOGGING_CATEGORY(lcSession, "tamrel.session", TAMREL_LOG_LEVEL)
Q_LOGGING_CATEGORY(lcAuth, "tamrel.auth", TAMREL_LOG_LEVEL)
Q_LOGGING_CATEGORY(lcCourses, "tamrel.courses", TAMREL_LOG_LEVEL)
Q_LOGGING_CATEGORY(lcProfile, "tamrel.profile", TAMREL_LOG_LEVEL)
Q_LOGGING_CATEGORY(lcSettings, "tamrel.settings", TAMREL_LOG_LEVEL)
