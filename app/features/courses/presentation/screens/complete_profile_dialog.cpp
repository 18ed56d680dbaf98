#include "complete_profile_dialog.h"

#include "config/routes.h"

#include "core/widgets/button.h"
#include "core/widgets/decorated_box.h"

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
  BoxDecoration card;
  card.fill = Qt::white;
  card.radius = 16;
  auto* box = new DecoratedBox(card);
  box->setObjectName(QStringLiteral("completeProfileDialog"));
  box->setLayoutDirection(Qt::RightToLeft);

  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(14);

  auto* title = new QLabel(QStringLiteral("أهلاً وسهلاً"));
  title->setObjectName(QStringLiteral("completeProfileTitle"));
  title->setAlignment(Qt::AlignCenter);
  AppTextTheme::textStyle20().withColor(AppColors::darkTeal).withWeight(800).applyTo(title);
  column->addWidget(title);

  auto* text = new QLabel(
      QStringLiteral("لاستكمال آخر خطوة قبل رحلة مليئة بالتفوّق، يرجى إدخال بيانات الطالب."));
  text->setObjectName(QStringLiteral("completeProfileText"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  AppTextTheme::textStyle16().withColor(AppColors::darkTeal).withWeight(600).applyTo(text);
  column->addWidget(text);

  Button::Options options;
  options.color = AppColors::teal;
  options.text = QStringLiteral("إدخال البيانات الآن");
  options.textStyle = AppTextTheme::textStyle16();
  options.onTap = [] {
    framework::closeDialog();
    framework::Router::instance().open(Routes::updateMyFile,
                                       QVariantMap{{QStringLiteral("force"), true}});
  };
  auto* button = new Button(options);
  button->setObjectName(QStringLiteral("completeProfileButton"));
  column->addWidget(button, 0, Qt::AlignHCenter);
  // Sizes follow the window while the prompt is up.
  framework::bind(box, [box, button] {
    box->setFixedWidth(qRound(ScreenScaler::scaledWidth(420)));
    button->setExtent(ScreenScaler::scaledWidth(300), ScreenScaler::scaledHeight(46),
                      ScreenScaler::scaledRadius(12));
  });
  return box;
}

}  // namespace

void showCompleteProfileDialog() {
  framework::DialogOptions options;
  options.dismissible = false;
  framework::spawn(framework::showDialog(buildDialog, options),
                   QStringLiteral("the complete-profile prompt"));
}
