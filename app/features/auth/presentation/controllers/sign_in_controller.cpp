#include "sign_in_controller.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "core/services/push/push_service.h"
#include "core/utils/device_helpers.h"
#include "core/utils/phone_util.h"
#include "features/auth/data/repo/auth_repo.h"

#include <framework/overlays.h>
#include <framework/router.h>

#include <QDebug>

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
  QString digits = _onlyDigits(text.value_or(QString()));
  if (digits.isEmpty()) return QStringLiteral("أدخل رقم الهاتف");
  while (digits.startsWith('0')) digits.remove(0, 1);
  if (digits.size() != 9) return QStringLiteral("رقم الهاتف يجب أن يتكوّن من 9 أرقام");
  if (!digits.startsWith('7')) return QStringLiteral("رقم الموبايل غير صحيح");
  return std::nullopt;
}

QString SignInController::_onlyDigits(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= '0' && c <= '9') digits.append(c);
  return digits;
}

QString SignInController::_toE164(const QString& phone, const QString& dialCode) {
  const QString code = QString(dialCode).remove('+');
  QString digits = _onlyDigits(phone);
  if (digits.startsWith(QStringLiteral("00"))) digits.remove(0, 2);
  while (digits.startsWith('0')) digits.remove(0, 1);
  if (!code.isEmpty() && digits.startsWith(code)) digits.remove(0, code.size());
  return "+" + code + digits;
}

bool SignInController::changeSecureText() {
  isSecure.set(!isSecure.peek());
  return isSecure.peek();
}

QCoro::Task<> SignInController::onLoginTap() {
  if (isLoading.peek()) co_return;
  if (!formKey->validate()) co_return;
  auto alive = this->alive();
  const QString phone = _toE164(phoneController->text(), countryDialCode.peek());
  const QString password = passwordController->text().trimmed();
  isLoading.set(true);
  try {
    const QString pushToken = (co_await PushService::getCachedOrFetch()).value_or(QString());
    const QString platform = co_await DeviceHelpers::platformString();
    const QString deviceId = co_await DeviceHelpers::deviceId();
    const QString ipAddress = co_await DeviceHelpers::ipAddress();
    qDebug().noquote() << "Platform: " + platform;
    qDebug().noquote() << "DeviceId: " + deviceId;
    qDebug().noquote() << "IpAddress: " + ipAddress;

    const LoginModel model =
        co_await AuthRepo::logIn(deviceId, pushToken, ipAddress, password, phone, platform);

    const auto& payload = model.payload;
    const QString answeredPhone =
        payload && payload->phoneNumber ? *payload->phoneNumber : QString();
    const QString storedPhone = answeredPhone.trimmed().isEmpty() ? phone : answeredPhone;

    // The token the sign-in request resolved: the payload's, else the answer's top-level one.
    const std::optional<qint64> id = payload ? payload->userId : std::nullopt;
    const bool isNew = payload && payload->isNew.value_or(false);
    co_await SessionService::completeSignIn(model.resolvedToken, storedPhone, id, isNew);
    if (!id || *id < 1) {
      qDebug().noquote() << "⚠️ userId missing or invalid in login payload: " +
                                (id ? QString::number(*id) : QStringLiteral("null"));
    } else {
      qDebug().noquote() << "✅ Saved userId=" + QString::number(*id);
    }
    framework::Router::instance().clearAndOpen(QStringLiteral("/dashboardScreen"));
  } catch (const std::exception& error) {
    notifyBottom(QStringLiteral("خطأ"), errorText(error));
  }
  if (alive) isLoading.set(false);
}

QCoro::Task<> SignInController::sendOtpFromLoginPhone() {
  if (isLoading.peek()) co_return;
  if (const auto error = phoneValidator(phoneController->text())) {
    notifyBottom(QStringLiteral("تنبيه"), *error);
    co_return;
  }
  const QString e164 = _toE164(phoneController->text(), countryDialCode.peek());
  const QString whatsApp = PhoneUtil::toWhatsAppNumber(e164);
  if (whatsApp.size() < 10) {
    notifyBottom(QStringLiteral("خطأ"), QStringLiteral("صيغة رقم الهاتف غير صحيحة لإرسال واتساب"));
    co_return;
  }
  auto alive = this->alive();
  isLoading.set(true);
  try {
    co_await AuthRepo::sendOtp(whatsApp);
    notifyBottom(QStringLiteral("تم"), QStringLiteral("تم إرسال كلمة المرور عبر واتساب"));
    qDebug().noquote() << "📲 OTP from login => e164=" + e164 + ", waPhone=" + whatsApp;
  } catch (const std::exception& error) {
    notifyBottom(QStringLiteral("خطأ"), errorText(error));
  }
  if (alive) isLoading.set(false);
}
