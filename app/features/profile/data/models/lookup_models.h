#pragma once

// The answers of the four look-up lists of the profile form: fields of study ("GetField"),
// countries ("GetCuntry"), the cities of a country ("GetCity") and the areas of a city
// ("GetArea"). They share one shape, an envelope whose payload is a list of items with an id and a
// name, and differ only in their items' keys (and a city's name is read leniently).

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// How one look-up list spells its items' keys.
struct LookupKeys {
  const char* id;
  const char* name;
  bool lenientName;  // true: the name is any JSON value's text form; false: a strict text
};

template <class Kind>
class LookupModel {
 public:
  // One item of the list.
  class Payload {
   public:
    std::optional<qint64> id;     // strict integer
    std::optional<QString> name;  // strict (or, for cities, lenient) text

    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
  };

  std::optional<bool> status;             // "status", strict bool
  std::optional<QString> resultmessage;   // "resultmessage", lenient text
  std::optional<QList<Payload>> payload;  // "payload": a list of objects, or none

  // Strict where the keys say so: a value of another JSON type throws AppError naming the key.
  static LookupModel fromJson(const QJsonObject& json);
  // The same keys back; a list without a value is left out.
  QJsonObject toJson() const;
};

struct FieldKind {
  static constexpr LookupKeys keys{"fieldId", "fieldName", false};
};
struct CuntryKind {
  static constexpr LookupKeys keys{"CountryId", "CountryName", false};
};
struct CityKind {
  static constexpr LookupKeys keys{"CityId", "CityName", true};
};
struct AreaKind {
  static constexpr LookupKeys keys{"AreaId", "AreaName", false};
};

using FieldModel = LookupModel<FieldKind>;    // fields of study
using CuntryModel = LookupModel<CuntryKind>;  // countries
using CityModel = LookupModel<CityKind>;      // cities of a country
using AreaModel = LookupModel<AreaKind>;      // areas of a city
using CityPayload = CityModel::Payload;

extern template class LookupModel<FieldKind>;
extern template class LookupModel<CuntryKind>;
extern template class LookupModel<CityKind>;
extern template class LookupModel<AreaKind>;
