/*
 * Reads the exams of one lesson from the service's JSON and writes them back under the same keys.
 * The envelope's fromJson hands the payload list to listAt, which yields one record per exam, and
 * toJson mirrors this through putList.
 */
#include "get_exam.h"

#include "core/utils/json_cast.h"

using json::boolAt;
using json::integerAt;
using json::listAt;
using json::putList;
using json::textAt;
using json::valueOf;

GetExam::Payload GetExam::Payload::fromJson(const QJsonObject& json) {
  Payload exam;
  exam.examId = integerAt(json, QStringLiteral("ExamId"));
  exam.examName = textAt(json, QStringLiteral("ExamName"));
  exam.totalQuestion = integerAt(json, QStringLiteral("TotalQuestion"));
  // Held as text, unlike the question count: a JSON number here would fail the whole answer, so
  // code that needs to calculate with it must convert it first.
  exam.examDuration = textAt(json, QStringLiteral("ExamDuration"));
  return exam;
}

QJsonObject GetExam::Payload::toJson() const {
  return QJsonObject{{QStringLiteral("ExamId"), valueOf(examId)},
                     {QStringLiteral("ExamName"), valueOf(examName)},
                     {QStringLiteral("TotalQuestion"), valueOf(totalQuestion)},
                     {QStringLiteral("ExamDuration"), valueOf(examDuration)}};
}

GetExam GetExam::fromJson(const QJsonObject& json) {
  GetExam model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  // An absent or null payload gives none, which is distinct from an empty list.
  model.payload = listAt<Payload>(json, QStringLiteral("payload"));
  return model;
}

QJsonObject GetExam::toJson() const {
  QJsonObject json{{QStringLiteral("status"), valueOf(status)},
                   {QStringLiteral("resultmessage"), valueOf(resultmessage)}};
  putList(json, QStringLiteral("payload"), payload);
  return json;
}
