#include "auth_repo.h"

#include "core/errors/app_error.h"
#include "core/services/local/shared_pref.h"
#include "core/services/remote/api_service.h"
#include "core/utils/const.h"

#include <tamrel/build_settings.h>

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

namespace {

const QString kLoginFailed = QStringLiteral("فشل تسجيل الدخول");
const QString kLoginError = QStringLiteral("حدث خطأ أثناء تسجيل الدخول");
const QString kSignUpFailed = QStringLiteral("حدث خطأ");
const QString kSendOtpFailed = QStringLiteral("فشل إرسال كلمة المرور عبر واتساب");
const QString kDefaultStudentName = QStringLiteral("طالب");

// The answer's body as a JSON object; none when it cannot be read or decoded or is no object.
std::optional<QJsonObject> answerObject(const ApiResponse& response) {
  try {
    const QJsonDocument document = QJsonDocument::fromJson(response.body().toUtf8());
    if (document.isObject()) return document.object();
  } catch (const std::exception&) {
    // A body that is not valid text counts as no answer.
  }
  return std::nullopt;
}

// A JSON value as text: a text as it is, a number or a boolean written out, an object or a list
// as compact JSON; none for null and absent values.
std::optional<QString> textOf(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const qint64 whole = value.toInteger(0);
      if (whole == value.toInteger(1)) return QString::number(whole);
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
      return std::nullopt;
  }
}

// The sign-in headers for the log: the password's value is left out, and so is any push token.
QString headersForLog(const Headers& headers) {
  QStringList parts;
  for (const auto& [name, value] : headers) {
    const bool secret = name == u"Password" || (name == u"FcmToken" && !value.isEmpty());
    parts << name + QStringLiteral(": ") + (secret ? QStringLiteral("***") : value);
  }
  return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

}  // namespace

QCoro::Task<LoginModel> AuthRepo::logIn(QString deviceId, QString pushToken, QString ipAddress,
                                        QString password, QString phone, QString platform) {
  phone = phone.trimmed();
  password = password.trimmed();
  const QString url = tamrel::apiBaseUrl() + QStringLiteral("/Tamrel/Student/Api/StudentLogin");
  // The server's contract: a GET that carries the credentials as headers; these replace the
  // default headers and there is no bearer token.
  const Headers headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                        {QStringLiteral("Accept"), QStringLiteral("*/*")},
                        {QStringLiteral("PhoneNumber"), phone},
                        {QStringLiteral("Password"), password},
                        {QStringLiteral("FcmToken"), pushToken},
                        {QStringLiteral("Platform"), platform},
                        {QStringLiteral("DeviceId"), deviceId},
                        {QStringLiteral("IpAddress"), ipAddress}};
  qDebug().noquote() << QStringLiteral("🟣 LOGIN URL => ") + url;
  qDebug().noquote() << QStringLiteral("🟣 LOGIN HEADERS => ") + headersForLog(headers);

  const ApiResponse response = co_await ApiService::get(url, headers);
  qDebug().noquote() << QStringLiteral("🟢 LOGIN HTTP => code=") +
                            QString::number(response.statusCode);
  const std::optional<QJsonObject> answer = answerObject(response);

  if (!response.isSuccess()) {
    std::optional<QString> message;
    if (answer) message = textOf(answer->value(QStringLiteral("resultmessage")));
    const QString text = message.value_or(kLoginError);
    checkStatus(text, response.statusCode);
    throw AppError(text);
  }

  // Parsed in full before anything is stored: an answer of the wrong shape changes nothing.
  LoginModel model = LoginModel::fromJson(answer.value_or(QJsonObject()));
  if (model.status != true) {
    throw AppError(model.resultmessage && !model.resultmessage->isEmpty() ? *model.resultmessage
                                                                          : kLoginFailed);
  }

  // The token: the payload's access token, else the answer's top-level "token". A successful
  // answer without any token cannot open a session, so it is a failed sign-in.
  QString token;
  if (model.payload && model.payload->accessToken) token = *model.payload->accessToken;
  if (token.isEmpty() && answer) {
    token = textOf(answer->value(QStringLiteral("token"))).value_or(QString());
  }
  if (token.isEmpty()) throw AppError(kLoginFailed);
  model.resolvedToken = token;
  currentToken = token;

  // A new sign-in first forgets the identity of the student signed in before, so nothing of theirs
  // carries over when this answer lacks a valid id or name.
  currentStudentId.reset();
  currentStudentName.reset();
  for (const QString& key : {QStringLiteral("user_id"), QStringLiteral("studentId"),
                             QStringLiteral("student_name"), QStringLiteral("full_name"),
                             QStringLiteral("name")})
    co_await SharedPref::remove(key);

  const LoginModel::Payload payload = model.payload.value_or(LoginModel::Payload());
  const std::optional<qint64> id = payload.userId;
  if (id && *id > 0) currentStudentId = *id;

  const QString fullName = payload.fullName.value_or(QString()).trimmed();
  const QString name = fullName.isEmpty() ? kDefaultStudentName : fullName;
  const QString phoneNumber = payload.phoneNumber.value_or(QString());

  // Every value is a named local before it is awaited on: g++ 12 mishandles temporaries made by a
  // conditional expression inside a co_await.
  co_await SharedPref::setString(QStringLiteral("access_token"), token);
  if (id) {
    const QString userId = QString::number(*id);
    co_await SharedPref::setString(QStringLiteral("user_id"), userId);
  }
  co_await SharedPref::setString(QStringLiteral("student_name"), name);
  co_await SharedPref::setString(QStringLiteral("full_name"), name);
  co_await SharedPref::setString(QStringLiteral("name"), name);
  co_await SharedPref::setString(QStringLiteral("phone_number"), phoneNumber);

  qDebug().noquote() << QStringLiteral("================================") + fullName;
  currentStudentName = name;
  co_return model;
}

