#pragma once

// The one path of every Student API operation. A repository describes its operation (path family,
// operation name, query, headers or token, body) as an ApiOperation and sends it with
// StudentApi::send, which goes through ApiService with the transport's limits and hands back an
// ApiAnswer: the status, the raw answer, and the decoded JSON object and envelope, read strictly
// or leniently as the operation's rules say. Failures are thrown as AppError with the message to
// show and the answer's status.
//
//   const ApiAnswer answer = co_await StudentApi::send(
//       ApiOperation::get(ApiFamily::Student, "GetCourseDetails").query("CourseId", id).withToken());
//   const CourseDetails model = CourseDetails::fromJson(answer.object());  // strict
//   const QString message = answer.envelope().message.value_or("خطأ");
//   if (!answer.isSuccess()) { checkStatus(message, answer.statusCode()); co_return model; }
//   if (model.status != true) answer.fail(message);
//   co_return model;

#include "api_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>

// The three path families of the Student API.
enum class ApiFamily {
  Student,    // "/Tamrel/Student/Api/"
  Support,    // "/Tamrel/Support/Api/"
  Dashboard,  // "/Dashboard/Api/"
};

// The address of one operation: the service's base address, the family's path, the operation
// name, and the query parameters in the order given, each key and value encoded as a URI
// component.
class ApiAddress {
 public:
  ApiAddress(ApiFamily family, QString operation);

  ApiAddress& query(const QString& key, const QString& value);
  ApiAddress& query(const QString& key, qint64 value);

  // The path after the base address, with the query ("/Tamrel/Student/Api/X?K=V").
  QString pathAndQuery() const;
  // The full address: the base address (a setting supplied with the build) and pathAndQuery().
  QString toString() const;

  static QString familyPath(ApiFamily family);

 private:
  ApiFamily family_;
  QString operation_;
  QList<QPair<QString, QString>> query_;
};

// One request: method, address, and what it carries.
class ApiOperation {
 public:
  enum class Method { Get, Post, Delete };

  static ApiOperation get(ApiFamily family, const QString& name);
  static ApiOperation post(ApiFamily family, const QString& name);
  // DELETE always carries the bearer token (ApiService::del).
  static ApiOperation del(ApiFamily family, const QString& name);

  ApiOperation& query(const QString& key, const QString& value);
  ApiOperation& query(const QString& key, qint64 value);
  // The default headers with "Authorization: Bearer <currentToken>".
  ApiOperation& withToken();
  // GET only: these headers replace the defaults entirely (no token).
  ApiOperation& headers(Headers headers);
  // POST only: the JSON body.
  ApiOperation& body(QJsonObject body);

  Method method() const { return method_; }
  const ApiAddress& address() const { return address_; }

 private:
  ApiOperation(Method method, ApiAddress address) : method_(method), address_(std::move(address)) {}
  friend class StudentApi;

  Method method_;
  ApiAddress address_;
  bool withToken_ = false;
  std::optional<Headers> headers_;
  std::optional<QJsonObject> body_;
};

// Which keys an operation's envelope uses. Most answers carry "status" and "resultmessage".
enum class EnvelopeKeys {
  Standard,        // "status"; "resultmessage"
  CamelFirst,      // "status"; "resultMessage", else "resultmessage" (account, favourites, exam log)
  CapitalFallback, // "status", else "Status"; "resultmessage", else "ResultMessage" (profile update)
};

// The service's answer envelope, read leniently: it never fails.
struct Envelope {
  // The envelope's status when it is a JSON boolean (under the keys' rule); none otherwise.
  std::optional<bool> status;
  // The message in its text form (a number or an object are written out); none when absent or
  // null.
  std::optional<QString> message;
  QJsonValue payload;  // "payload" as it came (undefined when absent)

  // True only when the status is the JSON value true.
  bool ok() const { return status == true; }

  static Envelope read(const QJsonObject& answer, EnvelopeKeys keys = EnvelopeKeys::Standard);
};

// What came back for one operation.
class ApiAnswer {
 public:
  explicit ApiAnswer(ApiResponse response) : response_(std::move(response)) {}

  int statusCode() const { return response_.statusCode; }
  bool isSuccess() const { return response_.isSuccess(); }
  const ApiResponse& response() const { return response_; }
  // The raw bytes of the body (a playlist, a file).
  const QByteArray& bytes() const { return response_.rawBody; }
  // The body as text in its charset; throws AppError when it is not valid text.
  QString text() const { return response_.body(); }

  // Strict: the body must be a JSON object; otherwise throws AppError with the decoder's text.
  // The body is parsed once, on first use; later readings (strict, lenient, the envelope) share
  // the outcome.
  QJsonObject object() const;
  // Lenient: none when the body cannot be read, is not JSON, or is not a JSON object.
  std::optional<QJsonObject> lenientObject() const;
  // Lenient, an empty object standing in for none.
  QJsonObject objectOrEmpty() const { return lenientObject().value_or(QJsonObject()); }
  // The envelope of the lenient object (an empty one when there is none).
  Envelope envelope(EnvelopeKeys keys = EnvelopeKeys::Standard) const;

  // Throws AppError with the message and this answer's status.
  [[noreturn]] void fail(const QString& message) const;

 private:
  QJsonObject parseObject() const;

  ApiResponse response_;
  // The outcome of the one parse of the body: the object, or the failure to throw again.
  mutable std::optional<QJsonObject> parsed_;
  mutable std::exception_ptr parseFailure_;
};

class StudentApi {
 public:
  StudentApi() = delete;
  // Sends the operation through ApiService. Fails (AppError without a status) only when no
  // complete answer came back; every status is handed back for the caller to judge.
  static QCoro::Task<ApiAnswer> send(ApiOperation operation);
};
