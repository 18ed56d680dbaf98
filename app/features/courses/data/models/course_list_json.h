#pragma once

// The toJson mirror shared by the course list answers: the envelope's status and message, and the
// entries under "payload" when there are any.

#include "core/utils/json_cast.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

template <class Entry>
QJsonObject courseListToJson(const std::optional<bool>& status,
                             const std::optional<QString>& resultmessage,
                             const std::optional<QList<Entry>>& payload) {
  QJsonObject json{{QStringLiteral("status"), json::valueOf(status)},
                   {QStringLiteral("resultmessage"), json::valueOf(resultmessage)}};
  if (payload) {
    QJsonArray entries;
    for (const Entry& entry : *payload) entries.append(entry.toJson());
    json.insert(QStringLiteral("payload"), entries);
  }
  return json;
}
