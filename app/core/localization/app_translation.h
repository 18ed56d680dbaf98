#pragma once

#include <framework/translations.h>

#include <QMap>
#include <QString>

using framework::Translations;

// The keyed texts of the application: one table per language, "en" and "ar". The Arabic table holds
// every key of the English one and four chat keys more.
class AppTranslations {
 public:
  static const QMap<QString, Translations::Table>& keys();
};

const Translations::Table& englishTable();
const Translations::Table& arabicTable();
