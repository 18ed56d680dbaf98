/*
 * Builds a card with a greeting, a line of text and one button, and shows it as a dialog that
 * can't be dismissed from outside. showCompleteProfileDialog hands buildDialog over as a factory,
 * so the card is built when the overlay code calls it. The button's handler is the one way out
 * that this code offers.
 */
#include "complete_profile_dialog.h"

#include "../courses_style.h"

#include "config/routes.h"

#include <framework/card.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* buildDialog() {
  using framework::ScreenScaler;
  auto* box = new framework::Card(courses_style::promptCard);
  box->setObjectName(QStringLiteral("completeProfileDialog"));
  box->setLayoutDirection(Qt::RightToLeft);

  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(14);

  auto* title = new QLabel(QStringLiteral("أهلاً وسهلاً"));
  title->setObjectName(QStringLiteral("completeProfileTitle"));
  title->setAlignment(Qt::AlignCenter);
  framework::applyStyle(title, courses_style::promptTitle);
  column->addWidget(title);

  auto* text = new QLabel(
      QStringLiteral("لاستكمال آخر خطوة قبل رحلة مليئة بالتفوّق، يرجى إدخال بيانات الطالب."));
  text->setObjectName(QStringLiteral("completeProfileText"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  framework::applyStyle(text, courses_style::promptText);
  column->addWidget(text);

  auto* button = new Button(QStringLiteral("إدخال البيانات الآن"), courses_style::promptButton);
  button->setObjectName(QStringLiteral("completeProfileButton"));
  // The dialog closes before the route opens, so the profile page doesn't come up under a modal
  // prompt. The card is the context object, so the connection ends with it.
  QObject::connect(button, &QAbstractButton::clicked, box, [] {
    framework::closeDialog();
    framework::Router::instance().open(Routes::updateMyFile,
                                       QVariantMap{{QStringLiteral("force"), true}});
  });
  column->addWidget(button, 0, Qt::AlignHCenter);
  // The width follows the window while the prompt is up.
  framework::bind(box, [box] {
    box->setFixedWidth(qRound(ScreenScaler::scaledWidth(courses_style::promptWidth)));
  });
  return box;
}

}  // namespace

void showCompleteProfileDialog() {
  framework::DialogOptions options;
  // With dismissal off, the prompt stays until the button's handler calls closeDialog, so that
  // call must stay in place.
  options.dismissible = false;
  framework::spawn(framework::showDialog(buildDialog, options),
                   QStringLiteral("the complete-profile prompt"));
}
