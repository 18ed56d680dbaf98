// A lesson page's and an exam's operations: a lesson's exams ("Getexam", asked for by the headers
// "courseId" and "videoId", without a token), an exam's questions ("GetQuestionExam?ExamId=",
// without a token), and what a student sends: an exam's mark ("ExamLog"), a comment on a lesson
// ("CreateCommint") and attendance at a lesson ("Attendance"), each kept in the data set.

#include "fake_student_api.h"
#include "operations.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A positive integer from a header or a query value; 0 otherwise.
int positiveIn(const QByteArray& text) {
  // Surrounding spaces are tolerated, so " 12 " gives 12. Empty text, letters, a negative number
  // and one too large for int all give 0, which callers can therefore treat as "missing or
  // invalid" with one test.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value > 0 ? value : 0;
}

// The round trip through qint64 drops any fraction, so 3.0 passes and 3.5 does not. Text such as
// "3" and a missing key fail isDouble() first. The sign is not checked here.
bool isWhole(const QJsonValue& value) {
  return value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
}

// The video id alone finds the lesson; the course id is then required to match it, so a real video
// asked for under another course is answered with 404 like an unknown one.
CannedResponse examsOfLesson(StudentApiData& data, const RecordedRequest& request) {
  const int courseId = positiveIn(request.header("courseId"));
  const int videoId = positiveIn(request.header("videoId"));
  if (courseId == 0 || videoId == 0)
    return CannedResponse::envelope(false, QStringLiteral("رقم الدورة والفيديو مطلوبان"), {}, 400);
  // lessonByVideoId also hands back the owning course through this pointer. The order of the two
  // tests below matters: course is read only once a lesson has been found.
  FakeCourse* course = nullptr;
  if (!data.lessonByVideoId(videoId, &course) || course->id != courseId)
    return CannedResponse::envelope(false, QStringLiteral("الدرس غير موجود"), {}, 404);
  QJsonArray exams;
  // The exams are stored by video id. A lesson without an entry gives a successful reply with an
  // empty array, which is different from the 404 for an unknown lesson.
  for (const FakeExam& exam : data.lessonExams.value(videoId)) {
    // The question count is taken from the list itself, so exam 9001 reports 5 without a separate
    // number to keep in step. The questions are left for GetQuestionExam.
    exams.append(QJsonObject{{QStringLiteral("ExamId"), exam.id},
                             {QStringLiteral("ExamName"), exam.name},
                             {QStringLiteral("TotalQuestion"), int(exam.questions.size())},
                             {QStringLiteral("ExamDuration"), exam.duration}});
  }
  return CannedResponse::envelope(true, QStringLiteral("تم بنجاح"), exams);
}

CannedResponse questionsOf(const StudentApiData& data, const RecordedRequest& request) {
  // The query value is turned into bytes so that it passes through the same parsing as the headers
  // above, with 0 again meaning missing or invalid.
  const int examId = positiveIn(request.query.queryItemValue(QStringLiteral("ExamId")).toUtf8());
  if (examId == 0) return CannedResponse::envelope(false, QStringLiteral("رقم الامتحان مطلوب"), {}, 400);
  const FakeExam* exam = data.examById(examId);
  if (!exam) return CannedResponse::envelope(false, QStringLiteral("الامتحان غير موجود"), {}, 404);
  QJsonArray questions;
  // Each question needs four options, since they are read by index. The correct answer goes out
  // exactly as stored, either an option's key from "1" to "4" or an option's text, stray spaces
  // included, so the reader of the reply has to cope with both.
  for (const FakeQuestion& question : exam->questions) {
    questions.append(QJsonObject{{QStringLiteral("QuestionText"), question.text},
                                 {QStringLiteral("QuestionANswerOne"), question.options[0]},
                                 {QStringLiteral("QuestionANswerTow"), question.options[1]},
                                 {QStringLiteral("QuestionANswerThree"), question.options[2]},
                                 {QStringLiteral("QuestionANswerFour"), question.options[3]},
                                 {QStringLiteral("QuestionANswerCorrect"), question.correct}});
  }
  return CannedResponse::envelope(
      true, QStringLiteral("تم بنجاح"),
      QJsonObject{{QStringLiteral("EXAM_NAME"), exam->name},
                  {QStringLiteral("TOTAL_QUESTION"), int(exam->questions.size())},
                  {QStringLiteral("EXAM_DURATION"), exam->duration},
                  {QStringLiteral("QuestionExam"), questions}});
}