QCoro::Task<QString> AuthRepo::signUp(QString deviceId, QString ipAddress, QString phone) {
  const QString url =
      tamrel::apiBaseUrl() + QStringLiteral("/Tamrel/Student/Api/CreateNewStudent");
  const QJsonObject body{{QStringLiteral("PhoneNumber"), phone},
                         {QStringLiteral("VerificationMethods"), QStringLiteral("WhatsApp")},
                         {QStringLiteral("IsAgreementAccepted"), true},
                         {QStringLiteral("DeviceId"), deviceId},
                         {QStringLiteral("IpAddress"), ipAddress},
                         {QStringLiteral("Platform"), QStringLiteral("Windows")}};
  const ApiResponse response = co_await ApiService::post(url, QJsonValue(body));

  // Read leniently: an answer that is not a JSON object counts as an empty one.
  const QJsonObject answer = answerObject(response).value_or(QJsonObject());
  // This operation spells its message key "resultMessage"; the usual spelling is the fallback.
  std::optional<QString> message = textOf(answer.value(QStringLiteral("resultMessage")));
  if (!message) message = textOf(answer.value(QStringLiteral("resultmessage")));
  const QString text = message.value_or(QString());
  const bool ok = answer.value(QStringLiteral("status")) == QJsonValue(true);

  if (response.isSuccess()) {
    if (ok) co_return text;
    throw AppError(text.isEmpty() ? kSignUpFailed : text);
  }
  throw AppError(text.isEmpty() ? QStringLiteral("حدث خطأ أثناء الاتصال (") +
                                      QString::number(response.statusCode) + u')'
                                : text);
}

QCoro::Task<> AuthRepo::sendOtp(QString whatsAppNumber) {
  // The number travels in the query, encoded as a URI component.
  const QByteArray encoded = QUrl::toPercentEncoding(whatsAppNumber.trimmed(), "!*'()");
  const QString url = tamrel::apiBaseUrl() +
                      QStringLiteral("/Tamrel/Support/Api/SendPassViaWhats?StudentPhone=") +
                      QString::fromLatin1(encoded);
  const ApiResponse response = co_await ApiService::post(url, std::nullopt, true);
  if (!response.isSuccess()) throw AppError(kSendOtpFailed);
}
