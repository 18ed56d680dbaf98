#include "app_errors.h"

#include <framework/observable.h>
#include <framework/translations.h>

namespace {
QString lookUp(const char* key) {
  // Looked up outside of any rebuilding view: these texts never follow a change of language.
  framework::UntrackedScope untracked;
  return framework::tr(QString::fromLatin1(key));
}
}  // namespace

const QString& AppErrors::connectionIssue() {
  static const QString text = lookUp("connection_issue");
  return text;
}

const QString& AppErrors::checkNetwork() {
  static const QString text = lookUp("please_check_your_network_connection");
  return text;
}

const QString& AppErrors::somethingWrong() {
  static const QString text = lookUp("something_went_worng_please_try_later");
  return text;
}
