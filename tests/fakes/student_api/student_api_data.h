#pragma once

// The in-memory data set behind the fake Student API. Operation handlers read and write it;
// tests seed it and look into it. Pointers returned by the lookups stay valid only until the
// next student is added.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

struct RecordedRequest;

struct FakeStudent {
  int id = 0;
  QString phoneNumber;  // international form, "+962791234567"
  QString password;
  QString fullName;
  bool isNew = true;  // answered as IsNew by the next sign-in, which then clears it
};

// A message the service would have sent through WhatsApp.
struct SentWhatsAppMessage {
  QString phoneNumber;  // international form
  QString text;
  QString password;  // the password the message carries
};

// One lesson video of a course.
struct FakeLesson {
  int videoId = 0;              // "VideoId": unique in the catalogue; a lesson's exams use it
  std::optional<QString> name;  // none: sent as null
  int seconds = 0;              // "VIdeoDuration"
  QString cdn;                  // "VideoCdn": the HLS video's GUID, or a YouTube address or id
  QString type;                 // "VIdeoType": "HLS" or "Y"
};

struct FakeChapter {
  std::optional<QString> name;  // none: sent as null
  QList<FakeLesson> lessons;    // may be empty
};

struct FakeUnit {
  std::optional<QString> name;  // none: sent as null
  QString duration;             // "AllDurationUnit" as the service writes it
  QList<FakeChapter> chapters;
};

// A student's rating of a course.
struct FakeReview {
  int studentId = 0;  // 0: one of the sample reviews
  int stars = 0;
  QString date;       // "DateRate"
  QString text;       // "TextRate", possibly empty
};

// A course of the service's catalogue. The image is an address, or a path on the service itself
// ("/images/...") that the course answers turn into an address on the service.
struct FakeCourse {
  int id = 0;
  QString name;
  QString subject;
  QString teacher;
  QString image;
  double price = 0;  // Jordanian dinars
  int teacherId = 0;  // "GetInstructorId"; 0: the course has no teacher
  QString description;
  QList<FakeUnit> units;
  // Ratings: none until the course has its first one. The star counts of the ratings without a
  // review stand beside the reviews; a student's rating adds to both.
  bool rated = false;
  std::array<int, 5> stars{};  // ratings with one to five stars, reviews not counted
  QList<FakeReview> reviews;   // newest first
};

// A student's place in a course.
struct FakeEnrolment {
  int courseId = 0;
  int progress = 0;  // percent of the lessons watched
};

// One question of an exam: its four options and the correct one as the service writes it (an
// option's key "1" to "4", or the option's text).
struct FakeQuestion {
  QString text;
  std::array<QString, 4> options;
  QString correct;
};

// An exam attached to a lesson.
struct FakeExam {
  int id = 0;
  QString name;
  QString duration;  // minutes, as the service writes them ("0": no countdown)
  QList<FakeQuestion> questions;
};

// What students sent from the lesson and exam pages, in the order it arrived.
struct FakeComment {
  int studentId = 0;
  QJsonObject body;  // the CreateCommint body as it arrived
};
struct FakeAttendance {
  int studentId = 0;
  QJsonObject body;  // the Attendance body as it arrived
};
struct FakeExamLog {
  int studentId = 0;
  int examId = 0;
  int mark = 0;
};

// One entry of a look-up list: a field of study, a country, a city (parent: its country) or an
// area (parent: its city).
struct FakeLookup {
  int id = 0;
  QString name;
  int parentId = 0;
};

struct FakeLookups {
  QList<FakeLookup> fields;
  QList<FakeLookup> countries;
  QList<FakeLookup> cities;
  QList<FakeLookup> areas;
};

// What the service keeps of a student's profile.
struct FakeProfile {
  QJsonObject saved;                      // the last UpdateStudentProfile body, as it arrived
  QList<QPair<int, QString>> services;    // ServicesId, ServicesName
};

struct StudentApiData {
  QList<FakeStudent> students;
  QList<FakeCourse> courses;
  QHash<int, QList<FakeEnrolment>> enrolments;  // student id -> courses, in the service's order
  QHash<int, QList<int>> favourites;            // student id -> favourite course ids, oldest first
  FakeLookups lookups;
  QHash<int, FakeProfile> profiles;  // student id -> profile; a student without one has none yet
  QHash<QString, int> accessTokens;  // issued access token -> student id
  QList<SentWhatsAppMessage> whatsAppMessages;
  // Lesson videos: the HLS playlist that "GetVideo" answers for each video GUID.
  QHash<QString, QByteArray> videoPlaylists;
  QHash<int, QSet<int>> completedLessons;  // student id -> VideoIds the student has completed
  QHash<int, QList<FakeExam>> lessonExams;  // lesson VideoId -> its exams, in order
  QList<FakeComment> comments;
  QList<FakeAttendance> attendances;
  QList<FakeExamLog> examLogs;
  int nextStudentId = 1;

  FakeStudent* studentById(int id);
  FakeStudent* studentByPhone(const QString& phoneNumber);
  FakeStudent* studentForToken(const QString& accessToken);
  FakeCourse* courseById(int id);
  // The lesson with this VideoId, and the course that holds it; nullptr when there is none.
  FakeLesson* lessonByVideoId(int videoId, FakeCourse** course = nullptr);
  // The exam with this id, in any lesson; nullptr when there is none.
  const FakeExam* examById(int examId) const;
  // The student whose token the request carries as "Authorization: Bearer <token>"; nullptr when
  // the header is missing, malformed or names no issued token.
  FakeStudent* studentForRequest(const RecordedRequest& request);

  // Adds a student with the next free id and returns it.
  FakeStudent& addStudent(const QString& phoneNumber, const QString& password,
                          const QString& fullName, bool isNew);
  // A new random access token, remembered as belonging to the student.
  QString issueAccessToken(int studentId);
};

// The video GUID of the demo run's lesson. Its playlist is served once the demo service has the
// lesson's stream (tools/demo_service).
inline constexpr char kDemoLessonVideoId[] = "3f6c2a8e-5b1d-4e7a-9c0f-7d2e8b4a1c55";

// Fills the data set with the sample data of the demo run.
void seedDemoData(StudentApiData& data);
// The demo run's course catalogue, its students' courses and favourites (operations/courses.cpp).
void seedDemoCourses(StudentApiData& data);
// The units, chapters, lessons, teachers and ratings of every course of the demo catalogue, and
// which lessons the demo students have completed (operations/course_details.cpp). Lesson VideoIds
// are the course id times 100 plus the lesson's number in the course (10101, 10102, ...); the
// first lesson of every course is an HLS lesson, and so is the demo lesson (kDemoLessonVideoId,
// the first lesson of course 101).
void seedDemoCourseDetails(StudentApiData& data);
// The exams of the demo lessons (operations/lesson.cpp): the first lessons of course 101 have
// exams (a short one of 2 minutes, one without a countdown, correct answers written as keys and
// as option texts); its YouTube lesson has none.
void seedDemoExams(StudentApiData& data);
// The demo's look-up lists (fields of study, countries with their cities and areas) and the
// demo students' services.
void seedDemoProfiles(StudentApiData& data);
