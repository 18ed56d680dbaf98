// The student profile: reading and saving it, and the look-up lists of the profile form (fields
// of study, countries, the cities of a country, the areas of a city).

#include "fake_student_api.h"
#include "operations.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

using Family = FakeStudentApi::Family;

// The key names are parameters because each look-up reply spells its own. Without a parent id the
// whole list is returned; with one, only that parent's entries, in stored order.
QJsonArray lookupList(const QList<FakeLookup>& entries, const char* idKey, const char* nameKey,
                      std::optional<int> parentId = std::nullopt) {
  QJsonArray list;
  for (const FakeLookup& entry : entries) {
    // The optional itself is tested first, so a parent id of 0 still filters and is not mistaken
    // for "no filter".
    if (parentId && entry.parentId != *parentId) continue;
    list.append(QJsonObject{{QLatin1String(idKey), entry.id},
                            {QLatin1String(nameKey), entry.name}});
  }
  return list;
}

// Returns a pointer into the given list, valid only while that list is unchanged, or null when no
// entry matches. The id is a qint64 so that a large number from a JSON body is compared in full
// rather than cut down to an int.
const FakeLookup* find(const QList<FakeLookup>& entries, qint64 id) {
  for (const FakeLookup& entry : entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// The children of the parent named by the query key: 400 when the key is not a number, an empty
// list for a parent the service does not know.
CannedResponse childrenOf(const RecordedRequest& request, const QString& queryKey,
                          const QList<FakeLookup>& entries, const char* idKey,
                          const char* nameKey) {
  // A missing key reads as empty text and so counts as not a number. Zero and negative values do
  // parse, and simply select the entries with that parent, if there are any.
  bool ok = false;
  const int parentId = request.query.queryItemValue(queryKey).toInt(&ok);
  if (!ok) return CannedResponse::envelope(false, QStringLiteral("رقم غير صالح"), {}, 400);
  return CannedResponse::envelope(true, QString(), lookupList(entries, idKey, nameKey, parentId));
}

// A missing key, a value that is not a string and a text of spaces all end up empty, so callers
// need only one isEmpty() test.
QString textIn(const QJsonObject& json, const char* key) {
  return json.value(QLatin1String(key)).toString().trimmed();
}

// Combines three sources: the phone from the student record, the name and field of study from the
// last saved form, and the services from the profile. A student who has saved nothing still gets a
// successful reply.
CannedResponse profileOf(const StudentApiData& data, const FakeStudent& student) {
  // value() gives an empty profile when there is none, without storing one as operator[] would.
  const FakeProfile profile = data.profiles.value(student.id);
  const QString first = textIn(profile.saved, "FirstName");
  const QString last = textIn(profile.saved, "LastName");
  // The saved names win over the student record. An empty first name means no usable form was
  // saved, since saveProfile refuses one, and then the record's full name is used.
  const QString name = first.isEmpty() ? student.fullName : first + u' ' + last;
  QJsonArray services;
  for (const auto& [id, serviceName] : profile.services) {
    services.append(QJsonObject{{QStringLiteral("ServicesId"), id},
                                {QStringLiteral("ServicesName"), serviceName}});
  }
  // A missing field of study would be undefined, and an object drops a key given an undefined
  // value. Replacing anything but a string with null keeps StudentMajor in the reply.
  const QJsonValue major = profile.saved.value(QStringLiteral("StudentMajor"));
  return CannedResponse::envelope(
      true, QStringLiteral("تم جلب البيانات"),
      QJsonObject{{QStringLiteral("StudentName"), name},
                  {QStringLiteral("StudentPhone"), student.phoneNumber},
                  {QStringLiteral("StudentMajor"), major.isString() ? major : QJsonValue()},
                  {QStringLiteral("Services"), services}});
}

// Every refusal of a save goes through here with 400, and each happens before anything is written,
// so a refused save leaves the earlier profile as it was.
CannedResponse refusedSave(const QString& message) {
  return CannedResponse::envelope(false, message, {}, 400);
}

// Keeps the profile when the names are there and the country, city and area (where sent) belong
// together. A saved profile is answered with the keys spelled "Status" and "ResultMessage", a
// spelling the real service also uses for this operation.
CannedResponse saveProfile(StudentApiData& data, const RecordedRequest& request,
                           FakeStudent& student) {
  // The raw value is kept next to the object because toObject() turns any other kind of body into
  // an empty object, and only the raw value can tell the two apart.
  const QJsonValue body = request.json();
  const QJsonObject fields = body.toObject();
  if (!body.isObject() || textIn(fields, "FirstName").isEmpty() ||
      textIn(fields, "LastName").isEmpty()) {
    return refusedSave(QStringLiteral("الاسم الأول والثاني مطلوبان"));
  }
  // Gives no value when the key is missing, null or not a number, so an id sent as the text "101"
  // counts as not sent. The checks below rely on this to tell "not sent" from "unknown".
  const auto idOf = [&fields](const char* key) -> std::optional<qint64> {
    const QJsonValue value = fields.value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    return qint64(value.toDouble());
  };
  const std::optional<qint64> country = idOf("CuntryNo");
  const std::optional<qint64> city = idOf("CityNo");
  const std::optional<qint64> area = idOf("AreaNo");
  // A null entry can mean that the city was not sent or that it is unknown, which is why the
  // condition below tests city and cityEntry together. The area works the same way.
  const FakeLookup* cityEntry = city ? find(data.lookups.cities, *city) : nullptr;
  const FakeLookup* areaEntry = area ? find(data.lookups.areas, *area) : nullptr;
  // Each place sent must exist and hang under the one above it. Country 1, city 101 and area 1001
  // pass; country 2 with city 101 fails because that city's parent is 1. A country alone passes,
  // as does no place at all, but a city without its country, or an area without its city, is
  // compared with -1, which is no seeded parent, and fails.
  if ((country && !find(data.lookups.countries, *country)) || (city && !cityEntry) ||
      (area && !areaEntry) || (cityEntry && cityEntry->parentId != country.value_or(-1)) ||
      (areaEntry && areaEntry->parentId != city.value_or(-1))) {
    return refusedSave(QStringLiteral("الدولة والمدينة والمنطقة غير متوافقة"));
  }
  // The new form replaces the old one whole, so a field left out this time is gone afterwards.
  // Only saved is assigned: the profile's services survive, and a first save creates the profile.
  data.profiles[student.id].saved = fields;
  // The student is passed by reference, so the new name reaches the record too. It is built from
  // trimmed names, while the saved form keeps them as sent and profileOf trims them on reading.
  student.fullName = textIn(fields, "FirstName") + u' ' + textIn(fields, "LastName");
  return CannedResponse::json(QJsonObject{{QStringLiteral("Status"), true},
                                          {QStringLiteral("ResultMessage"),
                                           QStringLiteral("تم حفظ بيانات الطالب بنجاح")}});
}

}  // namespace

// The two profile operations run inside forStudent; the four look-ups belong to the Dashboard
// family and need no student. The look-up handlers read data.lookups at each request, so lists
// seeded after registration are still served.
void addProfileOperations(FakeStudentApi& api, StudentApiData& data) {
  api.addOperation("GET", Family::Student, "GetStudentProfile",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest&,
                                                            FakeStudent& student) {
                     return profileOf(data, student);
                   }));
  api.addOperation("POST", Family::Student, "UpdateStudentProfile",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& request,
                                                            FakeStudent& student) {
                     return saveProfile(data, request, student);
                   }));
  api.addOperation("GET", Family::Dashboard, "GetField", [&data](const RecordedRequest&) {
    return CannedResponse::envelope(true, QString(),
                                    lookupList(data.lookups.fields, "fieldId", "fieldName"));
  });
  api.addOperation("GET", Family::Dashboard, "GetCuntry", [&data](const RecordedRequest&) {
    return CannedResponse::envelope(
        true, QString(), lookupList(data.lookups.countries, "CountryId", "CountryName"));
  });
  // The query key here is CountryNo, while the saved form spells the same id CuntryNo. With
  // CountryNo=1 the demo data answers with the cities 101 to 105.
  api.addOperation("GET", Family::Dashboard, "GetCity", [&data](const RecordedRequest& request) {
    return childrenOf(request, QStringLiteral("CountryNo"), data.lookups.cities, "CityId",
                      "CityName");
  });
  // Takes a CityId from the GetCity reply as its parent: CityNo=103 gives the areas 1021, 1022 and
  // 1023.
  api.addOperation("GET", Family::Dashboard, "GetArea", [&data](const RecordedRequest& request) {
    return childrenOf(request, QStringLiteral("CityNo"), data.lookups.areas, "AreaId",
                      "AreaName");
  });
}

