#pragma once

// The answer of "UpdateStudentProfile": a status and a message, each under its usual key or, when
// that gives nothing, under its capitalised spelling.

#include <QJsonObject>
#include <QString>

#include <optional>

class BasicResponse {
 public:
  std::optional<bool> status;      // "status", else "Status": strict bool
  std::optional<QString> message;  // "resultmessage", else "ResultMessage": lenient text

  static BasicResponse fromJson(const QJsonObject& json);
};
