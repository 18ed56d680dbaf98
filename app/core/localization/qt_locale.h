#pragma once

// Qt's own texts and formats follow the application's language: the default QLocale (month and
// day names, the first day of the week, digits) and Qt's translations of its own texts (dialog
// buttons, context menus of text fields, the client's network errors), read from the folder of
// Qt's translations.

#include <QString>

// Applies the language of the application's translations now and at each change of it.
void followLanguageWithQt();

// Applies a language ("ar", "en_US"): QLocale::setDefault and Qt's translation of its own texts
// for it (none for a language Qt has no translation of). Returns whether a translation was found.
bool applyQtLanguage(const QString& localeName);
