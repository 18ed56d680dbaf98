#include "connection_lost_dialog.h"

#include "core/errors/app_errors.h"
#include "core/utils/appstyles.h"
#include "core/widgets/button.h"
#include "core/widgets/decorated_box.h"
#include "core/widgets/lottie_view.h"

#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QLabel>
#include <QVBoxLayout>

using framework::ScreenScaler;

ConnectionLostDialog::ConnectionLostDialog(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("connectionLostDialog"));
  const double W = ::width();
  const double H = ::height();
  // Centred, 20 from the sides and 20 % of the height above and below.
  setFixedSize(qRound(W - 2 * ScreenScaler::scaledWidth(20)), qRound(H * 0.6));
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
  animation->setFixedSize(qRound(W * 0.5), qRound(H * 0.25));
  column->addWidget(animation, 0, Qt::AlignHCenter);

  auto* whoops = new QLabel(framework::tr(QStringLiteral("whoops")));
  whoops->setObjectName(QStringLiteral("whoopsText"));
  AppTextTheme::textStyle30().applyTo(whoops);
  whoops->setAlignment(Qt::AlignCenter);
  column->addWidget(whoops);
  column->addSpacing(qRound(ScreenScaler::scaledHeight(22)));

  auto* advice = new QLabel(AppErrors::checkNetwork());
  advice->setObjectName(QStringLiteral("checkNetworkText"));
  advice->setAlignment(Qt::AlignCenter);
  advice->setWordWrap(true);
  TextStyle adviceStyle{AppColors::darkTeal, QStringLiteral("GE_SS_Two"), 0, 700, 1.2, {}};
  QFont font = adviceStyle.font();
  font.setPixelSize(std::max(1, qRound(W * 0.04)));
  advice->setFont(font);
  QPalette palette = advice->palette();
  palette.setColor(QPalette::WindowText, AppColors::darkTeal);
  advice->setPalette(palette);
  column->addWidget(advice);
  column->addSpacing(qRound(ScreenScaler::scaledHeight(44)));

  Button::Options retry;
  retry.width = W * 0.4;
  retry.height = H * 0.05;
  retry.color = QColor::fromRgba(0xFF3E595D);
  retry.text = framework::tr(QStringLiteral("retry"));
  retry.textStyle = AppTextTheme::textStyle20();
  retry.radius = ScreenScaler::scaledRadius(10);
  retry.boxShadow = {{QColor::fromRgba(0xFF79959A), QPointF(5, 5), 2}};
  retry.onTap = std::move(onRetry);
  auto* button = new Button(retry);
  button->setObjectName(QStringLiteral("retryButton"));
  column->addWidget(button, 0, Qt::AlignHCenter);
}
