#pragma once

#include <framework/controller.h>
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

  AuthRepo* authRepo;
  framework::FormHandle* formKey;
  framework::TextFieldModel* phoneController;
  framework::Observable<bool> isAgreed{false};
  framework::Observable<bool> isLoading{false};
  framework::Observable<QString> countryDialCode{QStringLiteral("+962")};

  static std::optional<QString> phoneValidator(const std::optional<QString>& text);
  static QString _normalizeE164(const QString& phone, const QString& dialCode);

  QCoro::Task<> onSendTap();
  // The message dialog titled "تم" or "خطأ"; completes when the student closes it.
  static QCoro::Task<> _showInfo(QString message);
  static QCoro::Task<> _showError(QString message);
};

// The dialog that asks the student to accept the usage policy first.
void showpolicydialog();