// The exam has to be found before the mark can be judged, because the highest mark allowed is that
// exam's number of questions. Nothing is stored unless every check passes.
CannedResponse examLog(StudentApiData& data, const RecordedRequest& request,
                       const FakeStudent& student) {
  const QJsonObject body = request.json().toObject();
  const QJsonValue examId = body.value(QStringLiteral("EXAM_ID"));
  const QJsonValue mark = body.value(QStringLiteral("EXAM_MARK"));
  // A body that is not an object becomes an empty one, so both values are then undefined and are
  // refused here.
  if (!isWhole(examId) || !isWhole(mark) || mark.toInt() < 0)
    return CannedResponse::envelope(false, QStringLiteral("طلب غير صالح"), {}, 400);
  const FakeExam* exam = data.examById(examId.toInt());
  if (!exam) return CannedResponse::envelope(false, QStringLiteral("الامتحان غير موجود"), {}, 404);
  // The mark counts questions, not percent: for exam 9001 with 5 questions, 5 is accepted and 6 is
  // refused.
  if (mark.toInt() > exam->questions.size())
    return CannedResponse::envelope(false, QStringLiteral("العلامة أكبر من عدد الأسئلة"), {}, 400);
  // Each accepted mark is appended, so a second attempt at the same exam adds an entry and leaves
  // the first in place.
  data.examLogs.append(FakeExamLog{student.id, examId.toInt(), mark.toInt()});
  return CannedResponse::envelope(true, QStringLiteral("تم حفظ نتيجتك بنجاح"));
}

// Checks the form of the body only: the course and the lesson are not looked up, so a comment on
// an unknown course is kept too.
CannedResponse comment(StudentApiData& data, const RecordedRequest& request,
                       const FakeStudent& student) {
  const QJsonObject body = request.json().toObject();
  // toString() gives empty text for a missing key or a value that is not a string, so both fall
  // under the same refusal as a comment of spaces only.
  const QString text = body.value(QStringLiteral("CommintText")).toString();
  // The two ids differ in type: CourseId must be a JSON number and VideoId a JSON string, so a
  // numeric VideoId is refused.
  if (!isWhole(body.value(QStringLiteral("CourseId"))) ||
      !body.value(QStringLiteral("VideoId")).isString() || text.trimmed().isEmpty()) {
    return CannedResponse::envelope(false, QStringLiteral("طلب غير صالح"), {}, 400);
  }
  // The whole body is kept as sent, with its untrimmed text and any further fields, so a test can
  // compare exactly what arrived.
  data.comments.append(FakeComment{student.id, body});
  return CannedResponse::envelope(true, QStringLiteral("تم إرسال تعليقك إلى المعلم"));
}

// Works like comment, but the lesson is given by its name in VideoName. That name is not compared
// with the stored lessons, and attending twice leaves two entries.
CannedResponse attendance(StudentApiData& data, const RecordedRequest& request,
                          const FakeStudent& student) {
  const QJsonObject body = request.json().toObject();
  if (!isWhole(body.value(QStringLiteral("CourseId"))) ||
      !body.value(QStringLiteral("VideoName")).isString()) {
    return CannedResponse::envelope(false, QStringLiteral("طلب غير صالح"), {}, 400);
  }
  data.attendances.append(FakeAttendance{student.id, body});
  return CannedResponse::envelope(true, QStringLiteral("تم تسجيل حضورك لهذا الدرس"));
}

}  // namespace

// The two GET handlers are registered bare because they answer without knowing the student. The
// three POST handlers go through forStudent, since each stores the student's id with what was
// sent. All of them keep a reference to data, which must outlive them.
void addLessonOperations(FakeStudentApi& api, StudentApiData& data) {
  using Family = FakeStudentApi::Family;
  api.addOperation("GET", Family::Student, "Getexam",
                   [&data](const RecordedRequest& r) { return examsOfLesson(data, r); });
  api.addOperation("GET", Family::Student, "GetQuestionExam",
                   [&data](const RecordedRequest& r) { return questionsOf(data, r); });
  api.addOperation("POST", Family::Student, "ExamLog",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r, FakeStudent& s) {
                     return examLog(data, r, s);
                   }));
  api.addOperation("POST", Family::Student, "CreateCommint",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r, FakeStudent& s) {
                     return comment(data, r, s);
                   }));
  api.addOperation("POST", Family::Student, "Attendance",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r, FakeStudent& s) {
                     return attendance(data, r, s);
                   }));
}

