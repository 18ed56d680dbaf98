#pragma once

// The answer of "GetQuestionExam": the envelope and one exam with its questions. Each question
// carries its four options and the correct one as the server writes it (a key such as "2", or
// the option's text), which the exam page grades with. Fields are strict (a value of another
// JSON type fails the whole answer; absent or null gives none).

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One question of an exam.
class QuestionExam {
 public:
  std::optional<QString> questionText;           // "QuestionText"
  std::optional<QString> questionANswerOne;      // "QuestionANswerOne": option "1"
  std::optional<QString> questionANswerTow;      // "QuestionANswerTow": option "2"
  std::optional<QString> questionANswerThree;    // "QuestionANswerThree": option "3"
  std::optional<QString> questionANswerFour;     // "QuestionANswerFour": option "4"
  std::optional<QString> questionANswerCorrect;  // "QuestionANswerCorrect"

  // The four options in the order of their keys "1" to "4".
  QList<std::optional<QString>> options() const;

  static QuestionExam fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const QuestionExam&) const = default;
};

class GetQuestionExamModel {
 public:
  class Payload {
   public:
    std::optional<QString> examName;                   // "EXAM_NAME"
    std::optional<qint64> totalQuestion;               // "TOTAL_QUESTION"
    std::optional<QString> examDuration;               // "EXAM_DURATION": minutes, as written
    std::optional<QList<QuestionExam>> questionExam;   // "QuestionExam": the questions, in order

    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const Payload&) const = default;
  };

  std::optional<bool> status;            // "status"
  std::optional<QString> resultmessage;  // "resultmessage"
  std::optional<Payload> payload;        // "payload"

  // The questions of the exam; empty where the payload or its list is missing.
  QList<QuestionExam> questions() const;

  static GetQuestionExamModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const GetQuestionExamModel&) const = default;
};
