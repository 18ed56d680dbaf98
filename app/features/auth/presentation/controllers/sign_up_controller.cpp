#include "sign_up_controller.h"

#include "../screens/privacypolicyscreen.h"
#include "sign_in_controller.h"

#include "core/errors/app_error.h"
#include "core/utils/shown_text.h"
#include "core/utils/device_net_info.h"
#include "core/utils/is_arabic.h"
#include "features/auth/data/repo/auth_repo.h"

#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/decorated_box.h"

SignUpController::SignUpController()
    : authRepo(framework::Registry::find<AuthRepo>()),
      formKey(new framework::FormHandle(this)),
      phoneController(new framework::TextFieldModel(this)) {}

std::optional<QString> SignUpController::phoneValidator(const std::optional<QString>& text) {
  return SignInController::phoneValidator(text);
}

QString SignUpController::_normalizeE164(const QString& phone, const QString& dialCode) {
  return SignInController::_toE164(phone, dialCode);
}

QCoro::Task<> SignUpController::onSendTap() {
  if (!isAgreed.peek()) {
    showpolicydialog();
    co_return;
  }
  if (isLoading.peek()) co_return;
  if (!formKey->validate()) co_return;
  auto alive = this->alive();
  const QString phone = _normalizeE164(phoneController->text(), countryDialCode.peek());
  AuthRepo* repo = authRepo;
  isLoading.set(true);
  std::optional<QString> failure;
  try {
    const QString deviceId = co_await DeviceNetInfo::getDeviceId();
    const QString ip = co_await DeviceNetInfo::getIpAddress();
    qDebug().noquote() << "SIGNUP => platform=Windows, deviceId=" + deviceId + ", ip=" + ip;
    if (!alive) co_return;
    const QString message = co_await repo->signUp(deviceId, ip, phone);
    co_await _showInfo(message);
    if (alive) framework::Router::instance().replace(QStringLiteral("/signInScreen"));
  } catch (const std::exception& error) {
    failure = errorText(error);
  }
  if (failure) co_await _showError(*failure);
  if (alive) isLoading.set(false);
}

namespace {

// A right-to-left dialog with rounded corners: the title, the message centred under it and a
// full-width "حسناً" button that closes it.
QWidget* msgDialog(const QString& title, const QString& message) {
  BoxDecoration card;
  card.fill = Qt::white;
  card.radius = 12;
  auto* box = new DecoratedBox(DecoratedBox::scaled(card));
  box->setObjectName(QStringLiteral("msgDialog"));
  box->setLayoutDirection(Qt::RightToLeft);
  box->setMinimumWidth(360);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("msgDialogTitle"));
  QFont font = heading->font();
  font.setPixelSize(18);
  font.setBold(true);
  heading->setFont(font);
  column->addWidget(heading);
  // The message is the server's: plain text, and only as much as a dialog shows.
  auto* text = new QLabel(shownText(message));
  text->setTextFormat(Qt::PlainText);
  text->setObjectName(QStringLiteral("msgDialogMessage"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("حسناً"));
  ok->setObjectName(QStringLiteral("msgDialogOk"));
  QObject::connect(ok, &QPushButton::clicked, [] { framework::closeDialog(); });
  column->addWidget(ok);
  return box;
}

}  // namespace

QCoro::Task<> SignUpController::_showInfo(QString message) {
  co_await framework::showDialog([message] { return msgDialog(QStringLiteral("تم"), message); });
}

QCoro::Task<> SignUpController::_showError(QString message) {
  co_await framework::showDialog([message] { return msgDialog(QStringLiteral("خطأ"), message); });
}

void showpolicydialog() {
  const bool arabic = isArabic();
  auto dialog = framework::showDialog([arabic]() -> QWidget* {
    using framework::tr;
    BoxDecoration card;
    card.fill = Qt::white;
    card.radius = 16;
    auto* box = new DecoratedBox(DecoratedBox::scaled(card));
    box->setObjectName(QStringLiteral("policyDialog"));
    box->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    box->setMinimumWidth(380);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(12);
    auto* title = new QLabel(tr(QStringLiteral("alert")));
    title->setObjectName(QStringLiteral("policyDialogTitle"));
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    auto* content = new QLabel(tr(QStringLiteral("agree_privacy_first")));
    content->setObjectName(QStringLiteral("policyDialogContent"));
    content->setWordWrap(true);
    column->addWidget(content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr(QStringLiteral("ok")));
    ok->setObjectName(QStringLiteral("policyDialogOk"));
    ok->setFlat(true);
    auto* view = new QPushButton(tr(QStringLiteral("view_policy")));
    view->setObjectName(QStringLiteral("policyDialogView"));
    view->setFlat(true);
    QObject::connect(ok, &QPushButton::clicked, [] { framework::closeDialog(); });
    QObject::connect(view, &QPushButton::clicked, [] {
      framework::closeDialog();
      openPrivacyPolicyPage();
    });
    buttons->addWidget(ok);
    buttons->addWidget(view);
    column->addLayout(buttons);
    return box;
  });
  framework::spawn(std::move(dialog), QStringLiteral("the policy dialog"));
}
