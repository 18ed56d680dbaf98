#include "sign_in_screen.h"

#include "../controllers/sign_in_controller.h"
#include "auth_layout.h"

#include "config/routes.h"
#include "core/utils/appstyles.h"
#include "core/widgets/background_view.h"
#include "core/widgets/button.h"
#include "core/widgets/icons.h"
#include "core/widgets/main_text_field.h"

#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

MainTextField* passwordField(SignInController* c) {
  MainTextField::Options password;
  password.controller = c->passwordController;
  password.obscureText = c->isSecure.peek();
  password.prefix = new IconView(IconKind::Key, 22, Qt::black);
  auto* eye = new QToolButton;
  eye->setObjectName(QStringLiteral("eyeButton"));
  eye->setAutoRaise(true);
  eye->setCursor(Qt::PointingHandCursor);
  auto* icon = new IconView(IconKind::EyeFilled, 22, Qt::black);
  auto* eyeLayout = new QVBoxLayout(eye);
  eyeLayout->setContentsMargins(0, 0, 0, 0);
  eyeLayout->addWidget(icon);
  eye->setFixedSize(28, 28);
  QObject::connect(eye, &QToolButton::clicked, c, [c] { c->changeSecureText(); });
  password.suffixIcon = eye;
  password.fillColor = QColor(255, 255, 255, 230);
  auto* field = new MainTextField(password);
  field->setObjectName(QStringLiteral("passwordField"));
  field->lineEdit()->setObjectName(QStringLiteral("passwordEdit"));
  bind(field, [field] { field->setHintText(framework::tr(QStringLiteral("password"))); });
  // A filled eye while the password is hidden, an outlined one while it shows.
  bind(field, [c, field, icon] {
    const bool secure = c->isSecure();
    field->setObscureText(secure);
    icon->setKind(secure ? IconKind::EyeFilled : IconKind::EyeOutlined);
  });
  return field;
}

Button* signInButton(SignInController* c) {
  auto* button = authButton(
      QStringLiteral("signInButton"),
      [c] {
        return c->isLoading() ? QStringLiteral("جاري تسجيل الدخول...")
                              : framework::tr(QStringLiteral("log_in"));
      },
      0.5, AppColors::darkTeal,
      [c] {
        if (!c->isLoading.peek()) framework::spawn(c->onLoginTap(), QStringLiteral("sign-in"));
      });
  bind(button, [c, button] { button->setOpacity(c->isLoading() ? 0.5 : 1.0); });
  return button;
}

// While a request runs the link gives way to a small progress indicator: the one place of this
// page whose structure changes.
QWidget* forgotPassword(SignInController* c) {
  return framework::reactiveRegion([c]() -> QWidget* {
    if (c->isLoading()) {
      auto* spinner = new Spinner(18);
      spinner->setObjectName(QStringLiteral("forgotPasswordBusy"));
      return spinner;
    }
    auto* link = new QPushButton(QStringLiteral("هل نسيت كلمة المرور؟"));
    link->setObjectName(QStringLiteral("forgotPasswordButton"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    bind(link, [link] {
      link->setStyleSheet(QStringLiteral("QPushButton { color: white; text-decoration: underline; "
                                         "border: none; background: transparent; font-size: %1px; }")
                              .arg(qRound(ScreenScaler::scaledFont(16))));
    });
    QObject::connect(link, &QPushButton::clicked, c, [c] {
      framework::spawn(c->sendOtpFromLoginPhone(), QStringLiteral("password by WhatsApp"));
    });
    return link;
  });
}

}  // namespace

SignInScreen::SignInScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("signInScreen"));
  auto* c = framework::Registry::find<SignInController>();

  auto* form = new QWidget;
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  bindSpacing(form, fields, 16);
  fields->addWidget(authTitle(keyed(QStringLiteral("log_in"))));
  fields->addWidget(telephoneField(c->phoneController, KeyboardType::Phone));
  fields->addWidget(passwordField(c));
  fields->addWidget(signInButton(c), 0, Qt::AlignHCenter);
  auto* card = new framework::Form(c->formKey, form);

  auto* below = new QWidget;
  auto* column = new QVBoxLayout(below);
  column->setContentsMargins(0, 0, 0, 0);
  bindSpacing(below, column, 10);
  column->addWidget(forgotPassword(c), 0, Qt::AlignHCenter);
  column->addWidget(authNote([] { return QStringLiteral("ليس لديك حساب؟انقر على تسجيل جديد"); }));
  const QColor faded(AppColors::darkTeal.red(), AppColors::darkTeal.green(),
                     AppColors::darkTeal.blue(), qRound(255 * 0.3));
  column->addWidget(authButton(QStringLiteral("signUpButton"), keyed(QStringLiteral("sign_up")),
                               0.5, faded,
                               [] { framework::Router::instance().open(Routes::signUpScreen); }),
                    0, Qt::AlignHCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(authPage(card, below));
}
