// The profile update page as a student uses it, against the local Student API: the look-ups that
// start together, the cascade country → city → area and its late answers, the choices kept, the
// validation texts, the save with the onboarding stage and the forced mode, and a page that keeps
// what was entered through failures, resizes and a change of language.

#include "profile_fixture.h"

#include "config/routes.h"
#include "core/services/local/shared_pref.h"
#include "core/services/local/session_service.h"
#include "core/utils/onboarding_stage.h"
#include "core/widgets/button.h"
#include "fake_student_api.h"
#include "features/profile/presentation/controllers/update_my_file_controllers.h"
#include "features/profile/presentation/screens/upated_my_file.h"
#include "features/profile/presentation/widgets/profile_widgets.h"

#include <framework/list_view.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using framework::Router;
using testing::click;

namespace {

using Family = FakeStudentApi::Family;
const QString kGetCity = FakeStudentApi::pathOf(Family::Dashboard, "GetCity");
const QString kGetArea = FakeStudentApi::pathOf(Family::Dashboard, "GetArea");
const QString kGetCuntry = FakeStudentApi::pathOf(Family::Dashboard, "GetCuntry");
const QString kGetField = FakeStudentApi::pathOf(Family::Dashboard, "GetField");
const QString kUpdate = FakeStudentApi::pathOf(Family::Student, "UpdateStudentProfile");
const QString kSaved = QStringLiteral("تم حفظ بيانات الطالب بنجاح");
const QString kEnterNames = QStringLiteral("الرجاء إدخال الاسم الأول والثاني");
const QString kUnauthorized = QStringLiteral("غير مُصرّح (401) — يرجى تسجيل الدخول مجددًا");

QString queryOf(const RecordedRequest& request, const QString& key) {
  return request.query.queryItemValue(key);
}


}  // namespace

class ProfileUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(f_.start()); }
  void init() { f_.openWindow(58); }
  void cleanup() { f_.closeWindow(); }
  void cleanupTestCase() { ProfileFixture::finish(); }

  // Opening the page asks for the countries and the fields of study at once, side by side; the
  // two tiles show the loading text and do not react until their answers are in.
  void countriesAndFieldsLoadTogether() {
    api_.hold(true);
    open();
    QTRY_COMPARE(api_.heldCount(), 2);
    QCOMPARE(api_.requestsTo(kGetCuntry).size(), 1);
    QCOMPARE(api_.requestsTo(kGetField).size(), 1);
    QCOMPARE(tile("countryTile")->value(), QString("جاري التحميل..."));
    QVERIFY(!tile("countryTile")->hasAction());
    QCOMPARE(tile("majorTile")->value(), QString("جاري التحميل..."));
    QVERIFY(!tile("majorTile")->hasAction());
    api_.releaseHeld();
    api_.hold(false);
    QTRY_VERIFY(!c()->isLoadingCountries.peek() && !c()->isLoadingMajors.peek());
    QCOMPARE(tile("countryTile")->value(), QString("اختر الدولة"));
    QVERIFY(tile("countryTile")->hasAction());
    QCOMPARE(tile("majorTile")->value(), QString("اختر التخصص"));
    QCOMPARE(names(c()->countries), (QStringList{"الأردن", "فلسطين", "السعودية", "الإمارات"}));
    QCOMPARE(c()->countryIds.value("فلسطين"), 2);
    QCOMPARE(names(c()->majors).size(), 6);
  }

  // Lists keep the server's order and duplicates; empty names are left out; a later id of the
  // same name wins; a name without an id is offered but leads nowhere and sends no id.
  void listsAsTheServerSendsThem() {
    api_.setResponse("GET", kGetCuntry,
                     CannedResponse::envelope(true, {}, QJsonArray{
                         QJsonObject{{"CountryId", 1}, {"CountryName", "بلد"}},
                         QJsonObject{{"CountryId", 3}, {"CountryName", ""}},
                         QJsonObject{{"CountryId", 2}, {"CountryName", "بلد"}}}));
    api_.setResponse("GET", kGetCity,
                     CannedResponse::envelope(true, {}, QJsonArray{
                         QJsonObject{{"CityId", 5}, {"CityName", ""}},
                         QJsonObject{{"CityName", "بلا رقم"}}}));
    openLoaded();
    QCOMPARE(names(c()->countries), (QStringList{"بلد", "بلد"}));
    QCOMPARE(c()->countryIds, (QHash<QString, qint64>{{"بلد", 2}}));

    chooseFromSheet("countryTile", "بلد");
    QCOMPARE(c()->selectedCountryId.peek(), std::optional<qint64>(2));
    QTRY_COMPARE(api_.requestsTo(kGetCity).size(), 1);
    QCOMPARE(queryOf(api_.requestsTo(kGetCity).first(), "CountryNo"), QString("2"));
    QTRY_VERIFY(!c()->isLoadingCities.peek());
    QCOMPARE(names(c()->cities), QStringList{"بلا رقم"});
    QVERIFY(c()->cityIds.isEmpty());

    chooseFromSheet("cityTile", "بلا رقم");
    QCOMPARE(c()->selectedCity.peek(), QString("بلا رقم"));
    QCOMPARE(c()->selectedCityId.peek(), std::nullopt);
    QVERIFY(!tile("areaTile")->hasAction());
    save("سارة", "علي");
    QTRY_COMPARE(api_.requestsTo(kUpdate).size(), 1);
    const QJsonObject body = api_.requestsTo(kUpdate).first().json().toObject();
    QCOMPARE(body.value("CityName").toString(), QString("بلا رقم"));
    QVERIFY(!body.contains("CityNo"));
    QCOMPARE(api_.requestsTo(kGetArea).size(), 0);
  }

  // Before a country there is no city to choose, before a city no area; while the cities load
  // the city tile keeps its placeholder and does not react.
  void cityAndAreaWaitForTheirParent() {
    openLoaded();
    QCOMPARE(tile("cityTile")->value(), QString("اختر المدينة"));
    QVERIFY(!tile("cityTile")->hasAction());
    QCOMPARE(tile("areaTile")->value(), QString("اختر المنطقة"));
    QVERIFY(!tile("areaTile")->hasAction());
    click(tile("cityTile"));
    QVERIFY(!framework::isBottomSheetOpen());

    api_.hold(true);
    c()->selectCountryByName("الأردن");
    QTRY_COMPARE(api_.heldCount(), 1);
    QVERIFY(c()->isLoadingCities.peek());
    QCOMPARE(tile("cityTile")->value(), QString("اختر المدينة"));
    QVERIFY(!tile("cityTile")->hasAction());
    QCOMPARE(tile("countryTile")->value(), QString("الأردن"));
    api_.releaseHeld();
    api_.hold(false);
    QTRY_VERIFY(tile("cityTile")->hasAction());
    QVERIFY(!tile("areaTile")->hasAction());
  }

  // A new country clears the city and the area and loads its own cities; a save then sends
  // neither the old city nor the old area.
  void aNewCountryClearsCityAndArea() {
    openLoaded();
    chooseFromSheet("countryTile", "الأردن");
    QTRY_VERIFY(tile("cityTile")->hasAction());
    chooseFromSheet("cityTile", "عمّان");
    QTRY_VERIFY(tile("areaTile")->hasAction());
    QCOMPARE(queryOf(api_.requestsTo(kGetArea).last(), "CityNo"), QString("101"));
    chooseFromSheet("areaTile", "عبدون");
    QCOMPARE(c()->selectedAreaId.peek(), std::optional<qint64>(1001));

    chooseFromSheet("countryTile", "فلسطين");
    QCOMPARE(c()->selectedCity.peek(), QString());
    QCOMPARE(c()->selectedArea.peek(), QString());
    QCOMPARE(c()->selectedCityId.peek(), std::nullopt);
    QCOMPARE(c()->selectedAreaId.peek(), std::nullopt);
    QVERIFY(c()->areas.peek().empty());
    QCOMPARE(tile("cityTile")->value(), QString("اختر المدينة"));
    QCOMPARE(tile("areaTile")->value(), QString("اختر المنطقة"));
    QTRY_COMPARE(names(c()->cities), (QStringList{"القدس", "رام الله", "نابلس", "الخليل"}));
    QCOMPARE(queryOf(api_.requestsTo(kGetCity).last(), "CountryNo"), QString("2"));

    save("سارة", "علي");
    QTRY_COMPARE(api_.requestsTo(kUpdate).size(), 1);
    QCOMPARE(api_.requestsTo(kUpdate).first().json().toObject(),
             (QJsonObject{{"FirstName", "سارة"}, {"LastName", "علي"}, {"CuntryNo", 2},
                          {"CuntryName", "فلسطين"}}));
  }

  // The cities of an earlier country that arrive after the country changed are dropped, a list
  // or a refusal alike (its failure is not shown); the loading flag follows the latest request.
  void lateAnswersOfAnEarlierChoiceAreDropped_data() {
    QTest::addColumn<bool>("earlierRefused");
    QTest::newRow("late list") << false;
    QTest::newRow("late refusal") << true;
  }
  void lateAnswersOfAnEarlierChoiceAreDropped() {
    QFETCH(bool, earlierRefused);
    openLoaded();
    // Jordan's cities take 600 ms, Palestine's 300 ms: the earlier answer comes last.
    api_.setHandler("GET", kGetCity, [earlierRefused](const RecordedRequest& request) {
      const bool jordan = queryOf(request, "CountryNo") == "1";
      CannedResponse answer = jordan && earlierRefused
          ? answerOf(200, R"({"status":false,"resultmessage":"late"})")
          : CannedResponse::envelope(true, {}, QJsonArray{QJsonObject{
                {"CityId", jordan ? 101 : 201}, {"CityName", jordan ? "عمّان" : "القدس"}}});
      answer.delayMs = jordan ? 600 : 300;
      return answer;
    });
    int answered = 0;
    QObject counting;  // the count ends with this test function
    QObject::connect(&api_, &FakeStudentApi::responseSent, &counting,
                     [&answered](const RecordedRequest& request, int) {
                       if (request.path.endsWith("GetCity")) ++answered;
                     });
    c()->selectCountryByName("الأردن");
    c()->selectCountryByName("فلسطين");
    QVERIFY(c()->isLoadingCities.peek());
    QTRY_COMPARE(answered, 1);
    QTRY_VERIFY(!c()->isLoadingCities.peek());
    QCOMPARE(names(c()->cities), QStringList{"القدس"});
    QTRY_COMPARE(answered, 2);
    QTest::qWait(50);
    QCOMPARE(names(c()->cities), QStringList{"القدس"});
    QCOMPARE(c()->cityIds, (QHash<QString, qint64>{{"القدس", 201}}));
    QVERIFY(!c()->isLoadingCities.peek());
    QVERIFY(testing::shownBars().isEmpty());
  }

  // The same for areas: a city chosen again while the areas of the former one load.
  void lateAreasOfAnEarlierCityAreDropped() {
    openLoaded();
    chooseFromSheet("countryTile", "الأردن");
    QTRY_VERIFY(tile("cityTile")->hasAction());
    api_.setHandler("GET", kGetArea, [](const RecordedRequest& request) {
      const bool amman = queryOf(request, "CityNo") == "101";
      CannedResponse answer = CannedResponse::envelope(
          true, {}, QJsonArray{QJsonObject{{"AreaId", amman ? 1 : 2},
                                           {"AreaName", amman ? "عبدون" : "الحصن"}}});
      answer.delayMs = amman ? 500 : 100;
      return answer;
    });
    c()->selectCityByName("عمّان");
    c()->selectCityByName("إربد");
    QTRY_COMPARE(api_.requestsTo(kGetArea).size(), 2);
    QTRY_VERIFY(!c()->isLoadingAreas.peek());
    QTest::qWait(600);
    QCOMPARE(names(c()->areas), QStringList{"الحصن"});
    QCOMPARE(c()->areaIds, (QHash<QString, qint64>{{"الحصن", 2}}));
  }

  // A list that fails is reported by its own bar; a non-2xx answer is shown through the status
  // rule and leaves the list empty. Opening the country tile then asks again.
  void failedLookupsAndTheCountryRetry_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 200 << QByteArray(R"({"status":false,"resultmessage":"تعذر"})")
                             << "خطأ" << "تعذر";
    QTest::newRow("server error") << 500 << QByteArray(R"({"status":false,"resultmessage":"عطل"})")
                                  << "تنبيه" << "عطل";
  }
  void failedLookupsAndTheCountryRetry() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    api_.setResponse("GET", kGetCuntry, answerOf(status, body));
    openLoaded();
    QTRY_COMPARE(testing::shownBars().size(), 1);
    QCOMPARE(testing::shownBars().first().title, title);
    QCOMPARE(testing::shownBars().first().message, message);
    QCOMPARE(testing::shownBars().first().position, framework::BarPosition::Bottom);
    QVERIFY(c()->countries.peek().empty());
    QVERIFY(!c()->majors.peek().empty());  // the other lists are unaffected

    api_.clearResponses();
    api_.installDefaultOperations();
    click(tile("countryTile"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    QCOMPARE(api_.requestsTo(kGetCuntry).size(), 2);
    QCOMPARE(sheetOptions().size(), 4);
  }

  // What the save button and the save say about the names: empty as typed is caught by the
  // button (a top bar, keyed texts); only blanks pass it and are refused by the save (a bottom
  // bar). Neither sends anything.
  void theNamesAreRequired_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("position");
    QTest::newRow("no first name") << "" << "علي" << int(framework::BarPosition::Top);
    QTest::newRow("no second name") << "سارة" << "" << int(framework::BarPosition::Top);
    QTest::newRow("blank first name") << "   " << "علي" << int(framework::BarPosition::Bottom);
    QTest::newRow("both blank") << " " << "  " << int(framework::BarPosition::Bottom);
  }
  void theNamesAreRequired() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, position);
    openLoaded();
    save(first, second);
    QTRY_COMPARE(testing::shownBars().size(), 1);
    const auto bar = testing::shownBars().first();
    QCOMPARE(bar.title, QString("تنبيه"));
    QCOMPARE(bar.message, kEnterNames);
    QCOMPARE(int(bar.position), position);
    QTest::qWait(50);
    QCOMPARE(api_.requestsTo(kUpdate).size(), 0);
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
  }

  // Only the names: exactly those two keys are sent; an answer whose message is only blanks
  // shows the fixed success text; without a forced mode the page goes back, and without a
  // student id no stage is stored.
  void savingOnlyTheNames() {
    api_.setResponse("POST", kUpdate,
                     CannedResponse::json(QJsonObject{{"status", true}, {"resultmessage", "   "}}));
    openLoaded();
    save("  سارة ", "علي");
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QCOMPARE(api_.requestsTo(kUpdate).first().json().toObject(),
             (QJsonObject{{"FirstName", "سارة"}, {"LastName", "علي"}}));
    QCOMPARE(testing::shownBars().size(), 1);
    QCOMPARE(testing::shownBars().first().title, QString("تم"));
    QCOMPARE(testing::shownBars().first().message, kSaved);
    QCOMPARE(testing::shownBars().first().position, framework::BarPosition::Bottom);
    const QStringList stageKeys = stageKeysStored();
    QVERIFY2(stageKeys.isEmpty(), qPrintable(stageKeys.join(',')));
  }

  // The save's "تم" waits behind a bar already on screen and still shows after the page has
  // gone back (its controller closed while the bar waited).
  void theSavedBarShowsAfterLeaving() {
    openLoaded();
    framework::NotificationBarOptions shortly;
    shortly.durationMs = 200;
    framework::showNotificationBar(QStringLiteral("قبل"), QStringLiteral("على الشاشة"), shortly);
    save("سارة", "علي");
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_COMPARE(testing::barsOnScreen().size(), 2);
    QCOMPARE(testing::barsOnScreen().at(1).title, QString("تم"));
    QCOMPARE(testing::barsOnScreen().at(1).message, kSaved);
    QCOMPARE(framework::NotificationBars::current()->title, QString("تم"));
  }

  // Every field of the form goes into the body, the service keeps it, and its message is shown.
  void savingTheWholeForm() {
    openLoaded();
    fillWholeForm();
    save("سارة", "علي");
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    const QJsonObject body = api_.requestsTo(kUpdate).first().json().toObject();
    QCOMPARE(body, wholeFormBody());
    QCOMPARE(api_.data().profiles.value(58).saved, body);
    QCOMPARE(testing::shownBars().first().message, kSaved);
  }

  // The forced mode: the stage "done" is stored for the route's student (else the signed-in one)
  // and the whole stack is replaced by the courses page.
  void aForcedSaveEndsTheOnboarding_data() {
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<std::optional<qint64>>("signedIn");
    QTest::addColumn<QString>("stageKey");
    QTest::newRow("student of the route")
        << QVariantMap{{"force", true}, {"studentId", 42}} << std::optional<qint64>(58)
        << "onboarding_stage_42";
    QTest::newRow("signed-in student") << QVariantMap{{"force", true}} << std::optional<qint64>(58)
                                       << "onboarding_stage_58";
    QTest::newRow("a text id counts as none")
        << QVariantMap{{"force", true}, {"studentId", "42"}} << std::optional<qint64>(58)
        << "onboarding_stage_58";
  }
  void aForcedSaveEndsTheOnboarding() {
    QFETCH(QVariantMap, arguments);
    QFETCH(std::optional<qint64>, signedIn);
    QFETCH(QString, stageKey);
    currentStudentId = signedIn;
    testing::run(SharedPref::setString(stageKey, "profile"));
    openLoaded(arguments);
    save("سارة", "علي");
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::coursesScreen));
    QCOMPARE(Router::instance().depth(), 1);
    QCOMPARE(SharedPref::getString(stageKey), std::optional<QString>("done"));
  }

  // A save answered with a failure shows it and keeps the page and everything entered, forced or
  // not; the student can save again.
  void aFailedSaveKeepsEverything_data() {
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    for (const bool forced : {false, true}) {
      const char* mode = forced ? "forced, " : "";
      QTest::addRow("%s401", mode) << forced << 401 << QByteArray(R"({"resultmessage":"x"})")
                                   << kUnauthorized;
      QTest::addRow("%s500", mode) << forced << 500 << QByteArray(R"({"resultmessage":"عطل"})")
                                   << "عطل";
      QTest::addRow("%srefused", mode)
          << forced << 200 << QByteArray(R"({"status":false,"resultmessage":"مرفوض"})") << "مرفوض";
    }
  }
  void aFailedSaveKeepsEverything() {
    QFETCH(bool, forced);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    currentStudentId = 58;
    openLoaded(forced ? QVariantMap{{"force", true}} : QVariantMap());
    fillWholeForm();
    api_.setResponse("POST", kUpdate, answerOf(status, body));
    save("سارة", "علي");
    QTRY_COMPARE(testing::shownBars().size(), 1);
    QCOMPARE(testing::shownBars().first().title, QString("خطأ"));
    QCOMPARE(testing::shownBars().first().message, message);
    QTRY_VERIFY(!c()->isSaving.peek());
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    QCOMPARE(SharedPref::getString("onboarding_stage_58"), std::nullopt);
    QCOMPARE(lineEdit("firstNameTile")->text(), QString("سارة"));
    QCOMPARE(lineEdit("secondNameTile")->text(), QString("علي"));
    QCOMPARE(lineEdit("schoolNameTile")->text(), QString("مدرسة الأمل"));
    for (const auto& [name, value] : shownWholeForm())
      QCOMPARE(tile(name)->value(), value);

    // Saved again once the service answers.
    api_.clearResponses();
    api_.installDefaultOperations();
    click(app_->find<QWidget>("saveButton"));
    QTRY_VERIFY(Router::instance().currentRoute() != QString(Routes::updateMyFile));
    QCOMPARE(api_.requestsTo(kUpdate).last().json().toObject(), wholeFormBody());
  }

  // A second tap while a save runs sends nothing more.
  void oneSaveAtATime() {
    openLoaded();
    api_.hold(true);
    save("سارة", "علي");
    QTRY_VERIFY(c()->isSaving.peek());
    click(app_->find<QWidget>("saveButton"));
    click(app_->find<QWidget>("saveButton"));
    QTRY_COMPARE(api_.heldCount(), 1);
    QTest::qWait(50);
    QCOMPARE(api_.requestsTo(kUpdate).size(), 1);
    api_.releaseHeld();
    api_.hold(false);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  // The gender is saved as "ذكر" or "أنثى" whatever the display language; the tile shows it in
  // the current language and follows a change of language.
  void theSavedGenderDoesNotDependOnTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("Arabic, male") << "ar" << "ذكر" << "ذكر" << "ذكر";
    QTest::newRow("Arabic, female") << "ar" << "أنثى" << "أنثى" << "أنثى";
    QTest::newRow("English, male") << "en" << "Male" << "Male" << "ذكر";
    QTest::newRow("English, female") << "en" << "Female" << "Female" << "أنثى";
  }
  void theSavedGenderDoesNotDependOnTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, option);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    framework::Translations::setLocale(framework::LocaleId{language, {}});
    openLoaded();
    click(tile("genderTile"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    const QStringList expected =
        language == "en" ? QStringList{"Male", "Female"} : QStringList{"ذكر", "أنثى"};
    QCOMPARE(sheetOptions(), expected);
    chooseOption(option);
    QCOMPARE(tile("genderTile")->value(), shown);
    QCOMPARE(c()->selectedGender.peek(), saved);
    framework::Translations::setLocale(framework::LocaleId{language == "en" ? "ar" : "en", {}});
    QTRY_COMPARE(tile("genderTile")->value(),
                 UpdateMyFileControllers::genderLabel(saved));
    QVERIFY(tile("genderTile")->value() != shown || saved == shown);
    save("سارة", "علي");
    QTRY_COMPARE(api_.requestsTo(kUpdate).size(), 1);
    QCOMPARE(api_.requestsTo(kUpdate).first().json().toObject().value("Gender").toString(), saved);
  }

  // The date picker's range and first date, the two tiles it fills, and the birth-year list
  // that changes only the year.
  void theRangesOfTheDatePickerAndTheBirthYears() {
    const BirthDateRange range = birthDateRange(2025);
    QCOMPARE(range.first, QDate(1985, 1, 1));
    QCOMPARE(range.last, QDate(2020, 12, 31));
    QCOMPARE(range.initial, QDate(2009, 1, 1));
    const QStringList years = birthYearOptions(2025);
    QCOMPARE(years.size(), 40);
    QCOMPARE(years.first(), QString("2020"));
    QCOMPARE(years.last(), QString("1981"));
    QCOMPARE(formatDate(QDate(2009, 3, 7)), QString("07/03/2009"));
  }
  void pickingTheDateAndTheBirthYear() {
    openLoaded();
    QCOMPARE(tile("birthDateTile")->value(), QString("اختر تاريخ الميلاد"));
    QCOMPARE(tile("birthYearTile")->value(), QString("اختر سنة الميلاد"));
    const int year = QDate::currentDate().year();

    click(tile("birthDateTile"));
    QCalendarWidget* calendar = nullptr;
    QTRY_VERIFY((calendar = app_->find<QCalendarWidget>("datePickerCalendar")));
    QCOMPARE(calendar->minimumDate(), QDate(year - 40, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(year - 5, 12, 31));
    QCOMPARE(calendar->selectedDate(), QDate(year - 16, 1, 1));
    const QDate picked(year - 16, 3, 7);
    calendar->setSelectedDate(picked);
    click(app_->find<QWidget>("datePickerOk"));
    QTRY_COMPARE(tile("birthDateTile")->value(), formatDate(picked));
    QCOMPARE(tile("birthYearTile")->value(), QString::number(year - 16));

    // The picker opens again on the chosen date; cancelling changes nothing.
    click(tile("birthDateTile"));
    QTRY_VERIFY((calendar = app_->find<QCalendarWidget>("datePickerCalendar")));
    QCOMPARE(calendar->selectedDate(), picked);
    click(app_->find<QWidget>("datePickerCancel"));
    QTRY_VERIFY(!app_->find<QCalendarWidget>("datePickerCalendar"));
    QCOMPARE(c()->dateOfBirth.peek(), std::optional<QDate>(picked));

    click(tile("birthYearTile"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    QCOMPARE(sheetOptions(), birthYearOptions(year));
    chooseOption(QString::number(year - 13));
    QCOMPARE(tile("birthYearTile")->value(), QString::number(year - 13));
    QCOMPARE(tile("birthDateTile")->value(), formatDate(picked));
  }

  // In forced mode the top bar has no back button and the back action leaves the page open;
  // otherwise both take the student back.
  void theForcedModeHasNoWayBack_data() {
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<bool>("forced");
    QTest::newRow("forced") << QVariantMap{{"force", true}} << true;
    QTest::newRow("force as a text") << QVariantMap{{"force", "true"}} << false;
    QTest::newRow("force false") << QVariantMap{{"force", false}} << false;
    QTest::newRow("no arguments") << QVariantMap() << false;
  }
  void theForcedModeHasNoWayBack() {
    QFETCH(QVariantMap, arguments);
    QFETCH(bool, forced);
    openLoaded(arguments);
    auto* page = Router::instance().currentPage();
    QCOMPARE(page->findChild<QAbstractButton*>("backButton") == nullptr, forced);
    QCOMPARE(c()->isForced(), forced);

    lineEdit("firstNameTile")->setFocus();
    QTest::keyClick(lineEdit("firstNameTile"), Qt::Key_Left, Qt::AltModifier);
    QMouseEvent back(QEvent::MouseButtonRelease, QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)),
                     Qt::BackButton, Qt::NoButton, Qt::NoModifier);
    if (forced) {
      QTest::qWait(50);
      QCOMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
      QApplication::sendEvent(page, &back);
      QTest::qWait(50);
      QCOMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    } else {
      QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    }
  }

  // The page is built once: a resize and a change of language keep what was typed and chosen, in
  // the same widgets, and the texts follow the language.
  void thePageKeepsWhatWasEntered() {
    openLoaded();
    app_->type("firstNameTile", "Sara");
    chooseFromSheet("countryTile", "الأردن");
    QPointer<QLineEdit> first = lineEdit("firstNameTile");
    QPointer<PickerTile> country = tile("countryTile");
    app_->window()->resize(1024, 600);
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    QTRY_COMPARE(tile("cityTile")->label(), QString("City"));
    QCOMPARE(lineEdit("firstNameTile"), first.data());
    QCOMPARE(first->text(), QString("Sara"));
    QCOMPARE(first->placeholderText(), QString("First Name"));
    QCOMPARE(tile("countryTile"), country.data());
    QCOMPARE(country->value(), QString("الأردن"));
    QCOMPARE(tile("areaTile")->value(), QString("Select area"));
  }

 private:
  UpdateMyFileControllers* c() const {
    return framework::Registry::find<UpdateMyFileControllers>();
  }
  void open(const QVariantMap& arguments = {}) {
    Router::instance().open(Routes::updateMyFile, arguments);
  }
  void openLoaded(const QVariantMap& arguments = {}) {
    open(arguments);
    QTRY_VERIFY(!c()->isLoadingCountries.peek() && !c()->isLoadingMajors.peek());
  }
  PickerTile* tile(const QString& name) const { return app_->find<PickerTile>(name); }
  QLineEdit* lineEdit(const QString& tileName) const {
    auto* box = app_->find<QWidget>(tileName);
    return box ? box->findChild<QLineEdit*>() : nullptr;
  }
  static QStringList names(const framework::ObservableList<QString>& list) {
    return QStringList(list.peek().begin(), list.peek().end());
  }
  void save(const QString& first, const QString& second) {
    lineEdit("firstNameTile")->setText(first);
    lineEdit("secondNameTile")->setText(second);
    click(app_->find<QWidget>("saveButton"));
  }
  // The list of the sheet on screen (a closed sheet is deleted a moment later).
  framework::ListView* sheetList() const {
    for (auto* list : app_->window()->findChildren<framework::ListView*>("optionList"))
      if (list->isVisible()) return list;
    return nullptr;
  }
  QStringList sheetOptions() const {
    QStringList options;
    if (framework::ListView* list = sheetList())
      for (int row = 0; row < list->model()->rowCount(); ++row)
        options << framework::ListModel<QString>::rowOf(list->model()->index(row, 0));
    return options;
  }
  void chooseOption(const QString& option) {
    framework::ListView* list = sheetList();
    QVERIFY(list);
    const int row = int(sheetOptions().indexOf(option));
    QVERIFY2(row >= 0, qPrintable(option));
    list->scrollToRow(row);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!framework::isBottomSheetOpen());
  }
  void chooseFromSheet(const QString& tileName, const QString& option) {
    QTRY_VERIFY(tile(tileName)->hasAction());
    click(tile(tileName));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    chooseOption(option);
  }
  void fillWholeForm() {
    chooseFromSheet("countryTile", "الأردن");
    chooseFromSheet("cityTile", "عمّان");
    chooseFromSheet("areaTile", "خلدا");
    lineEdit("schoolNameTile")->setText("مدرسة الأمل");
    c()->setDOB(QDate(2009, 3, 7));
    chooseFromSheet("birthYearTile", QString::number(QDate::currentDate().year() - 12));
    chooseFromSheet("majorTile", "الفرع العلمي");
    chooseFromSheet("genderTile", "أنثى");
  }
  QJsonObject wholeFormBody() const {
    return QJsonObject{{"FirstName", "سارة"},         {"LastName", "علي"},
                       {"CuntryNo", 1},               {"CuntryName", "الأردن"},
                       {"CityNo", 101},               {"CityName", "عمّان"},
                       {"AreaNo", 1002},              {"AreaName", "خلدا"},
                       {"SchoolName", "مدرسة الأمل"},  {"StudentDob", "2009-03-07"},
                       {"StudentMajor", "الفرع العلمي"}, {"Gender", "أنثى"},
                       {"Cohortyear", QDate::currentDate().year() - 12}};
  }
  QList<std::pair<QString, QString>> shownWholeForm() const {
    return {{"countryTile", "الأردن"},     {"cityTile", "عمّان"},
            {"areaTile", "خلدا"},          {"birthDateTile", "07/03/2009"},
            {"birthYearTile", QString::number(QDate::currentDate().year() - 12)},
            {"majorTile", "الفرع العلمي"}, {"genderTile", "أنثى"}};
  }
  QStringList stageKeysStored() const {
    QStringList keys;
    for (const qint64 id : {0, 42, 57, 58})
      if (SharedPref::getString(kStageKey(id))) keys << kStageKey(id);
    return keys;
  }

  ProfileFixture f_;
  FakeStudentApi& api_ = f_.api;
  std::unique_ptr<testing::AppWindow>& app_ = f_.app;
};

QTEST_MAIN(ProfileUpdateTest)
#include "profile_update_test.moc"
