#include "auth_layout.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"
#include "../controllers/sign_in_controller.h"
#include "core/widgets/background_view.h"
#include "core/widgets/button.h"
#include "core/widgets/country_code_picker.h"
#include "core/widgets/decorated_box.h"

#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using framework::ScreenScaler;

QWidget* authPage(QWidget* cardContent, QWidget* belowCard) {
  auto* page = new BackgroundView;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("formScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                       "{ background: transparent; }"));
  pageLayout->addWidget(scroll);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, qRound(ScreenScaler::scaledHeight(24)), 0, qRound(ScreenScaler::scaledHeight(24)));
  column->setSpacing(qRound(ScreenScaler::scaledHeight(14)));
  column->setAlignment(Qt::AlignHCenter);

  // The logo, aspect ratio 2.5.
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("logo"));
  const int logoWidth = qRound(ScreenScaler::scaledWidth(360));
  const QSize logoSize(logoWidth, qRound(logoWidth / 2.5));
  logo->setFixedSize(logoSize);
  logo->setPixmap(assetImage(QStringLiteral("assets/images/png/tamrel.png"))
                      .scaled(logoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  logo->setAlignment(Qt::AlignCenter);
  column->addWidget(logo, 0, Qt::AlignHCenter);

  BoxDecoration translucent;
  translucent.fill = QColor(255, 255, 255, 38);
  translucent.borderColor = QColor(255, 255, 255, 56);
  translucent.borderWidth = 1.2;
  translucent.radius = 20;
  auto* card = new DecoratedBox(translucent);
  card->setObjectName(QStringLiteral("formCard"));
  card->setFixedWidth(qRound(ScreenScaler::width() * 0.85));
  auto* cardLayout = new QVBoxLayout(card);
  const int inset = qRound(ScreenScaler::scaledWidth(32));
  cardLayout->setContentsMargins(inset, qRound(ScreenScaler::scaledHeight(24)), inset, qRound(ScreenScaler::scaledHeight(28)));
  cardLayout->addWidget(cardContent);
  column->addWidget(card, 0, Qt::AlignHCenter);
  column->addWidget(belowCard, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll->setWidget(content);
  return page;
}

QLabel* authTitle(const QString& text) {
  auto* title = new QLabel(text);
  title->setObjectName(QStringLiteral("title"));
  title->setAlignment(Qt::AlignCenter);
  AppTextTheme::textStyle32().applyTo(title);
  return title;
}

QLabel* authNote(const QString& text) {
  auto* note = new QLabel(text);
  note->setAlignment(Qt::AlignCenter);
  AppTextTheme::textStyle16().applyTo(note);
  return note;
}

MainTextField* telephoneField(framework::TextFieldModel* controller, KeyboardType keyboard) {
  MainTextField::Options phone;
  phone.controller = controller;
  phone.hintText = framework::tr(QStringLiteral("phone_number"));
  phone.keyboardType = keyboard;
  phone.validator = [](const QString& text) { return SignInController::phoneValidator(text); };
  phone.prefix = new CallCountryCodeIcon;
  phone.inputFormatters = {InputFormatter::digits(), InputFormatter::lengthLimit(10)};
  phone.fillColor = QColor(255, 255, 255, 230);
  phone.autovalidateMode = AutovalidateMode::OnUserInteraction;
  auto* field = new MainTextField(phone);
  field->setObjectName(QStringLiteral("phoneField"));
  return field;
}

Button* authButton(const QString& objectName, const QString& text, double widthFraction,
                   const QColor& color, std::function<void()> onTap, double opacity) {
  Button::Options options;
  options.width = ScreenScaler::width() * widthFraction;
  options.height = ScreenScaler::height() * 0.06;
  options.color = color;
  options.text = text;
  options.radius = ScreenScaler::scaledRadius(10);
  options.onTap = std::move(onTap);
  auto* button = new Button(options);
  button->setObjectName(objectName);
  if (opacity < 1.0) {
    auto* dim = new QGraphicsOpacityEffect(button);
    dim->setOpacity(opacity);
    button->setGraphicsEffect(dim);
  }
  return button;
}
