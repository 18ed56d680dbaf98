/*
 * Builds the policy alert as a card with a title, a message and two flat buttons, and shows it
 * through the framework's overlays. Each text sits in its own binding, so a language change
 * rewrites the labels in place. Both buttons close the dialog and neither passes an answer back:
 * the agreement itself is still given with the checkbox on the sign-up page.
 */
#include "policy_dialog.h"

#include "../auth_style.h"

#include "privacy_policy_screen.h"

#include "core/utils/is_arabic.h"
#include "core/widgets/dialog_card.h"

#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PolicyDialog::PolicyDialog(QWidget* parent) : QWidget(parent) {
  using framework::bind;
  
  setObjectName(QStringLiteral("policyDialog"));
  bind(this, [this] { setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });
  auto* column = cardColumn(this, auth_style::policyDialog, 380, QMargins(24, 20, 24, 12));
  auto* title = new QLabel;
  title->setObjectName(QStringLiteral("policyDialogTitle"));
  QFont font = title->font();
  font.setPixelSize(20);
  font.setBold(true);
  title->setFont(font);
  bind(title, [title] { title->setText(framework::tr(QStringLiteral("alert"))); });
  column->addWidget(title);
  auto* content = new QLabel;
  content->setObjectName(QStringLiteral("policyDialogContent"));
  content->setWordWrap(true);
  bind(content, [content] { content->setText(framework::tr(QStringLiteral("agree_privacy_first"))); });
  column->addWidget(content);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton;
  ok->setObjectName(QStringLiteral("policyDialogOk"));
  ok->setFlat(true);
  bind(ok, [ok] { ok->setText(framework::tr(QStringLiteral("ok"))); });
  auto* view = new QPushButton;
  view->setObjectName(QStringLiteral("policyDialogView"));
  view->setFlat(true);
  bind(view, [view] { view->setText(framework::tr(QStringLiteral("view_policy"))); });
  connect(ok, &QPushButton::clicked, [] { framework::closeDialog(); });
  connect(view, &QPushButton::clicked, [] {
    // Closed before the page is pushed, so the alert is not left open over the policy.
    framework::closeDialog();
    openPrivacyPolicyPage();
  });
  buttons->addWidget(ok);
  buttons->addWidget(view);
  column->addLayout(buttons);
}

void showpolicydialog() {
  // The task is handed to spawn, so the caller goes on without waiting for the dialog to close.
  framework::spawn(framework::showDialog([] { return new PolicyDialog; }),
                   QStringLiteral("the policy dialog"));
}
