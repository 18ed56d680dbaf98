// Accounts: sign-in, sign-up and sending a forgotten password through WhatsApp.

#include "fake_student_api.h"
#include "operations.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Both createStudent and sendPassword build their text here, so a new account and a reminder read
// the same.
QString passwordMessage(const QString& password) {
  return QStringLiteral("كلمة المرور الخاصة بك: ") + password;
}

// CreateNewStudent spells its message key "resultMessage", unlike the other operations.
CannedResponse createStudentReply(int httpStatus, bool ok, const QString& message,
                                  bool withPayload) {
  // A reply with a null payload differs from one without the key: withPayload adds an explicit
  // null, and the 400 reply passes false and has no "payload" at all.
  QJsonObject reply{{QStringLiteral("status"), ok}, {QStringLiteral("resultMessage"), message}};
  if (withPayload) reply.insert(QStringLiteral("payload"), QJsonValue::Null);
  return CannedResponse::json(reply, httpStatus);
}

// The credentials come from request headers, not from the query or a body. The phone is trimmed
// before the lookup, while the password must match exactly, spaces included.
CannedResponse login(StudentApiData& data, const RecordedRequest& request) {
  const QString phone = QString::fromUtf8(request.header("PhoneNumber")).trimmed();
  if (phone.isEmpty()) {
    return CannedResponse::envelope(false, QStringLiteral("رقم الهاتف مطلوب"), {}, 400);
  }
  FakeStudent* student = data.studentByPhone(phone);
  // The null test must stay first, as the last test reads student->password. An unknown phone, an
  // absent password header and a wrong password share one reply, so the client cannot tell them
  // apart.
  if (!student || !request.hasHeader("Password") ||
      QString::fromUtf8(request.header("Password")) != student->password) {
    return CannedResponse::envelope(false, QStringLiteral("رقم الهاتف أو كلمة المرور غير صحيحة"));
  }
  // The payload must be built before isNew is cleared below, or "IsNew" would be false even on the
  // first sign-in.
  const QJsonObject payload{{QStringLiteral("FullName"), student->fullName},
                            {QStringLiteral("UserId"), student->id},
                            {QStringLiteral("PhoneNumber"), student->phoneNumber},
                            {QStringLiteral("AccessToken"), data.issueAccessToken(student->id)},
                            {QStringLiteral("IsNew"), student->isNew}};
  student->isNew = false;  // only the first sign-in of an account is new
  return CannedResponse::envelope(true, QStringLiteral("تم تسجيل الدخول بنجاح"), payload);
}

CannedResponse createStudent(StudentApiData& data, const RecordedRequest& request) {
  // A plus sign, a digit from 1 to 9, then 7 to 14 more digits: "+962791234567" passes, while
  // "0791234567" fails for lack of the plus sign.
  static const QRegularExpression internationalPhone(QStringLiteral("^\\+[1-9][0-9]{7,14}$"));
  const QJsonValue body = request.json();
  const QJsonObject fields = body.toObject();
  const QString phone = fields.value(QStringLiteral("PhoneNumber")).toString();
  // The agreement must be the JSON value true; the string "true", the number 1 or a missing field
  // is refused.
  if (!body.isObject() || fields.value(QStringLiteral("IsAgreementAccepted")) != QJsonValue(true) ||
      !internationalPhone.match(phone).hasMatch()) {
    return createStudentReply(400, false, QStringLiteral("طلب غير صالح"), false);
  }
  // A number already taken is refused with HTTP 200 and status false, so a client has to read the
  // status field and not just the HTTP code.
  if (data.studentByPhone(phone)) {
    return createStudentReply(200, false, QStringLiteral("رقم الهاتف مسجل مسبقاً"), true);
  }
  // The upper bound is exclusive, so the password runs from 100000 to 999999 and has six digits
  // every time.
  const QString password = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
  data.addStudent(phone, password, QString(), true);
  data.whatsAppMessages.append({phone, passwordMessage(password), password});
  return createStudentReply(200, true,
                            QStringLiteral("تم إنشاء الحساب وإرسال كلمة المرور عبر واتساب"), true);
}

CannedResponse sendPassword(StudentApiData& data, const RecordedRequest& request) {
  // The phone arrives as digits only, the stored one without its "+".
  const QString digits =
      request.query.queryItemValue(QStringLiteral("StudentPhone"), QUrl::FullyDecoded);
  // Empty digits skip the lookup, so a bare "+" is never searched for. "962791234567" is looked up
  // as "+962791234567".
  FakeStudent* student =
      digits.isEmpty() ? nullptr : data.studentByPhone(QLatin1Char('+') + digits);
  if (!student) {
    return CannedResponse::envelope(false, QStringLiteral("الطالب غير موجود"), {}, 404);
  }
  // The stored password is sent again, not replaced, so the one the student already has keeps
  // working.
  data.whatsAppMessages.append(
      {student->phoneNumber, passwordMessage(student->password), student->password});
  return CannedResponse::envelope(true, QStringLiteral("تم الإرسال"));
}

}  // namespace

// The handlers capture data by reference, so it has to outlive every call made to them.
void addAccountOperations(FakeStudentApi& api, StudentApiData& data) {
  using Family = FakeStudentApi::Family;
  api.addOperation("GET", Family::Student, "StudentLogin",
                   [&data](const RecordedRequest& r) { return login(data, r); });
  api.addOperation("POST", Family::Student, "CreateNewStudent",
                   [&data](const RecordedRequest& r) { return createStudent(data, r); });
  api.addOperation("POST", Family::Support, "SendPassViaWhats",
                   [&data](const RecordedRequest& r) { return sendPassword(data, r); });
}
