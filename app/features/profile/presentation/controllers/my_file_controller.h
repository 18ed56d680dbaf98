#pragma once

#include "features/profile/data/models/get_student_profile.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>

#include <QList>
#include <QString>

#include <optional>

// The profile page's state: the student's name, telephone number, field of study and services as
// the service knows them, and the state of their loading.
class MyFileController : public framework::Controller {
  Q_OBJECT

 public:
  framework::Observable<bool> isLoading{false};
  // The text of the last failed load; cleared when a load starts.
  framework::Observable<std::optional<QString>> error;
  framework::Observable<QString> profileName;
  framework::Observable<QString> profilePhone;
  framework::Observable<QString> profileMajor;
  framework::Observable<QList<Services>> services;

  void onInit() override;
  // Loads the profile; every failure ends in `error`, none goes further.
  framework::ControllerTask<> loadProfile();

  // The student's services counted once per distinct trimmed, non-empty name.
  static int serviceCount(const QList<Services>& services);
};