// The lists are assigned, not appended, so earlier look-ups are replaced. Student 57 must already
// be in the data, or the saved profile at the end is skipped.
void seedDemoProfiles(StudentApiData& data) {
  data.lookups.fields = {{1, QStringLiteral("الفرع العلمي")},
                         {2, QStringLiteral("الفرع الأدبي")},
                         {3, QStringLiteral("الفرع الصناعي")},
                         {4, QStringLiteral("الفرع الزراعي")},
                         {5, QStringLiteral("الإدارة المعلوماتية")},
                         {6, QStringLiteral("الاقتصاد المنزلي")}};
  data.lookups.countries = {{1, QStringLiteral("الأردن")},
                            {2, QStringLiteral("فلسطين")},
                            {3, QStringLiteral("السعودية")},
                            {4, QStringLiteral("الإمارات")}};
  // The third value is the parent country's id. Both GetCity and the check in saveProfile depend
  // on it, so a city added with the wrong parent is listed under, and accepted for, the wrong
  // country.
  data.lookups.cities = {
      {101, QStringLiteral("عمّان"), 1},      {102, QStringLiteral("إربد"), 1},
      {103, QStringLiteral("الزرقاء"), 1},    {104, QStringLiteral("العقبة"), 1},
      {105, QStringLiteral("السلط"), 1},      {201, QStringLiteral("القدس"), 2},
      {202, QStringLiteral("رام الله"), 2},   {203, QStringLiteral("نابلس"), 2},
      {204, QStringLiteral("الخليل"), 2},     {301, QStringLiteral("الرياض"), 3},
      {302, QStringLiteral("جدة"), 3},        {303, QStringLiteral("الدمام"), 3},
      {401, QStringLiteral("دبي"), 4},        {402, QStringLiteral("أبوظبي"), 4},
      {403, QStringLiteral("الشارقة"), 4}};
  // The third value is the city's id and is the only link to it; the area's own number does not
  // show it, as 1011 belongs to city 102 and not to 101.
  data.lookups.areas = {
      {1001, QStringLiteral("عبدون"), 101},         {1002, QStringLiteral("خلدا"), 101},
      {1003, QStringLiteral("الجبيهة"), 101},       {1004, QStringLiteral("طبربور"), 101},
      {1005, QStringLiteral("ماركا"), 101},         {1006, QStringLiteral("جبل عمّان"), 101},
      {1011, QStringLiteral("الحصن"), 102},         {1012, QStringLiteral("بيت راس"), 102},
      {1013, QStringLiteral("الحي الشرقي"), 102},   {1021, QStringLiteral("الرصيفة"), 103},
      {1022, QStringLiteral("الزرقاء الجديدة"), 103}, {1023, QStringLiteral("الهاشمية"), 103},
      {1031, QStringLiteral("وسط العقبة"), 104},    {1032, QStringLiteral("الشامية"), 104},
      {1041, QStringLiteral("وسط السلط"), 105},     {1042, QStringLiteral("البقعة"), 105},
      {2011, QStringLiteral("البلدة القديمة"), 201}, {2012, QStringLiteral("بيت حنينا"), 201},
      {2021, QStringLiteral("البيرة"), 202},        {2022, QStringLiteral("الماصيون"), 202},
      {2031, QStringLiteral("رفيديا"), 203},        {2041, QStringLiteral("عين سارة"), 204},
      {3011, QStringLiteral("العليا"), 301},        {3012, QStringLiteral("الملز"), 301},
      {3021, QStringLiteral("الروضة"), 302},        {3031, QStringLiteral("الشاطئ"), 303},
      {4011, QStringLiteral("ديرة"), 401},          {4012, QStringLiteral("البرشاء"), 401},
      {4021, QStringLiteral("الخالدية"), 402},      {4031, QStringLiteral("النهدة"), 403}};

  // The returning demo student has a saved profile and three services; the new one has neither.
  if (data.studentById(57)) {
    // operator[] creates the profile here, which is why the student's existence is tested first:
    // no profile is left behind for a student who is not in the data.
    FakeProfile& profile = data.profiles[57];
    // Stored directly, without saveProfile's checks, so the ids must agree with the lists above:
    // city 101 has parent 1. No area is given, which those checks would also accept.
    profile.saved = QJsonObject{{QStringLiteral("FirstName"), QStringLiteral("أحمد")},
                                {QStringLiteral("LastName"), QStringLiteral("محمد")},
                                {QStringLiteral("CuntryNo"), 1},
                                {QStringLiteral("CuntryName"), QStringLiteral("الأردن")},
                                {QStringLiteral("CityNo"), 101},
                                {QStringLiteral("CityName"), QStringLiteral("عمّان")},
                                {QStringLiteral("StudentMajor"), QStringLiteral("الفرع العلمي")}};
    // Services are set only by seeding; saving the form does not touch them. Each pair is an id
    // and a name, which profileOf sends as ServicesId and ServicesName.
    profile.services = {{1, QStringLiteral("دوراتي")},
                        {2, QStringLiteral("امتحانات")},
                        {3, QStringLiteral("حصص")}};
  }
}
