/*
 * Finds the text for a key in the current locale, then in the fallback, and otherwise returns the
 * key itself. Tables, locales and the observable locale name share one state. tr and locale read
 * that name so that bindings calling them run again when it changes or addTables refreshes it.
 */
#include <framework/translations.h>

namespace framework {
namespace {

struct State {
  QMap<QString, Translations::Table> tables;
  std::optional<LocaleId> locale;
  std::optional<LocaleId> fallback;
  Observable<QString> localeName;
};

State& state() {
  // Lives for the whole process: what it holds must not be torn down after the toolkit is gone.
  static State* instance = new State;
  return *instance;
}

// Tries the country table first, then the language table, for each key: a key missing in "pt_BR"
// is still found in "pt". The pointer leads into the table, so it is used before the tables
// change.
const QString* lookIn(const std::optional<LocaleId>& locale, const QString& key) {
  if (!locale) return nullptr;
  const auto& tables = state().tables;
  if (!locale->country.isEmpty()) {
    auto table = tables.constFind(locale->language + "_" + locale->country);
    if (table != tables.constEnd()) {
      auto text = table->constFind(key);
      if (text != table->constEnd()) return &*text;
    }
  }
  auto table = tables.constFind(locale->language);
  if (table != tables.constEnd()) {
    auto text = table->constFind(key);
    if (text != table->constEnd()) return &*text;
  }
  return nullptr;
}

}  // namespace

LocaleId LocaleId::fromQLocale(const QLocale& locale) {
  // The canonical codes: QLocale maps deprecated language codes to their current ones.
  LocaleId id;
  id.language = QLocale::languageToCode(locale.language());
  if (locale.territory() != QLocale::AnyTerritory)
    id.country = QLocale::territoryToCode(locale.territory());
  return id;
}

// Merges into existing tables, where a repeated key takes the new text. Bindings are refreshed
// once, after the last table.
void Translations::addTables(const QMap<QString, Table>& tables) {
  for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
    auto& table = state().tables[it.key()];
    for (auto text = it->constBegin(); text != it->constEnd(); ++text)
      table.insert(text.key(), text.value());
  }
  state().localeName.refresh();
}

void Translations::clearTables() { state().tables.clear(); }

void Translations::setLocale(std::optional<LocaleId> locale) {
  // Stored before the name is set, so bindings woken by the name read the new locale.
  state().locale = std::move(locale);
  state().localeName.set(state().locale ? state().locale->name() : QString());
}

void Translations::setFallbackLocale(std::optional<LocaleId> locale) {
  state().fallback = std::move(locale);
}

std::optional<LocaleId> Translations::locale() {
  (void)state().localeName.value();  // a binding that reads the locale follows it
  return state().locale;
}

QString Translations::tr(const QString& key) {
  (void)state().localeName.value();
  // Without a locale the fallback is not tried either.
  if (!state().locale) return key;
  if (const QString* text = lookIn(state().locale, key)) return *text;
  if (const QString* text = lookIn(state().fallback, key)) return *text;
  return key;
}

const Observable<QString>& Translations::localeName() { return state().localeName; }

}  // namespace framework
