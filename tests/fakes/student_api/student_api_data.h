#pragma once

// The in-memory data set behind the fake Student API. Operation handlers read and write it;
// tests seed it and look into it. Pointers returned by the lookups stay valid only until the
// next student is added.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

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

// A course of the service's catalogue. The image is an address, or a path on the service itself
// ("/images/...") that the course answers turn into an address on the service.
struct FakeCourse {
  int id = 0;
  QString name;
  QString subject;
  QString teacher;
  QString image;
  double price = 0;  // Jordanian dinars
};

// A student's place in a course.
struct FakeEnrolment {
  int courseId = 0;
  int progress = 0;  // percent of the lessons watched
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
  int nextStudentId = 1;

  FakeStudent* studentById(int id);
  FakeStudent* studentByPhone(const QString& phoneNumber);
  FakeStudent* studentForToken(const QString& accessToken);
  FakeCourse* courseById(int id);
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
// The demo's look-up lists (fields of study, countries with their cities and areas) and the
// demo students' services.
void seedDemoProfiles(StudentApiData& data);
