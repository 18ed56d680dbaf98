/*
 * Holds the reading and writing shared by the four look-up lists as templates, which take the item
 * keys from Kind::keys. The bodies are visible in this source file only, so the instantiations at
 * its end supply the code other files link to.
 */
#include "lookup_models.h"

#include "core/utils/json_cast.h"

#include <QJsonArray>

using json::boolAt;
using json::integerAt;
using json::lenientTextAt;
using json::listAt;
using json::textAt;
using json::valueOf;

template <class Kind>
typename LookupModel<Kind>::Payload LookupModel<Kind>::Payload::fromJson(const QJsonObject& json) {
  const QString nameKey = QString::fromLatin1(Kind::keys.name);
  Payload item;
  item.id = integerAt(json, QString::fromLatin1(Kind::keys.id));
  // Only the item's name depends on the kind: a CityName of 5 is taken as text, a CountryName of 5
  // is refused.
  item.name = Kind::keys.lenientName ? lenientTextAt(json, nameKey) : textAt(json, nameKey);
  return item;
}

template <class Kind>
QJsonObject LookupModel<Kind>::Payload::toJson() const {
  return QJsonObject{{QString::fromLatin1(Kind::keys.id), valueOf(id)},
                     {QString::fromLatin1(Kind::keys.name), valueOf(name)}};
}

template <class Kind>
LookupModel<Kind> LookupModel<Kind>::fromJson(const QJsonObject& json) {
  LookupModel model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = lenientTextAt(json, QStringLiteral("resultmessage"));
  model.payload = listAt<Payload>(json, QStringLiteral("payload"));
  return model;
}

template <class Kind>
QJsonObject LookupModel<Kind>::toJson() const {
  QJsonObject json{{QStringLiteral("status"), valueOf(status)},
                   {QStringLiteral("resultmessage"), valueOf(resultmessage)}};
  // An empty list is still written, as [].
  if (payload) {
    QJsonArray list;
    for (const Payload& item : *payload) list.append(item.toJson());
    json.insert(QStringLiteral("payload"), list);
  }
  return json;
}

// Each kind needs its line here and the matching extern line in the header; without this one its
// users fail to link.
template class LookupModel<FieldKind>;
template class LookupModel<CuntryKind>;
template class LookupModel<CityKind>;
template class LookupModel<AreaKind>;
