#include "student_profile_repo.h"

#include "core/errors/app_errors.h"
#include "core/services/remote/student_api.h"

namespace {

// The steps every read shares: the body must be a JSON object and parse as the model; a status
// outside 2xx is shown through checkStatus and the model given back; inside 2xx only a "status"
// of true gives the model, anything else fails with the answer's message.
template <class Model>
QCoro::Task<Model> read(ApiOperation operation) {
  const ApiAnswer answer = co_await StudentApi::send(std::move(operation));
  Model model = Model::fromJson(answer.object());
  const QString message = answer.envelope().message.value_or(AppErrors::somethingWrong());
  if (!answer.isSuccess()) {
    checkStatus(message, answer.statusCode());
    co_return model;
  }
  if (model.status != true) answer.fail(message);
  co_return model;
}

ApiOperation lookup(const char* name) {
  return ApiOperation::get(ApiFamily::Dashboard, QString::fromLatin1(name));
}

}  // namespace

const QString& StudentProfileRepo::unauthorizedText() {
  static const QString text = QStringLiteral("غير مُصرّح (401) — يرجى تسجيل الدخول مجددًا");
  return text;
}

QCoro::Task<GetStudentProfile> StudentProfileRepo::getStudentProfile() {
  ApiOperation operation =
      ApiOperation::get(ApiFamily::Student, QStringLiteral("GetStudentProfile"));
  operation.withToken();
  return read<GetStudentProfile>(std::move(operation));
}

QCoro::Task<FieldModel> StudentProfileRepo::getField() {
  return read<FieldModel>(lookup("GetField"));
}

QCoro::Task<CuntryModel> StudentProfileRepo::getCountries() {
  return read<CuntryModel>(lookup("GetCuntry"));
}

QCoro::Task<CityModel> StudentProfileRepo::getCities(qint64 countryId) {
  ApiOperation operation = lookup("GetCity");
  operation.query(QStringLiteral("CountryNo"), countryId);
  return read<CityModel>(std::move(operation));
}

QCoro::Task<AreaModel> StudentProfileRepo::getArea(qint64 cityId) {
  ApiOperation operation = lookup("GetArea");
  operation.query(QStringLiteral("CityNo"), cityId);
  return read<AreaModel>(std::move(operation));
}

QCoro::Task<BasicResponse> StudentProfileRepo::updateStudentProfile(
    UpdateStudentProfileRequest request) {
  ApiOperation operation =
      ApiOperation::post(ApiFamily::Student, QStringLiteral("UpdateStudentProfile"));
  operation.body(request.toJson()).withToken();
  const ApiAnswer answer = co_await StudentApi::send(std::move(operation));

  // Read leniently: an answer that is not a JSON object counts as no answer object. A refused
  // save is never shown through checkStatus: the page shows the failure itself.
  if (!answer.isSuccess()) {
    if (answer.statusCode() == 401) answer.fail(unauthorizedText());
    answer.fail(answer.envelope().message.value_or(AppErrors::somethingWrong()));
  }
  BasicResponse response = BasicResponse::fromJson(answer.objectOrEmpty());
  if (response.status == true) co_return response;
  const QString message = response.message.value_or(QString());
  answer.fail(message.isEmpty() ? AppErrors::somethingWrong() : message);
}
