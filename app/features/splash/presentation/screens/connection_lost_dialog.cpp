/*
 * Lays out the connection-lost card as one centred column of animation, headline, advice and retry
 * button, with empty widgets as gaps. Sizes that depend on the window are set in bind callbacks so
 * that they can be applied again. The dialog neither checks the network nor closes itself: both
 * are left to the callback it is given.
 */
#include "connection_lost_dialog.h"

#include "../splash_style.h"

#include "core/errors/app_errors.h"
#include "core/widgets/lottie_view.h"

#include <framework/card.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QLabel>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

ConnectionLostDialog::ConnectionLostDialog(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("connectionLostDialog"));
  // Centred, 20 from the sides and 20 % of the height above and below.
  bind(this, [this] {
    // The leading `::` matters: inside a member, plain width() and height() would be the dialog's
    // own size, not the global functions. With a global size of 1280 x 720 and an unscaled inset
    // the result is 1240 x 432.
    setFixedSize(qRound(::width() - 2 * ScreenScaler::scaledWidth(20)), qRound(::height() * 0.6));
  });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new framework::Card(splash_style::dialogCard);
  outer->addWidget(box);

  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(0);
  auto* animation = new LottieView(QStringLiteral("assets/images/json/no_internet_connection.json"));
  animation->setObjectName(QStringLiteral("noInternetAnimation"));
  bind(animation, [animation] {
    animation->setFixedSize(qRound(::width() * 0.5), qRound(::height() * 0.25));
  });
  column->addWidget(animation, 0, Qt::AlignHCenter);

  auto* whoops = new QLabel;
  whoops->setObjectName(QStringLiteral("whoopsText"));
  framework::applyStyle(whoops, splash_style::whoops);
  whoops->setAlignment(Qt::AlignCenter);
  bind(whoops, [whoops] { whoops->setText(framework::tr(QStringLiteral("whoops"))); });
  column->addWidget(whoops);
  // With the layout's spacing at 0, a widget serves as the gap because its height can be set again
  // when the scale changes.
  auto* firstGap = new QWidget;
  bind(firstGap, [firstGap] { firstGap->setFixedHeight(qRound(ScreenScaler::scaledHeight(22))); });
  column->addWidget(firstGap);

  auto* advice = new QLabel(AppErrors::checkNetwork());
  advice->setObjectName(QStringLiteral("checkNetworkText"));
  advice->setAlignment(Qt::AlignCenter);
  advice->setWordWrap(true);
  framework::applyStyle(advice, splash_style::advice);
  column->addWidget(advice);
  auto* secondGap = new QWidget;
  bind(secondGap,
       [secondGap] { secondGap->setFixedHeight(qRound(ScreenScaler::scaledHeight(44))); });
  column->addWidget(secondGap);

  // Created without text; the bind callback below fills in the translation.
  auto* button = new Button(QString(), splash_style::retryButton);
  button->setObjectName(QStringLiteral("retryButton"));
  bind(button, [button] { button->setText(framework::tr(QStringLiteral("retry"))); });
  // The callback must not be empty, as calling an empty std::function throws. With the dialog as
  // context it is no longer called once the dialog is destroyed.
  connect(button, &QAbstractButton::clicked, this, std::move(onRetry));
  column->addWidget(button, 0, Qt::AlignHCenter);
}
