#pragma once

// The in-memory data set behind the fake Student API. Operation handlers read and write it;
// tests seed it and look into it. Pointers returned by the lookups stay valid only until the
// next student is added.

#include <QHash>
#include <QList>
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

struct StudentApiData {
  QList<FakeStudent> students;
  QHash<QString, int> accessTokens;  // issued access token -> student id
  QList<SentWhatsAppMessage> whatsAppMessages;
  int nextStudentId = 1;

  FakeStudent* studentById(int id);
  FakeStudent* studentByPhone(const QString& phoneNumber);
  FakeStudent* studentForToken(const QString& accessToken);
  // The student whose token the request carries as "Authorization: Bearer <token>"; nullptr when
  // the header is missing, malformed or names no issued token.
  FakeStudent* studentForRequest(const RecordedRequest& request);

  // Adds a student with the next free id and returns it.
  FakeStudent& addStudent(const QString& phoneNumber, const QString& password,
                          const QString& fullName, bool isNew);
  // A new random access token, remembered as belonging to the student.
  QString issueAccessToken(int studentId);
};

// Fills the data set with the sample data of the demo run.
void seedDemoData(StudentApiData& data);
