#pragma once

#include "features/profile/data/models/lookup_models.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>
#include <framework/text_controllers.h>

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

// The profile update page's state and actions: the form's fields, the look-up lists with the
// cascade country → city → area, the choices, and the save that ends the onboarding.
//
// Each look-up list answers only for the choice that asked for it: a country (or city) chosen
// again while the cities (or areas) of the former one are still loading makes that late answer,
// and its failure, count for nothing.
class UpdateMyFileControllers : public framework::Controller {
  Q_OBJECT

 public:
  UpdateMyFileControllers();

  framework::TextFieldModel* firstNameController;
  framework::TextFieldModel* secondNameController;
  framework::TextFieldModel* schoolNameController;
  framework::Observable<bool> isSaving{false};

  framework::Observable<QString> selectedCountry;
  framework::Observable<QString> selectedCity;
  framework::Observable<QString> selectedArea;
  framework::Observable<std::optional<qint64>> selectedCountryId;
  framework::Observable<std::optional<qint64>> selectedCityId;
  framework::Observable<std::optional<qint64>> selectedAreaId;

  framework::ObservableList<QString> countries;
  framework::ObservableList<QString> cities;
  framework::ObservableList<QString> areas;
  framework::Observable<bool> isLoadingCountries{false};
  framework::Observable<bool> isLoadingCities{false};
  framework::Observable<bool> isLoadingAreas{false};

  // Name to id, in the server's order; a later item of the same name wins.
  QHash<QString, qint64> countryIds;
  QHash<QString, qint64> cityIds;
  QHash<QString, qint64> areaIds;

  framework::Observable<QString> selectedMajor;
  framework::ObservableList<QString> majors;
  framework::Observable<bool> isLoadingMajors{false};

  // The saved gender value: "ذكر" or "أنثى" whatever the display language (genderLabel shows
  // it in the current language), "" while none is chosen.
  framework::Observable<QString> selectedGender;
  framework::Observable<std::optional<QDate>> dateOfBirth;
  framework::Observable<std::optional<qint64>> birthYear;

  void onInit() override;

  framework::ControllerTask<> fetchCountries();
  framework::ControllerTask<> fetchMajors();
  framework::ControllerTask<> fetchCities(qint64 countryId);
  framework::ControllerTask<> fetchAreas(qint64 cityId);

  void selectCountryByName(const QString& name);
  void selectCityByName(const QString& name);
  void selectAreaByName(const QString& name);
  void selectMajorByName(const QString& name);

  enum class Gender { Male, Female };
  void selectGender(Gender gender);
  // The saved value of a gender, and a saved value as the current language shows it.
  static QString genderValue(Gender gender);
  static QString genderLabel(const QString& value);

  // The date of birth; the birth year follows it.
  void setDOB(const QDate& date);
  // A year chosen from the birth-year list, in decimal; the date of birth stays as it is.
  void setBirthYearText(const QString& year);

  // The route's forced mode: its arguments are a map whose "force" is the bool true.
  bool isForced() const;

  // Saves the form (a second call while one runs does nothing); on success marks the student's
  // onboarding "done" and leaves the page. A failure leaves every field as it was.
  framework::ControllerTask<> submit(qint64 studentId);

 private:
  enum Lookup { Countries, Majors, Cities, Areas, LookupCount };

  template <class Model>
  framework::ControllerTask<> fill(Lookup lookup, std::function<QCoro::Task<Model>()> request);
  framework::Observable<bool>& loadingOf(Lookup lookup);
  framework::ObservableList<QString>& namesOf(Lookup lookup);
  QHash<QString, qint64>* idsOf(Lookup lookup);
  // Forgets every request of the list still under way: its answer will be dropped.
  void abandon(Lookup lookup);
  // The student whose onboarding the save ends: "studentId" of the route, else the signed-in
  // student, else the id given.
  qint64 stageStudentId(qint64 given) const;

  QVariantMap arguments_;
  std::array<quint64, LookupCount> generation_{};
};
