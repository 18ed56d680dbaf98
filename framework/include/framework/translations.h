#pragma once

// Keyed texts per language with a translation locale and a fallback locale.

#include <framework/observable.h>

#include <QLocale>
#include <QMap>
#include <QString>

#include <optional>

namespace framework {

// A translation locale: a language code and an optional country code ("ar", "en_US").
struct LocaleId {
  QString language;
  QString country;
  static LocaleId fromQLocale(const QLocale& locale);
  QString name() const { return country.isEmpty() ? language : language + "_" + country; }
  bool operator==(const LocaleId&) const = default;
};

class Translations {
 public:
  using Table = QMap<QString, QString>;

  // Tables keyed by "language" or "language_country".
  static void addTables(const QMap<QString, Table>& tables);
  static void clearTables();
  static void setLocale(std::optional<LocaleId> locale);
  static void setFallbackLocale(std::optional<LocaleId> locale);
  // The locale; inside a binding the read makes it follow a change of locale.
  static std::optional<LocaleId> locale();

  // The text of `key`: the locale's "language_country" table, then its "language" table, then the
  // same two of the fallback locale; the key itself when none holds it (or no locale is set).
  // Inside a binding the read makes it follow a change of locale.
  static QString tr(const QString& key);

  // Changes when the locale changes.
  static const Observable<QString>& localeName();
};

inline QString tr(const QString& key) { return Translations::tr(key); }

}  // namespace framework
