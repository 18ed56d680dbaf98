#pragma once

// The answer of "Getexam": the envelope and the exams attached to one lesson, in the server's
// order. Fields are strict (a value of another JSON type fails the whole answer; absent or null
// gives none).

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class GetExam {
 public:
  // One exam of the lesson.
  class Payload {
   public:
    std::optional<qint64> examId;         // "ExamId"
    std::optional<QString> examName;      // "ExamName"
    std::optional<qint64> totalQuestion;  // "TotalQuestion": the number of questions
    std::optional<QString> examDuration;  // "ExamDuration": minutes, as the server writes them

    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const Payload&) const = default;
  };

  std::optional<bool> status;               // "status"
  std::optional<QString> resultmessage;     // "resultmessage"
  std::optional<QList<Payload>> payload;    // "payload": the exams, in order

  static GetExam fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const GetExam&) const = default;
};
