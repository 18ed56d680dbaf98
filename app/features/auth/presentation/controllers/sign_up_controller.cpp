/*
 * Takes a new student from the telephone field to the sign-in screen: agreement, form check,
 * device details, AuthRepo::signUp, then a dialog with the server's message. The route changes
 * only after that dialog has been closed. isLoading stays set through the whole run, dialogs
 * included, so another tap in that time starts no second request.
 */
#include "sign_up_controller.h"

#include "core/utils/logging.h"

#include "../screens/msg_dialog.h"
#include "../screens/policy_dialog.h"

#include "config/routes.h"
#include "core/errors/app_error.h"
#include "core/utils/device_net_info.h"
#include "core/utils/phone_util.h"
#include "features/auth/data/repo/auth_repo.h"

#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>


// The repository is looked up right here, so AuthRepo must be registered before this controller is
// built; SignUpBinding adds both.
SignUpController::SignUpController()
    : authRepo(framework::Registry::find<AuthRepo>()),
      formKey(new framework::FormHandle(this)),
      phoneController(new framework::TextFieldModel(this)) {}

std::optional<QString> SignUpController::phoneValidator(const std::optional<QString>& text) {
  return PhoneUtil::validateMobile(text);
}

QString SignUpController::normalizeE164(const QString& phone, const QString& dialCode) {
  return PhoneUtil::toE164(phone, dialCode);
}

framework::ControllerTask<> SignUpController::onSendTap() {
  // Without the agreement this call ends at the policy dialog, before the form is validated.
  if (!isAgreed.peek()) {
    showpolicydialog();
    co_return;
  }
  if (isLoading.peek()) co_return;
  if (!formKey->validate()) co_return;
  const QString phone = normalizeE164(phoneController->text(), countryDialCode.peek());
  isLoading.set(true);
  // C++ does not allow co_await inside a catch handler, so the text is carried out of it and the
  // dialog is awaited below.
  std::optional<QString> failure;
  try {
    const QString deviceId = co_await DeviceNetInfo::getDeviceId();
    const QString ip = co_await DeviceNetInfo::getIpAddress();
    qCDebug(lcAuth).noquote() << "SIGNUP => platform=Windows, deviceId=" + deviceId + ", ip=" + ip;
    const QString message = co_await authRepo->signUp(deviceId, ip, phone);
    co_await showInfo(message);
    framework::Router::instance().replace(Routes::signInScreen);
  } catch (const std::exception& error) {
    failure = errorText(error);
  }
  if (failure) co_await showError(*failure);
  isLoading.set(false);
}

QCoro::Task<> SignUpController::showInfo(QString message) {
  co_await framework::showDialog([message] { return new MsgDialog(QStringLiteral("تم"), message); });
}

QCoro::Task<> SignUpController::showError(QString message) {
  co_await framework::showDialog(
      [message] { return new MsgDialog(QStringLiteral("خطأ"), message); });
}
