#pragma once

#include <framework/translations.h>

#include <QLocale>

// True when the language of the application's current locale (the system's when the application
// has none) is Arabic.
inline bool isArabic() {
  const auto locale = framework::Translations::locale();
  const QString language =
      locale ? locale->language : framework::LocaleId::fromQLocale(QLocale::system()).language;
  return language == QStringLiteral("ar");
}
