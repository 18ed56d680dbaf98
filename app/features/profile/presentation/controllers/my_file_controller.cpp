/*
 * Loads the profile into the observables and counts its services. onInit spawns loadProfile, which
 * fetches through StudentProfileRepo and sets either the profile fields or the error.
 */
#include "my_file_controller.h"

#include "core/errors/app_error.h"
#include "features/profile/data/repo/student_profile_repo.h"

#include <framework/task.h>

#include <QSet>

#include <stdexcept>

void MyFileController::onInit() { framework::spawn(loadProfile(), QStringLiteral("profile")); }

framework::ControllerTask<> MyFileController::loadProfile() {
  isLoading.set(true);
  error.set(std::nullopt);
  try {
    const GetStudentProfile model = co_await StudentProfileRepo::getStudentProfile();
    // Needed because a read outside 2xx returns its model; a missing status fails too.
    if (model.status != true) {
      // Shown as the page's error text, in the form the page has always shown it.
      throw std::runtime_error(
          (QStringLiteral("Exception: ") +
           model.resultmessage.value_or(QStringLiteral("فشل جلب البيانات")))
              .toStdString());
    }
    // Without a payload the fields are emptied, not left with earlier values.
    const GetStudentProfile::Payload payload =
        model.payload.value_or(GetStudentProfile::Payload());
    profileName.set(payload.studentName.value_or(QString()));
    profilePhone.set(payload.studentPhone.value_or(QString()));
    profileMajor.set(payload.studentMajor.value_or(QString()));
    services.set(payload.services.value_or(QList<Services>()));
  } catch (const std::exception& failure) {
    error.set(errorText(failure));
  }
  // After the try block, so a failed load ends the loading state too.
  isLoading.set(false);
}

int MyFileController::serviceCount(const QList<Services>& services) {
  // "Math", " Math " and "" count as 1; "math" would add another, as case matters.
  QSet<QString> names;
  for (const Services& service : services) {
    const QString name = service.servicesName.value_or(QString()).trimmed();
    if (!name.isEmpty()) names.insert(name);
  }
  return int(names.size());
}
