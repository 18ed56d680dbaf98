#include "auth_repo.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "core/services/remote/student_api.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace {

const QString kLoginFailed = QStringLiteral("فشل تسجيل الدخول");
const QString kLoginError = QStringLiteral("حدث خطأ أثناء تسجيل الدخول");
const QString kSignUpFailed = QStringLiteral("حدث خطأ");
const QString kSendOtpFailed = QStringLiteral("فشل إرسال كلمة المرور عبر واتساب");
const QString kDefaultStudentName = QStringLiteral("طالب");

// The sign-in headers for the log: the password's value is left out, and so is any push token.
QString headersForLog(const Headers& headers) {
  QStringList parts;
  for (const auto& [name, value] : headers) {
    const bool secret = name == u"Password" || (name == u"FcmToken" && !value.isEmpty());
    parts << name + QStringLiteral(": ") + (secret ? QStringLiteral("***") : value);
  }
  return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// The session token of a successful sign-in answer: the payload's "AccessToken" when it is there
// (even empty), else the answer's top-level "token". Only a JSON text that can stand as a bearer
// token opens a session; anything else (empty, a number, an object, a text with a line break or
// a non-ASCII character) makes the sign-in fail like a refused one, before anything is stored.
QString sessionToken(const LoginModel& model, const QJsonObject& answer, const ApiAnswer& reply) {
  QJsonValue token;
  if (model.payload && model.payload->accessToken) {
    token = *model.payload->accessToken;
  } else {
    token = answer.value(QStringLiteral("token"));
  }
  if (!token.isString() || !SessionService::isBearerToken(token.toString())) reply.fail(kLoginFailed);
  return token.toString();
}

}  // namespace

QCoro::Task<LoginModel> AuthRepo::logIn(QString deviceId, QString pushToken, QString ipAddress,
                                        QString password, QString phone, QString platform) {
  phone = phone.trimmed();
  password = password.trimmed();
  // The server's contract: a GET that carries the credentials as headers; these replace the
  // default headers and there is no bearer token.
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("StudentLogin"));
  const Headers headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                        {QStringLiteral("Accept"), QStringLiteral("*/*")},
                        {QStringLiteral("PhoneNumber"), phone},
                        {QStringLiteral("Password"), password},
                        {QStringLiteral("FcmToken"), pushToken},
                        {QStringLiteral("Platform"), platform},
                        {QStringLiteral("DeviceId"), deviceId},
                        {QStringLiteral("IpAddress"), ipAddress}};
  operation.headers(headers);
  qCDebug(lcAuth).noquote() << QStringLiteral("🟣 LOGIN URL => ") + operation.address().toString();
  qCDebug(lcAuth).noquote() << QStringLiteral("🟣 LOGIN HEADERS => ") + headersForLog(headers);

  const ApiAnswer answer = co_await StudentApi::send(operation);
  qCDebug(lcAuth).noquote() << QStringLiteral("🟢 LOGIN HTTP => code=") +
                            QString::number(answer.statusCode());

  if (!answer.isSuccess()) {
    const QString text = answer.envelope().message.value_or(kLoginError);
    checkStatus(text, answer.statusCode());
    answer.fail(text);
  }

  // Parsed and checked in full before anything is stored: an answer of the wrong shape changes
  // nothing.
  const QJsonObject object = answer.objectOrEmpty();
  LoginModel model = LoginModel::fromJson(object);
  if (model.status != true) {
    answer.fail(model.resultmessage && !model.resultmessage->isEmpty() ? *model.resultmessage
                                                                       : kLoginFailed);
  }
  const QString token = sessionToken(model, object, answer);
  model.resolvedToken = token;

  const LoginModel::Payload payload = model.payload.value_or(LoginModel::Payload());
  const QString fullName = payload.fullName.value_or(QString()).trimmed();
  SessionService::SignInAnswer session{token, payload.userId,
                                       fullName.isEmpty() ? kDefaultStudentName : fullName,
                                       payload.phoneNumber.value_or(QString())};
  co_await SessionService::saveSignInAnswer(std::move(session));
  qCDebug(lcAuth).noquote() << QStringLiteral("================================") + fullName;
  co_return model;
}

QCoro::Task<QString> AuthRepo::signUp(QString deviceId, QString ipAddress, QString phone) {
  ApiOperation operation =
      ApiOperation::post(ApiFamily::Student, QStringLiteral("CreateNewStudent"));
  operation.body(QJsonObject{{QStringLiteral("PhoneNumber"), phone},
                             {QStringLiteral("VerificationMethods"), QStringLiteral("WhatsApp")},
                             {QStringLiteral("IsAgreementAccepted"), true},
                             {QStringLiteral("DeviceId"), deviceId},
                             {QStringLiteral("IpAddress"), ipAddress},
                             {QStringLiteral("Platform"), QStringLiteral("Windows")}});
  const ApiAnswer answer = co_await StudentApi::send(operation);

  // Read leniently; this operation spells its message key "resultMessage" first.
  const Envelope envelope = answer.envelope(EnvelopeKeys::CamelFirst);
  const QString text = envelope.message.value_or(QString());
  if (answer.isSuccess()) {
    if (envelope.ok()) co_return text;
    answer.fail(text.isEmpty() ? kSignUpFailed : text);
  }
  answer.fail(text.isEmpty() ? QStringLiteral("حدث خطأ أثناء الاتصال (") +
                                   QString::number(answer.statusCode()) + u')'
                             : text);
}

QCoro::Task<> AuthRepo::sendOtp(QString whatsAppNumber) {
  // The number travels in the query, encoded as a URI component; the body is empty.
  ApiOperation operation =
      ApiOperation::post(ApiFamily::Support, QStringLiteral("SendPassViaWhats"));
  operation.query(QStringLiteral("StudentPhone"), whatsAppNumber.trimmed()).withToken();
  const ApiAnswer answer = co_await StudentApi::send(operation);
  if (!answer.isSuccess()) answer.fail(kSendOtpFailed);
}
