/*
 * Defines once the category objects that the header only declares, so files logging to the same
 * area share one object. The quoted texts are the names QT_LOGGING_RULES matches, so renaming one
 * silently disables existing rules.
 */
#include "logging.h"

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcStartup, "tamrel.startup")
TAMREL_LOGGING_CATEGORY(lcApi, "tamrel.api")
TAMREL_LOGGING_CATEGORY(lcSession, "tamrel.session")
TAMREL_LOGGING_CATEGORY(lcAuth, "tamrel.auth")
TAMREL_LOGGING_CATEGORY(lcCourses, "tamrel.courses")
TAMREL_LOGGING_CATEGORY(lcProfile, "tamrel.profile")
TAMREL_LOGGING_CATEGORY(lcSettings, "tamrel.settings")
TAMREL_LOGGING_CATEGORY(lcChat, "tamrel.chat")
TAMREL_LOGGING_CATEGORY(lcLesson, "tamrel.lesson")
TAMREL_LOGGING_CATEGORY(lcExam, "tamrel.exam")
TAMREL_LOGGING_CATEGORY(lcPlayer, "tamrel.player")
TAMREL_LOGGING_CATEGORY(lcYoutube, "tamrel.youtube")
TAMREL_LOGGING_CATEGORY(lcLocale, "tamrel.locale")
