/*
 * Runs the sign-in screen's two network actions, signing in and sending the password through
 * WhatsApp, as coroutines on top of AuthRepo. Both read the same telephone field and calling code
 * and share isLoading as a lock: it is tested first, set before the first co_await and cleared
 * after the catch block, so neither starts while the other is waiting. A caught failure ends as a
 * bar at the bottom of the screen, and only a completed sign-in changes the route.
 */
#include "sign_in_controller.h"

#include "core/utils/logging.h"

#include "config/routes.h"
#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "core/services/push/push_service.h"
#include "core/utils/device_helpers.h"
#include "core/utils/phone_util.h"
#include "features/auth/data/repo/auth_repo.h"

#include <framework/overlays.h>
#include <framework/router.h>


namespace {

void notifyBottom(const QString& title, const QString& message) {
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  framework::showNotificationBar(title, message, options);
}

}  // namespace

SignInController::SignInController()
    : formKey(new framework::FormHandle(this)),
      phoneController(new framework::TextFieldModel(this)),
      passwordController(new framework::TextFieldModel(this)) {}

std::optional<QString> SignInController::phoneValidator(const std::optional<QString>& text) {
  return PhoneUtil::validateMobile(text);
}

QString SignInController::onlyDigits(const QString& text) { return PhoneUtil::onlyDigits(text); }

QString SignInController::toE164(const QString& phone, const QString& dialCode) {
  return PhoneUtil::toE164(phone, dialCode);
}

// Returns the new state, not the old one: the first call turns the initial true into false and
// returns false.
bool SignInController::changeSecureText() {
  isSecure.set(!isSecure.peek());
  return isSecure.peek();
}

framework::ControllerTask<> SignInController::onLoginTap() {
  if (isLoading.peek()) co_return;
  if (!formKey->validate()) co_return;
  // Both fields are copied before the first co_await, so edits made while the request is under way
  // do not change what is sent.
  const QString phone = toE164(phoneController->text(), countryDialCode.peek());
  const QString password = passwordController->text().trimmed();
  isLoading.set(true);
  try {
    // Having no push token is not a failure: it becomes an empty text and the sign-in goes on.
    const QString pushToken = (co_await PushService::getCachedOrFetch()).value_or(QString());
    const QString platform = co_await DeviceHelpers::platformString();
    const QString deviceId = co_await DeviceHelpers::deviceId();
    const QString ipAddress = co_await DeviceHelpers::ipAddress();
    qCDebug(lcAuth).noquote() << "Platform: " + platform;
    qCDebug(lcAuth).noquote() << "DeviceId: " + deviceId;
    qCDebug(lcAuth).noquote() << "IpAddress: " + ipAddress;

    const LoginModel model =
        co_await AuthRepo::logIn(deviceId, pushToken, ipAddress, password, phone, platform);

    const auto& payload = model.payload;
    const QString answeredPhone =
        payload && payload->phoneNumber ? *payload->phoneNumber : QString();
    // An answer without a number, or with a blank one, falls back to the number that was sent.
    // Trimming serves the test alone; the answered number is passed on as it came.
    const QString storedPhone = answeredPhone.trimmed().isEmpty() ? phone : answeredPhone;

    // The token the sign-in request resolved: the payload's, else the answer's top-level one.
    const std::optional<qint64> id = payload ? payload->userId : std::nullopt;
    const bool isNew = payload && payload->isNew.value_or(false);
    co_await SessionService::completeSignIn(model.resolvedToken, storedPhone, id, isNew);
    // A missing or non-positive id does not keep the dashboard from opening; only the log line
    // differs: 0 gives the warning, 1 the saved line.
    if (!id || *id < 1) {
      qCDebug(lcAuth).noquote() << "⚠️ userId missing or invalid in login payload: " +
                                (id ? QString::number(*id) : QStringLiteral("null"));
    } else {
      qCDebug(lcAuth).noquote() << "✅ Saved userId=" + QString::number(*id);
    }
    framework::Router::instance().clearAndOpen(Routes::dashboardScreen);
  } catch (const std::exception& error) {
    notifyBottom(QStringLiteral("خطأ"), errorText(error));
  }
  isLoading.set(false);
}

framework::ControllerTask<> SignInController::sendOtpFromLoginPhone() {
  if (isLoading.peek()) co_return;
  // The telephone is checked by itself instead of through formKey->validate(), so the password
  // field plays no part here.
  if (const auto error = phoneValidator(phoneController->text())) {
    notifyBottom(QStringLiteral("تنبيه"), *error);
    co_return;
  }
  const QString e164 = toE164(phoneController->text(), countryDialCode.peek());
  const QString whatsApp = PhoneUtil::toWhatsAppNumber(e164);
  // Measured after the conversion to the WhatsApp form: 9 characters are refused and 10 go
  // through. This and the check above return before isLoading is set, so they have nothing to
  // clear.
  if (whatsApp.size() < 10) {
    notifyBottom(QStringLiteral("خطأ"), QStringLiteral("صيغة رقم الهاتف غير صحيحة لإرسال واتساب"));
    co_return;
  }
  isLoading.set(true);
  try {
    co_await AuthRepo::sendOtp(whatsApp);
    notifyBottom(QStringLiteral("تم"), QStringLiteral("تم إرسال كلمة المرور عبر واتساب"));
    qCDebug(lcAuth).noquote() << "📲 OTP from login => e164=" + e164 + ", waPhone=" + whatsApp;
  } catch (const std::exception& error) {
    notifyBottom(QStringLiteral("خطأ"), errorText(error));
  }
  isLoading.set(false);
}
