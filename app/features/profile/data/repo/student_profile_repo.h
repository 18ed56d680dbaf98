#pragma once

// The Student API operations of the profile pages: the student's profile ("GetStudentProfile"),
// saving it ("UpdateStudentProfile"), and the four look-up lists of the profile form ("GetField",
// "GetCuntry", "GetCity", "GetArea"). Every failure is thrown as AppError with the text to show.
//
// A read answered outside 2xx is not a failure: its message has gone through checkStatus and the
// model is given back for the caller to judge.

#include "features/profile/data/models/basic_response.h"
#include "features/profile/data/models/get_student_profile.h"
#include "features/profile/data/models/lookup_models.h"
#include "features/profile/data/models/update_student_profile_request.h"

#include <QCoro/QCoroTask>

class StudentProfileRepo {
 public:
  StudentProfileRepo() = delete;

  static QCoro::Task<GetStudentProfile> getStudentProfile();
  static QCoro::Task<BasicResponse> updateStudentProfile(UpdateStudentProfileRequest request);
  static QCoro::Task<FieldModel> getField();
  static QCoro::Task<CuntryModel> getCountries();
  static QCoro::Task<CityModel> getCities(qint64 countryId);
  static QCoro::Task<AreaModel> getArea(qint64 cityId);

  // The text of a save refused with 401.
  static const QString& unauthorizedText();
};
