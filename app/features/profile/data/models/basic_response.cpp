/*
 * Fills each field of a save's answer from at most two key look-ups.
 */
#include "basic_response.h"

#include "core/utils/json_cast.h"

BasicResponse BasicResponse::fromJson(const QJsonObject& json) {
  BasicResponse response;
  response.status = json::boolAt(json, QStringLiteral("status"));
  // Tests for a missing value, not for false: a "status" of false stands.
  if (!response.status) response.status = json::boolAt(json, QStringLiteral("Status"));
  response.message = json::lenientTextAt(json, QStringLiteral("resultmessage"));
  if (!response.message) response.message = json::lenientTextAt(json, QStringLiteral("ResultMessage"));
  return response;
}
