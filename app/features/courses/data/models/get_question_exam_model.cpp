/*
 * Converts the exam answer between JSON and typed optionals in nested layers: the envelope reads
 * its payload, the payload reads its list, and the list elements are read as questions. Writing
 * repeats the keys that reading uses, so a key changed in a fromJson must change in the matching
 * toJson too. The odd spellings inside the keys are part of what is exchanged with the server and
 * have to stay as they are.
 */
#include "get_question_exam_model.h"

#include "core/utils/json_cast.h"

using json::boolAt;
using json::integerAt;
using json::listAt;
using json::putList;
using json::putRecord;
using json::recordAt;
using json::textAt;
using json::valueOf;

// A missing option stays in the list as an empty optional, so there are four entries for every
// question and the position gives the key: index 1 is key "2". Dropping the gaps would shift the
// later options onto the wrong keys.
QList<std::optional<QString>> QuestionExam::options() const {
  return {questionANswerOne, questionANswerTow, questionANswerThree, questionANswerFour};
}

QuestionExam QuestionExam::fromJson(const QJsonObject& json) {
  QuestionExam question;
  question.questionText = textAt(json, QStringLiteral("QuestionText"));
  question.questionANswerOne = textAt(json, QStringLiteral("QuestionANswerOne"));
  question.questionANswerTow = textAt(json, QStringLiteral("QuestionANswerTow"));
  question.questionANswerThree = textAt(json, QStringLiteral("QuestionANswerThree"));
  question.questionANswerFour = textAt(json, QStringLiteral("QuestionANswerFour"));
  question.questionANswerCorrect = textAt(json, QStringLiteral("QuestionANswerCorrect"));
  return question;
}

QJsonObject QuestionExam::toJson() const {
  return QJsonObject{{QStringLiteral("QuestionText"), valueOf(questionText)},
                     {QStringLiteral("QuestionANswerOne"), valueOf(questionANswerOne)},
                     {QStringLiteral("QuestionANswerTow"), valueOf(questionANswerTow)},
                     {QStringLiteral("QuestionANswerThree"), valueOf(questionANswerThree)},
                     {QStringLiteral("QuestionANswerFour"), valueOf(questionANswerFour)},
                     {QStringLiteral("QuestionANswerCorrect"), valueOf(questionANswerCorrect)}};
}

GetQuestionExamModel::Payload GetQuestionExamModel::Payload::fromJson(const QJsonObject& json) {
  Payload exam;
  exam.examName = textAt(json, QStringLiteral("EXAM_NAME"));
  // The count is a JSON integer while the duration below is a text, so a bare 30 is accepted here
  // but fails there. The count is not compared with the length of the question list.
  exam.totalQuestion = integerAt(json, QStringLiteral("TOTAL_QUESTION"));
  exam.examDuration = textAt(json, QStringLiteral("EXAM_DURATION"));
  exam.questionExam = listAt<QuestionExam>(json, QStringLiteral("QuestionExam"));
  return exam;
}

QJsonObject GetQuestionExamModel::Payload::toJson() const {
  QJsonObject json{{QStringLiteral("EXAM_NAME"), valueOf(examName)},
                   {QStringLiteral("TOTAL_QUESTION"), valueOf(totalQuestion)},
                   {QStringLiteral("EXAM_DURATION"), valueOf(examDuration)}};
  putList(json, QStringLiteral("QuestionExam"), questionExam);
  return json;
}

// A missing payload, a missing list and a list without questions all give the same empty result; a
// caller that must tell them apart has to look at payload itself.
QList<QuestionExam> GetQuestionExamModel::questions() const {
  if (!payload || !payload->questionExam) return {};
  return *payload->questionExam;
}

GetQuestionExamModel GetQuestionExamModel::fromJson(const QJsonObject& json) {
  GetQuestionExamModel model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  model.payload = recordAt<Payload>(json, QStringLiteral("payload"));
  return model;
}

QJsonObject GetQuestionExamModel::toJson() const {
  QJsonObject json{{QStringLiteral("status"), valueOf(status)},
                   {QStringLiteral("resultmessage"), valueOf(resultmessage)}};
  putRecord(json, QStringLiteral("payload"), payload);
  return json;
}
