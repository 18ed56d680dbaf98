/*
 * Loads the look-up lists of the profile form, keeps the user's choices and sends the filled form
 * to the service. Each list goes through fill(), which replaces the names on show and, except for
 * majors, the map from name to id. Choosing a country or city reads that map, clears the levels
 * below and requests the next list if an id is found. The route arguments kept by onInit() are
 * read later for the forced mode and the student's stage. submit() saves first, then sets the
 * stage, then navigates.
 */
#include "update_my_file_controllers.h"

#include "core/utils/logging.h"

#include "config/routes.h"
#include "core/errors/app_error.h"
#include "core/localization/app_translation.h"
#include "core/services/local/session_service.h"
#include "core/utils/onboarding_stage.h"
#include "features/profile/data/repo/student_profile_repo.h"

#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>
#include <framework/translations.h>


#include <vector>

namespace {

void notifyBottom(const QString& title, const QString& message) {
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  framework::showNotificationBar(title, message, options);
}

// A text that is empty after trimming is no value.
std::optional<QString> trimmedOrNone(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

const char* genderKey(UpdateMyFileControllers::Gender gender) {
  return gender == UpdateMyFileControllers::Gender::Male ? "gender.male" : "gender.female";
}

}  // namespace

UpdateMyFileControllers::UpdateMyFileControllers()
    : firstNameController(new framework::TextFieldModel(this)),
      secondNameController(new framework::TextFieldModel(this)),
      schoolNameController(new framework::TextFieldModel(this)) {}

void UpdateMyFileControllers::onInit() {
  // The page that creates this controller is the route's own, on top of the stack.
  arguments_ = framework::Router::instance().arguments();
  framework::spawn(fetchCountries(), QStringLiteral("countries"));
  framework::spawn(fetchMajors(), QStringLiteral("fields of study"));
}

// The default case stands for Areas here and in the two functions below, so a value added to
// Lookup would land on the area data until it gets its own case.
framework::Observable<bool>& UpdateMyFileControllers::loadingOf(Lookup lookup) {
  switch (lookup) {
    case Countries:
      return isLoadingCountries;
    case Majors:
      return isLoadingMajors;
    case Cities:
      return isLoadingCities;
    default:
      return isLoadingAreas;
  }
}

framework::ObservableList<QString>& UpdateMyFileControllers::namesOf(Lookup lookup) {
  switch (lookup) {
    case Countries:
      return countries;
    case Majors:
      return majors;
    case Cities:
      return cities;
    default:
      return areas;
  }
}

// Majors have no map because submit() sends a major by name alone; fill() tests for the null
// pointer before it stores the ids.
QHash<QString, qint64>* UpdateMyFileControllers::idsOf(Lookup lookup) {
  switch (lookup) {
    case Countries:
      return &countryIds;
    case Majors:
      return nullptr;
    case Cities:
      return &cityIds;
    default:
      return &areaIds;
  }
}

void UpdateMyFileControllers::abandon(Lookup lookup) {
  // The raised counter makes a running fill() return without touching the flag, so the flag is
  // switched off here; otherwise the list would seem to load for ever when no new request follows.
  ++generation_[lookup];
  loadingOf(lookup).set(false);
}

// Runs one request and puts its answer in place if it is still the latest for that list. Names and
// ids are collected apart and stored only after the loop, so a failed request leaves both as they
// were.
template <class Model>
framework::ControllerTask<> UpdateMyFileControllers::fill(
    Lookup lookup, std::function<QCoro::Task<Model>()> request) {
  // Choosing a country raises the Cities counter to 1 in abandon() and to 2 here; choosing another
  // makes it 3, then 4. The first answer still holds 2, finds 4 and is dropped.
  const quint64 generation = ++generation_[lookup];
  const auto current = [this, lookup, generation] { return generation_[lookup] == generation; };
  loadingOf(lookup).set(true);
  try {
    QCoro::Task<Model> task = request();
    const Model model = co_await std::move(task);
    if (!current()) co_return;  // a later choice asked again; this answer is not for it
    std::vector<QString> names;
    QHash<QString, qint64> ids;
    for (const auto& item : model.payload.value_or(QList<typename Model::Payload>())) {
      const QString name = item.name.value_or(QString());
      // A row without a name cannot be chosen and is left out. A row without an id stays in the
      // list, but unless another row of that name has one, choosing it finds no id and requests no
      // further list.
      if (name.isEmpty()) continue;
      names.push_back(name);
      if (item.id) ids.insert(name, *item.id);
    }
    namesOf(lookup).reset(std::move(names));
    if (QHash<QString, qint64>* map = idsOf(lookup)) *map = std::move(ids);
  } catch (const std::exception& error) {
    if (current()) {
      notifyBottom(QStringLiteral("خطأ"), errorText(error));
    } else {
      qCDebug(lcProfile).noquote() << "a look-up for an earlier choice failed:" << errorText(error);
    }
  }
  // An overtaken request must not end the loading state, which by now belongs to the newer one.
  if (current()) loadingOf(lookup).set(false);
}

framework::ControllerTask<> UpdateMyFileControllers::fetchCountries() {
  std::function<QCoro::Task<CuntryModel>()> request = [] { return StudentProfileRepo::getCountries(); };
  co_await fill<CuntryModel>(Countries, std::move(request));
}

framework::ControllerTask<> UpdateMyFileControllers::fetchMajors() {
  std::function<QCoro::Task<FieldModel>()> request = [] { return StudentProfileRepo::getField(); };
  co_await fill<FieldModel>(Majors, std::move(request));
}

framework::ControllerTask<> UpdateMyFileControllers::fetchCities(qint64 countryId) {
  cities.clear();
  cityIds.clear();
  // fill() raises only the Cities counter, so areas still on their way for the former city are
  // dropped here; otherwise they would fill the list again after it is cleared.
  abandon(Areas);
  areas.clear();
  areaIds.clear();
  std::function<QCoro::Task<CityModel>()> request = [countryId] {
    return StudentProfileRepo::getCities(countryId);
  };
  co_await fill<CityModel>(Cities, std::move(request));
}

framework::ControllerTask<> UpdateMyFileControllers::fetchAreas(qint64 cityId) {
  areas.clear();
  areaIds.clear();
  std::function<QCoro::Task<AreaModel>()> request = [cityId] {
    return StudentProfileRepo::getArea(cityId);
  };
  co_await fill<AreaModel>(Areas, std::move(request));
}

// Resets the city and area levels even when the same country is chosen again. A name without an id
// sends no request, and the city list then stays empty.
void UpdateMyFileControllers::selectCountryByName(const QString& name) {
  selectedCountry.set(name);
  const auto id = countryIds.constFind(name);
  selectedCountryId.set(id == countryIds.constEnd() ? std::nullopt : std::optional(*id));
  selectedCity.set(QString());
  selectedArea.set(QString());
  selectedCityId.set(std::nullopt);
  selectedAreaId.set(std::nullopt);
  abandon(Cities);
  abandon(Areas);
  cities.clear();
  cityIds.clear();
  areas.clear();
  areaIds.clear();
  if (const auto countryId = selectedCountryId.peek()) {
    framework::spawn(fetchCities(*countryId), QStringLiteral("cities"));
  }
}

void UpdateMyFileControllers::selectCityByName(const QString& name) {
  selectedCity.set(name);
  const auto id = cityIds.constFind(name);
  selectedCityId.set(id == cityIds.constEnd() ? std::nullopt : std::optional(*id));
  selectedArea.set(QString());
  selectedAreaId.set(std::nullopt);
  abandon(Areas);
  areas.clear();
  areaIds.clear();
  if (const auto cityId = selectedCityId.peek()) {
    framework::spawn(fetchAreas(*cityId), QStringLiteral("areas"));
  }
}

void UpdateMyFileControllers::selectAreaByName(const QString& name) {
  selectedArea.set(name);
  const auto id = areaIds.constFind(name);
  selectedAreaId.set(id == areaIds.constEnd() ? std::nullopt : std::optional(*id));
}

void UpdateMyFileControllers::selectMajorByName(const QString& name) { selectedMajor.set(name); }

QString UpdateMyFileControllers::genderValue(Gender gender) {
  // The service has always received the Arabic words; they are saved whatever language shows.
  return AppTranslations::keys().value(QStringLiteral("ar")).value(QLatin1String(genderKey(gender)));
}

QString UpdateMyFileControllers::genderLabel(const QString& value) {
  for (const Gender gender : {Gender::Male, Gender::Female}) {
    if (value == genderValue(gender)) return framework::tr(QLatin1String(genderKey(gender)));
  }
  return value;
}

void UpdateMyFileControllers::selectGender(Gender gender) {
  selectedGender.set(genderValue(gender));
}

void UpdateMyFileControllers::setDOB(const QDate& date) {
  dateOfBirth.set(date);
  birthYear.set(date.year());
}

void UpdateMyFileControllers::setBirthYearText(const QString& year) {
  bool ok = false;
  const qint64 parsed = year.toLongLong(&ok, 10);
  // A text that is no whole number, such as "abc", keeps the year chosen before; "2008" sets 2008.
  if (ok) birthYear.set(parsed);
}

bool UpdateMyFileControllers::isForced() const {
  const QVariant force = arguments_.value(QStringLiteral("force"));
  // The type is tested as well because toBool() alone would also accept the text "true" or the
  // number 1.
  return force.typeId() == QMetaType::Bool && force.toBool();
}

qint64 UpdateMyFileControllers::stageStudentId(qint64 given) const {
  const QVariant id = arguments_.value(QStringLiteral("studentId"));
  // An integer in the route wins even when it is 0, and submit() then sets no stage. A text such
  // as "12" is not converted and falls through to the next source.
  switch (id.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return id.toLongLong();
    default:
      break;
  }
  if (currentStudentId) return *currentStudentId;
  return given;
}

framework::ControllerTask<> UpdateMyFileControllers::submit(qint64 studentId) {
  // Nothing suspends between this test and set(true) below, so two calls in a row cannot both get
  // through.
  if (isSaving.peek()) co_return;
  const QString firstName = firstNameController->text().trimmed();
  const QString secondName = secondNameController->text().trimmed();
  if (firstName.isEmpty() || secondName.isEmpty()) {
    notifyBottom(QStringLiteral("تنبيه"), QStringLiteral("الرجاء إدخال الاسم الأول والثاني"));
    co_return;
  }
  isSaving.set(true);
  try {
    UpdateStudentProfileRequest request;
    request.firstName = firstName;
    request.lastName = secondName;
    request.cuntryNo = selectedCountryId.peek();
    request.cuntryName = trimmedOrNone(selectedCountry.peek());
    request.cityNo = selectedCityId.peek();
    request.cityName = trimmedOrNone(selectedCity.peek());
    request.areaNo = selectedAreaId.peek();
    request.areaName = trimmedOrNone(selectedArea.peek());
    request.schoolName = trimmedOrNone(schoolNameController->text());
    request.studentDob = dateOfBirth.peek();
    request.studentMajor = trimmedOrNone(selectedMajor.peek());
    request.gender = trimmedOrNone(selectedGender.peek());
    request.cohortyear = birthYear.peek();

    const BasicResponse answer = co_await StudentProfileRepo::updateStudentProfile(request);
    const QString message = answer.message.value_or(QString()).trimmed();
    notifyBottom(QStringLiteral("تم"),
                 message.isEmpty() ? QStringLiteral("تم حفظ بيانات الطالب بنجاح") : message);

    // A failed save has jumped to the catch by now, so it neither sets the stage nor leaves the
    // page. Without a positive id the stage is skipped, but the page is still left.
    const qint64 id = stageStudentId(studentId);
    if (id > 0) {
      const QString done = OnboardingStage::done;
      co_await SessionService::setStage(id, done);
    }
    if (isForced()) {
      framework::Router::instance().clearAndOpen(Routes::coursesScreen);
    } else {
      framework::Router::instance().back();
    }
  } catch (const std::exception& error) {
    notifyBottom(QStringLiteral("خطأ"), errorText(error));
  }
  // Also after the navigation above: the controller is closed by then, not yet deleted.
  isSaving.set(false);
}
