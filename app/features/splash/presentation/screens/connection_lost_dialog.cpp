#include "connection_lost_dialog.h"

#include "core/errors/app_errors.h"
#include "core/utils/appstyles.h"
#include "core/widgets/button.h"
#include "core/widgets/decorated_box.h"
#include "core/widgets/lottie_view.h"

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
    setFixedSize(qRound(::width() - 2 * ScreenScaler::scaledWidth(20)), qRound(::height() * 0.6));
  });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  BoxDecoration card;
  card.fill = QColor(255, 255, 255, qRound(255 * 0.88));
  card.radius = 25;
  auto* box = new DecoratedBox(card);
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
  AppTextTheme::textStyle30().applyTo(whoops);
  whoops->setAlignment(Qt::AlignCenter);
  bind(whoops, [whoops] { whoops->setText(framework::tr(QStringLiteral("whoops"))); });
  column->addWidget(whoops);
  auto* firstGap = new QWidget;
  bind(firstGap, [firstGap] { firstGap->setFixedHeight(qRound(ScreenScaler::scaledHeight(22))); });
  column->addWidget(firstGap);

  auto* advice = new QLabel(AppErrors::checkNetwork());
  advice->setObjectName(QStringLiteral("checkNetworkText"));
  advice->setAlignment(Qt::AlignCenter);
  advice->setWordWrap(true);
  QPalette palette = advice->palette();
  palette.setColor(QPalette::WindowText, AppColors::darkTeal);
  advice->setPalette(palette);
  bind(advice, [advice] {
    TextStyle adviceStyle{AppColors::darkTeal, QStringLiteral("GE_SS_Two"), 0, 700, 1.2, {}};
    QFont font = adviceStyle.font();
    font.setPixelSize(std::max(1, qRound(::width() * 0.04)));
    advice->setFont(font);
  });
  column->addWidget(advice);
  auto* secondGap = new QWidget;
  bind(secondGap,
       [secondGap] { secondGap->setFixedHeight(qRound(ScreenScaler::scaledHeight(44))); });
  column->addWidget(secondGap);

  Button::Options retry;
  retry.color = QColor::fromRgba(0xFF3E595D);
  retry.textStyle = AppTextTheme::textStyle20();
  retry.boxShadow = {{QColor::fromRgba(0xFF79959A), QPointF(5, 5), 2}};
  retry.onTap = std::move(onRetry);
  auto* button = new Button(retry);
  button->setObjectName(QStringLiteral("retryButton"));
  bind(button, [button] {
    button->setExtent(::width() * 0.4, ::height() * 0.05, ScreenScaler::scaledRadius(10));
    button->setText(framework::tr(QStringLiteral("retry")));
  });
  column->addWidget(button, 0, Qt::AlignHCenter);
}