// Assigns the exam lists under their video ids, replacing whatever was stored there. It creates no
// lessons, so Getexam reaches these exams only if the data also holds lessons with those ids;
// GetQuestionExam asks for the exam id alone.
void seedDemoExams(StudentApiData& data) {
  // Builds a question from UTF-8 literals. The last argument is an option's key or its text, and
  // some values could be read as either: for 2س − 6 = 0 the answer "2" is the key of the second
  // option, "3", although "2" is also the first option's text. Whoever grades these exams has to
  // try the key first.
  const auto q = [](const char* text, const char* a, const char* b, const char* c, const char* d,
                    const char* correct) {
    // The options keep their argument order, which is the order questionsOf sends them in and the
    // one the keys "1" to "4" count by.
    return FakeQuestion{QString::fromUtf8(text),
                        {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c),
                         QString::fromUtf8(d)},
                        QString::fromUtf8(correct)};
  };
  // Course 101's first lesson (the demo lesson): a short quiz with a countdown of 2 minutes, its
  // correct answers given as keys and as option texts, and a review without a countdown.
  data.lessonExams[10101] = {
      FakeExam{9001, QStringLiteral("اختبار قصير: مقدمة الوحدة"), QStringLiteral("2"),
               {q("ما حلّ المعادلة س² − 9 = 0؟", "س = ±3", "س = 3 فقط", "س = 9", "س = ±9", "1"),
                q("كم حلّاً حقيقياً للمعادلة التربيعية التي مميزها سالب؟", "حلّان", "حلّ واحد",
                  "لا يوجد حلول حقيقية", "عدد لا نهائي من الحلول", "لا يوجد حلول حقيقية"),
                q("ما قيمة المميز للمعادلة س² + 2س + 1 = 0؟", "4", "0", "1", "2", "2"),
                q("أيّ مما يلي معادلة تربيعية؟", "2س + 3 = 0", "س² − 5س + 6 = 0", "س³ = 8",
                  "1 / س = 4", "  س² − 5س + 6 = 0 "),
                q("ناتج تحليل س² − 5س + 6 هو:", "(س − 2)(س − 3)", "(س + 2)(س + 3)",
                  "(س − 1)(س − 6)", "(س + 1)(س − 6)", "1")}},
      FakeExam{9002, QStringLiteral("مراجعة المفاهيم الأساسية"), QStringLiteral("0"),
               {q("الصورة العامة للمعادلة التربيعية هي:", "أس + ب = 0", "أس² + بس + ج = 0",
                  "أس³ + ب = 0", "س = أ + ب", "أس² + بس + ج = 0"),
                q("إذا كان المميز صفراً فللمعادلة:", "حلّان مختلفان", "لا حلول",
                  "حلّ واحد مكرر", "ثلاثة حلول", "3"),
                q("مجموع جذري المعادلة س² − 7س + 10 = 0 يساوي:", "10", "−7", "3", "7", "4"),
                q("حاصل ضرب جذري المعادلة س² − 7س + 10 = 0 يساوي:", "10", "7", "−10", "2",
                  "10")}},
  };
  // The second lesson: a longer exam with a countdown of 15 minutes.
  data.lessonExams[10102] = {
      FakeExam{9003, QStringLiteral("تدريب على المفاهيم الأساسية"), QStringLiteral("15"),
               {q("جذرا المعادلة س² − 4 = 0 هما:", "2 و −2", "4 و −4", "2 فقط", "0 و 4", "1"),
                q("قيمة س التي تحقق 2س − 6 = 0 هي:", "2", "3", "6", "−3", "2"),
                q("المعادلة س² + 1 = 0 لها في الأعداد الحقيقية:", "حلّان", "حلّ واحد", "لا حلول",
                  "حلول كثيرة", "لا حلول"),
                q("إذا كان أ = 1 و ب = −3 و ج = 2 فإن المميز يساوي:", "1", "17", "−1", "9", "1"),
                q("أحد حلول المعادلة س² − 3س = 0 هو:", "1", "−3", "3", "9", "3"),
                q("الحد الثابت في المعادلة 3س² − س + 5 = 0 هو:", "3", "−1", "5", "0", "5")}},
  };
  // The third lesson (a YouTube lesson) has no exams; nor have the lessons after it.
}
