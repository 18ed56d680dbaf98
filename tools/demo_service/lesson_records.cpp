/*
 * Prints each stored comment, attendance and exam mark once, by keeping for each list the index of
 * the next unprinted entry and moving it forward while printing. The indexes outlive the call and
 * rely on the lists only growing at the end; an entry inserted earlier would be passed over.
 */
#include "lesson_records.h"

#include "student_api_data.h"

#include <QJsonDocument>

#include <cstdio>

namespace {

qsizetype g_comments = 0;
qsizetype g_attendances = 0;
qsizetype g_examLogs = 0;

QByteArray compact(const QJsonObject& body) {
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

}  // namespace

void printLessonRecords(const StudentApiData& data) {
  for (; g_comments < data.comments.size(); ++g_comments) {
    const FakeComment& comment = data.comments[g_comments];
    std::fprintf(stderr, "comment from student %d: %s\n", comment.studentId,
                 compact(comment.body).constData());
  }
  for (; g_attendances < data.attendances.size(); ++g_attendances) {
    const FakeAttendance& attendance = data.attendances[g_attendances];
    std::fprintf(stderr, "attendance of student %d: %s\n", attendance.studentId,
                 compact(attendance.body).constData());
  }
  for (; g_examLogs < data.examLogs.size(); ++g_examLogs) {
    const FakeExamLog& log = data.examLogs[g_examLogs];
    // The lookup can give null, and the mark is then printed as out of 0.
    const FakeExam* exam = data.examById(log.examId);
    std::fprintf(stderr, "exam mark of student %d: exam %d, %d of %d\n", log.studentId, log.examId,
                 log.mark, exam ? int(exam->questions.size()) : 0);
  }
}
