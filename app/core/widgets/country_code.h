#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

// One row of the country-code picker: a country or territory with its flag and calling code.
struct CountryCode {
  QString longName;                       // a longer English form of the name (not shown)
  QMap<QString, QString> localizedNames;  // name per language; "en" is what the picker shows
  QString flag;                           // the two regional-indicator symbols of isoCode
  QString isoCode;                        // ISO 3166-1 alpha-2
  QString dialCode;                       // calling code with a leading "+"
  QString secondaryCode;                  // empty in every row
  std::int64_t minNumberLength = 0;
  std::int64_t maxNumberLength = 0;

  QString englishName() const { return localizedNames.value(QStringLiteral("en")); }
  bool operator==(const CountryCode&) const = default;
};

// The empty row: every text empty, no names, both lengths 0.
const CountryCode& emptyCountryCode();

// The 243 rows of the picker, in list order; built once on first use.
const QList<CountryCode>& countryCodes();

// The Jordan row the picker starts with.
const CountryCode& jordanCountryCode();
