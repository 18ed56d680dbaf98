#include "sign_up_screen.h"

#include "../controllers/sign_up_controller.h"
#include "auth_layout.h"
#include "privacypolicyscreen.h"

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"
#include "core/widgets/country_code_picker.h"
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

using framework::ScreenScaler;

namespace {

QWidget* phoneField(SignUpController* c) {
  auto* field = telephoneField(c->phoneController, KeyboardType::Number);
  field->setFixedWidth(qRound(ScreenScaler::width() * 0.7));
  return field;
}

QWidget* agreementRow(SignUpController* c) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  line->addStretch(1);
  auto* box = new QCheckBox;
  box->setObjectName(QStringLiteral("agreeCheckBox"));
  box->setCursor(Qt::PointingHandCursor);
  framework::bind(box, [c, box] { box->setChecked(c->isAgreed()); });
  QObject::connect(box, &QCheckBox::toggled, c, [c](bool on) { c->isAgreed.set(on); });
  line->addWidget(box);
  auto* agree = new QLabel(framework::tr(QStringLiteral("agree_to")));
  AppTextTheme::textStyle16().applyTo(agree);
  line->addWidget(agree);
  auto* link = new QLabel(QStringLiteral("<a href=\"policy\" style=\"color:white;\">%1</a>")
                              .arg(framework::tr(QStringLiteral("policy_privacy")).toHtmlEscaped()));
  link->setObjectName(QStringLiteral("policyLink"));
  AppTextTheme::textStyle16().applyTo(link);
  link->setCursor(Qt::PointingHandCursor);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  QObject::connect(link, &QLabel::linkActivated, [] { openPrivacyPolicyPage(); });
  line->addWidget(link);
  line->addStretch(1);
  return row;
}

QWidget* sendButton(SignUpController* c) {
  return framework::reactiveRegion([c]() -> QWidget* {
    const bool agreed = c->isAgreed();
    const bool loading = c->isLoading();
    return authButton(
        QStringLiteral("sendButton"),
        loading ? QStringLiteral("جاري الإرسال...")
                : framework::tr(QStringLiteral("send_the_code_via_whats_app")),
        0.7, AppColors::darkTeal,
        [c] {
          if (!c->isAgreed.peek()) {
            showpolicydialog();
          } else if (!c->isLoading.peek()) {
            framework::spawn(c->onSendTap(), QStringLiteral("sign-up"));
          }
        },
        !agreed || loading ? 0.4 : 1.0);
  });
}

}  // namespace

SignUpScreen::SignUpScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("signUpScreen"));
  auto* c = framework::Registry::find<SignUpController>();

  auto* form = new QWidget;
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(qRound(ScreenScaler::scaledHeight(16)));
  fields->addWidget(authTitle(framework::tr(QStringLiteral("sign_up"))));
  fields->addWidget(phoneField(c), 0, Qt::AlignHCenter);
  fields->addWidget(agreementRow(c));
  fields->addWidget(sendButton(c), 0, Qt::AlignHCenter);
  auto* card = new framework::Form(c->formKey, form);

  auto* below = new QWidget;
  auto* column = new QVBoxLayout(below);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(ScreenScaler::scaledHeight(10)));
  column->addWidget(authNote(framework::tr(QStringLiteral("do_you_have_an_account"))));
  column->addWidget(authButton(QStringLiteral("signInButton"),
                               framework::tr(QStringLiteral("log_in")), 0.5, AppColors::darkTeal,
                               [] {
                                 framework::Router::instance().open(
                                     QStringLiteral("/signInScreen"));
                               }),
                    0, Qt::AlignHCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(authPage(card, below));
}
