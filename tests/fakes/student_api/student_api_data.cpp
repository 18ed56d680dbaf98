/*
 * Keeps the fake service's records in plain lists and finds them by linear search. A signed-in
 * request is resolved in steps: the header yields a token, the token an id, the id a student.
 * Lookups hand out pointers into the lists, so a caller can change the stored entry itself. The
 * student list, the id counter and the token table are shared state: addStudent takes the id that
 * issueAccessToken can later tie to a token.
 */
#include "student_api_data.h"

#include "fake_student_api.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

FakeStudent* StudentApiData::studentById(int id) {
  auto it = std::find_if(students.begin(), students.end(),
                         [id](const FakeStudent& s) { return s.id == id; });
  return it == students.end() ? nullptr : &*it;
}

FakeStudent* StudentApiData::studentByPhone(const QString& phoneNumber) {
  auto it = std::find_if(students.begin(), students.end(),
                         [&](const FakeStudent& s) { return s.phoneNumber == phoneNumber; });
  return it == students.end() ? nullptr : &*it;
}

FakeStudent* StudentApiData::studentForToken(const QString& accessToken) {
  auto it = accessTokens.constFind(accessToken);
  // A token whose id matches no student gives nullptr as well.
  return it == accessTokens.constEnd() ? nullptr : studentById(*it);
}

FakeCourse* StudentApiData::courseById(int id) {
  auto it = std::find_if(courses.begin(), courses.end(),
                         [id](const FakeCourse& c) { return c.id == id; });
  return it == courses.end() ? nullptr : &*it;
}

FakeLesson* StudentApiData::lessonByVideoId(int videoId, FakeCourse** course) {
  for (FakeCourse& candidate : courses)
    for (FakeUnit& unit : candidate.units)
      for (FakeChapter& chapter : unit.chapters)
        for (FakeLesson& lesson : chapter.lessons)
          if (lesson.videoId == videoId) {
            // Written only on a hit; when nothing is found the caller's pointer keeps its old
            // value.
            if (course) *course = &candidate;
            return &lesson;
          }
  return nullptr;
}

const FakeExam* StudentApiData::examById(int examId) const {
  // The hash has no fixed order, so exam ids must be unique across lessons for a steady answer.
  for (const QList<FakeExam>& exams : lessonExams)
    for (const FakeExam& exam : exams)
      if (exam.id == examId) return &exam;
  return nullptr;
}

FakeStudent* StudentApiData::studentForRequest(const RecordedRequest& request) {
  const QByteArray authorization = request.header("Authorization").trimmed();
  const QByteArray scheme = "Bearer ";
  // Trimming has already cut a lone "Bearer " to 6 characters, so it fails here against the
  // scheme's 7.
  if (authorization.size() <= scheme.size() ||
      authorization.left(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0) {
    return nullptr;
  }
  return studentForToken(QString::fromUtf8(authorization.mid(scheme.size()).trimmed()));
}

FakeStudent& StudentApiData::addStudent(const QString& phoneNumber, const QString& password,
                                        const QString& fullName, bool isNew) {
  students.append(FakeStudent{nextStudentId++, phoneNumber, password, fullName, isNew});
  return students.last();
}

QString StudentApiData::issueAccessToken(int studentId) {
  // 32 random bytes, base64url: looks like the opaque bearer tokens of the real service.
  std::array<quint32, 8> words;
  QRandomGenerator::global()->fillRange(words.data(), words.size());
  const QByteArray raw(reinterpret_cast<const char*>(words.data()),
                       qsizetype(words.size() * sizeof(quint32)));
  const QString token = QString::fromLatin1(
      raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
  // Tokens issued earlier to the same student stay in the table and keep working.
  accessTokens.insert(token, studentId);
  return token;
}

void seedDemoData(StudentApiData& data) {
  data.students.append(FakeStudent{57, QStringLiteral("+962791234567"), QStringLiteral("123456"),
                                   QStringLiteral("أحمد محمد"), false});
  data.students.append(FakeStudent{58, QStringLiteral("+962781234567"), QStringLiteral("123456"),
                                   QStringLiteral("سارة علي"), true});
  // Ids 57 and 58 were set by hand, so the counter must pass them; a counter already at 70 stays
  // there.
  data.nextStudentId = std::max(data.nextStudentId, 59);
  seedDemoCourses(data);
  seedDemoCourseDetails(data);
  seedDemoExams(data);
  seedDemoProfiles(data);
}
