#pragma once

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/forms.h>
#include <framework/observable.h>
#include <framework/text_controllers.h>

#include <optional>

// The sign-in screen's state and actions: the telephone and password fields, the busy flag, the
// sign-in flow and the password sent by WhatsApp.
class SignInController : public framework::Controller {
  Q_OBJECT

 public:
  SignInController();

  framework::FormHandle* formKey;
  framework::TextFieldModel* phoneController;
  framework::TextFieldModel* passwordController;
  framework::Observable<bool> isSecure{true};
  framework::Observable<bool> isLoading{false};
  framework::Observable<QString> countryDialCode{QStringLiteral("+962")};

  // The telephone rule of PhoneUtil, as the field's validator.
  static std::optional<QString> phoneValidator(const std::optional<QString>& text);
  static QString onlyDigits(const QString& text);
  // The international form: "+" + the calling code + the national digits.
  static QString toE164(const QString& phone, const QString& dialCode);

  bool changeSecureText();
  framework::ControllerTask<> onLoginTap();
  framework::ControllerTask<> sendOtpFromLoginPhone();
};
