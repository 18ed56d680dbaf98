/*
 * Builds the sign-in page over a SignInController taken from the registry. The widgets hold no
 * state of their own: presses call the controller, and its isSecure and isLoading values come back
 * through bindings that restyle the field, the button and the link. The fields and the sign-in
 * button sit inside a form tied to the controller's formKey, while the forgotten-password link and
 * the way to sign-up lie below it.
 */
#include "sign_in_screen.h"

#include "../auth_style.h"
#include "../controllers/sign_in_controller.h"
#include "auth_layout.h"

#include "config/routes.h"
#include "core/utils/assets.h"
#include "core/widgets/background_view.h"
#include "core/widgets/main_text_field.h"

#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QLabel>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

MainTextField* passwordField(SignInController* c) {
  MainTextField::Options password;
  password.controller = c->passwordController;
  // A single read for the field's first state; the binding further down follows the later changes.
  password.obscureText = c->isSecure.peek();
  password.prefix =
      new framework::IconWidget(assetIcon(QStringLiteral("key"), Qt::black), auth_style::fieldIconSize);
  auto* eye = new framework::IconButton(QIcon(), auth_style::eyeButton);
  eye->setObjectName(QStringLiteral("eyeButton"));
  // The press changes only the controller's value; the icon and the field then follow through the
  // binding, so the two cannot disagree.
  QObject::connect(eye, &QAbstractButton::clicked, c, [c] { c->changeSecureText(); });
  password.suffixIcon = eye;
  password.fillColor = QColor(255, 255, 255, 230);
  auto* field = new MainTextField(password);
  field->setObjectName(QStringLiteral("passwordField"));
  field->lineEdit()->setObjectName(QStringLiteral("passwordEdit"));
  bind(field, [field] { field->setHintText(framework::tr(QStringLiteral("password"))); });
  // A filled eye while the password is hidden, an outlined one while it shows.
  bind(field, [c, field, eye] {
    // One reading drives the field, the icon and the accessible name. The name tells what a press
    // will do, not the present state: while the password is hidden it offers to show it.
    const bool secure = c->isSecure();
    field->setObscureText(secure);
    eye->setIcon(assetIcon(secure ? QStringLiteral("eye") : QStringLiteral("eye_outline"), Qt::black));
    eye->setAccessibleName(secure ? QStringLiteral("إظهار كلمة المرور")
                                  : QStringLiteral("إخفاء كلمة المرور"));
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
      auth_style::button);
  // Disabled during a request, so a second press cannot start another sign-in.
  bind(button, [c, button] { button->setEnabled(!c->isLoading()); });
  // With the controller as the context object the connection ends when the controller is
  // destroyed, so the captured pointer is not used after that.
  QObject::connect(button, &QAbstractButton::clicked, c,
                   [c] { framework::spawn(c->onLoginTap(), QStringLiteral("sign-in")); });
  return button;
}

// While a request runs the link gives way to a small progress indicator: the one place of this
// page whose structure changes.
QWidget* forgotPassword(SignInController* c) {
  // The function reads isLoading, so the region calls it again when that value changes. Each call
  // returns a new widget, and with the link gone a second request cannot be started from here.
  return framework::reactiveRegion([c]() -> QWidget* {
    if (c->isLoading()) {
      auto* spinner = new Spinner(18);
      spinner->setObjectName(QStringLiteral("forgotPasswordBusy"));
      return spinner;
    }
    auto* link = new Button(QStringLiteral("هل نسيت كلمة المرور؟"), auth_style::link);
    link->setObjectName(QStringLiteral("forgotPasswordButton"));
    QObject::connect(link, &QAbstractButton::clicked, c, [c] {
      framework::spawn(c->sendOtpFromLoginPhone(), QStringLiteral("password by WhatsApp"));
    });
    return link;
  });
}

}  // namespace

SignInScreen::SignInScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("signInScreen"));
  // The controller has to be registered before the page is made, since the builders below read its
  // members at once.
  auto* c = framework::Registry::find<SignInController>();

  auto* form = new QWidget;
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  bindSpacing(form, fields, 16);
  fields->addWidget(authTitle(keyed(QStringLiteral("log_in"))));
  fields->addWidget(telephoneField(c->phoneController));
  fields->addWidget(passwordField(c));
  fields->addWidget(signInButton(c), 0, Qt::AlignHCenter);
  auto* card = new framework::Form(c->formKey, form);

  auto* below = new QWidget;
  auto* column = new QVBoxLayout(below);
  column->setContentsMargins(0, 0, 0, 0);
  bindSpacing(below, column, 10);
  column->addWidget(forgotPassword(c), 0, Qt::AlignHCenter);
  column->addWidget(authNote([] { return QStringLiteral("ليس لديك حساب؟انقر على تسجيل جديد"); }));
  auto* signUp = authButton(QStringLiteral("signUpButton"), keyed(QStringLiteral("sign_up")),
                            auth_style::fadedButton);
  QObject::connect(signUp, &QAbstractButton::clicked, this,
                   [] { framework::Router::instance().open(Routes::signUpScreen); });
  column->addWidget(signUp, 0, Qt::AlignHCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(authPage(card, below));
}
