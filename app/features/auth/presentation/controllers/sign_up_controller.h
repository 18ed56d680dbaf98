#pragma once

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/forms.h>
#include <framework/observable.h>
#include <framework/text_controllers.h>

#include <QCoro/QCoroTask>

#include <optional>

class AuthRepo;

// The sign-up screen's state and actions: the telephone field, the policy agreement, the busy
// flag and the sign-up flow.
class SignUpController : public framework::Controller {
  Q_OBJECT

 public:
  SignUpController();

  // The repository the sign-up route registered; it is disposed with the route, after this
  // controller.
  AuthRepo* authRepo;
  framework::FormHandle* formKey;
  framework::TextFieldModel* phoneController;
  framework::Observable<bool> isAgreed{false};
  framework::Observable<bool> isLoading{false};
  framework::Observable<QString> countryDialCode{QStringLiteral("+962")};

  static std::optional<QString> phoneValidator(const std::optional<QString>& text);
  static QString normalizeE164(const QString& phone, const QString& dialCode);

  framework::ControllerTask<> onSendTap();
  // The message dialog titled "تم" or "خطأ"; completes when the student closes it.
  static QCoro::Task<> showInfo(QString message);
  static QCoro::Task<> showError(QString message);
};
