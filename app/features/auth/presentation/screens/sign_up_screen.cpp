/*
 * Builds the sign-up page over a SignUpController taken from the registry. The agreement is held
 * in the controller's isAgreed: the checkbox writes it, and the send button reads it both for its
 * look and to decide what a press does. A press without the agreement opens the policy dialog, and
 * one with it starts the controller's request. The policy can also be opened from the link beside
 * the checkbox.
 */
#include "sign_up_screen.h"

#include "../auth_style.h"
#include "../controllers/sign_up_controller.h"
#include "auth_layout.h"
#include "policy_dialog.h"
#include "privacy_policy_screen.h"

#include "config/routes.h"
#include "core/utils/is_arabic.h"
#include "core/widgets/main_text_field.h"

#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

QWidget* phoneField(SignUpController* c) {
  auto* field = telephoneField(c->phoneController);
  // The field takes 70% of the screen width and follows its changes: a width of 1000 gives 700.
  bind(field, [field] { field->setFixedWidth(qRound(ScreenScaler::width() * 0.7)); });
  return field;
}

// The checkbox, "أوافق على" and the policy link, in the reading order of the language.
QWidget* agreementRow(SignUpController* c) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("agreementRow"));
  bind(row, [row] { row->setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  line->addStretch(1);
  auto* box = new QCheckBox;
  box->setObjectName(QStringLiteral("agreeCheckBox"));
  box->setCursor(Qt::PointingHandCursor);
  // Together with the connection below this ties the box and isAgreed both ways without a loop. A
  // click sends toggled(true), which sets isAgreed; the binding then calls setChecked(true) on a
  // box already checked, and Qt emits no further signal.
  bind(box, [c, box] { box->setChecked(c->isAgreed()); });
  QObject::connect(box, &QCheckBox::toggled, c, [c](bool on) { c->isAgreed.set(on); });
  line->addWidget(box);
  auto* agree = new QLabel;
  agree->setObjectName(QStringLiteral("agreeText"));
  framework::applyStyle(agree, auth_style::note);
  bind(agree, [agree] { agree->setText(framework::tr(QStringLiteral("agree_to"))); });
  line->addWidget(agree);
  auto* link = new Button(QString(), auth_style::boldLink);
  link->setObjectName(QStringLiteral("policyLink"));
  bind(link, [link] { link->setText(framework::tr(QStringLiteral("policy_privacy"))); });
  QObject::connect(link, &QAbstractButton::clicked, [] { openPrivacyPolicyPage(); });
  line->addWidget(link);
  // This stretch and the one at the start of the row keep the three parts centred in either
  // direction.
  line->addStretch(1);
  return row;
}

Button* sendButton(SignUpController* c) {
  auto* button = authButton(
      QStringLiteral("sendButton"),
      [c] {
        return c->isLoading() ? QStringLiteral("جاري الإرسال...")
                              : framework::tr(QStringLiteral("send_the_code_via_whats_app"));
      },
      auth_style::wideButton);
  // Until the policy is accepted the button stays faded and a press asks for the acceptance.
  bind(button, [c, button] {
    // Only the style depends on the agreement. The button stays enabled without it, because a
    // disabled button would send no click and the policy dialog could not appear.
    button->setButtonStyle(c->isAgreed() ? auth_style::wideButton : auth_style::waitingButton);
    button->setEnabled(!c->isLoading());
  });
  QObject::connect(button, &QAbstractButton::clicked, c, [c] {
    // Read at the moment of the press, so an agreement withdrawn after being given brings the
    // dialog back.
    if (!c->isAgreed.peek()) {
      showpolicydialog();
    } else {
      framework::spawn(c->onSendTap(), QStringLiteral("sign-up"));
    }
  });
  return button;
}

}  // namespace

SignUpScreen::SignUpScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("signUpScreen"));
  // Must already be registered when the page is made: the phone field, the agreement row and the
  // send button all work on it.
  auto* c = framework::Registry::find<SignUpController>();

  auto* form = new QWidget;
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  bindSpacing(form, fields, 16);
  fields->addWidget(authTitle(keyed(QStringLiteral("sign_up"))));
  fields->addWidget(phoneField(c), 0, Qt::AlignHCenter);
  fields->addWidget(agreementRow(c));
  fields->addWidget(sendButton(c), 0, Qt::AlignHCenter);
  auto* card = new framework::Form(c->formKey, form);

  auto* below = new QWidget;
  auto* column = new QVBoxLayout(below);
  column->setContentsMargins(0, 0, 0, 0);
  bindSpacing(below, column, 10);
  column->addWidget(authNote(keyed(QStringLiteral("do_you_have_an_account"))));
  auto* signIn = authButton(QStringLiteral("signInButton"), keyed(QStringLiteral("log_in")),
                            auth_style::button);
  QObject::connect(signIn, &QAbstractButton::clicked, this,
                   [] { framework::Router::instance().open(Routes::signInScreen); });
  column->addWidget(signIn, 0, Qt::AlignHCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(authPage(card, below));
}
