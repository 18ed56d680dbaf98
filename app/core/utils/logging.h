#pragma once

// The application's log categories, one per area (made with TAMREL_LOGGING_CATEGORY: debug lines
// are off in release builds unless QT_LOGGING_RULES turns them on, for example
// "tamrel.api.debug=true"; warnings always show).
// No category logs a secret: tokens, passwords and keys are left out or masked where they are
// logged.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)   // tamrel.startup: start-up steps, the device's fingerprint
Q_DECLARE_LOGGING_CATEGORY(lcApi)       // tamrel.api: the Student API's requests and answers
Q_DECLARE_LOGGING_CATEGORY(lcSession)   // tamrel.session: the session's stored keys
Q_DECLARE_LOGGING_CATEGORY(lcAuth)      // tamrel.auth: sign-in, sign-up, the password by WhatsApp
Q_DECLARE_LOGGING_CATEGORY(lcCourses)   // tamrel.courses: the course lists and their requests
Q_DECLARE_LOGGING_CATEGORY(lcProfile)   // tamrel.profile: the profile pages
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // tamrel.settings: the settings tab and contact page links
Q_DECLARE_LOGGING_CATEGORY(lcChat)      // tamrel.chat: the teacher chat and its Firestore work
Q_DECLARE_LOGGING_CATEGORY(lcLesson)    // tamrel.lesson: the lesson page and attendance
Q_DECLARE_LOGGING_CATEGORY(lcExam)      // tamrel.exam: the exam page
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)    // tamrel.player: the HLS player page
Q_DECLARE_LOGGING_CATEGORY(lcYoutube)   // tamrel.youtube: the YouTube player page
Q_DECLARE_LOGGING_CATEGORY(lcLocale)    // tamrel.locale: the language and Qt's own translations
