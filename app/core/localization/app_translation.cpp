/*
 * Maps language codes to their text tables, built once on first call.
 */
#include "app_translation.h"

const QMap<QString, Translations::Table>& AppTranslations::keys() {
  static const QMap<QString, Translations::Table> tables{
      {QStringLiteral("en"), englishTable()},
      {QStringLiteral("ar"), arabicTable()},
  };
  return tables;
}
