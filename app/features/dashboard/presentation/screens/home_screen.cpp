#include "home_screen.h"

#include "../controllers/home_controller.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"

#include "features/courses/presentation/widgets/transparent_scroll.h"

#include <framework/buttons.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

using framework::ScreenScaler;

namespace {

// One tile: a rounded card with a drop shadow and an inner shadow, light blue while held down and
// white at 80% otherwise (the colour change takes 200 ms), its label centred in at most two lines.
// A click (or Space, or Enter) opens its section; holding it down marks it pressed until the
// press ends, and then opens nothing.
class HomeTile : public framework::AbstractButton {
 public:
  HomeTile(HomeController* controller, int index) : controller_(controller), index_(index) {
    setObjectName(QStringLiteral("homeTile%1").arg(index));
    if (index_ < controller_->sections.size()) setText(controller_->sections[index_]);
    QObject::connect(this, &QAbstractButton::pressed, this, [this] {
      longPress_ = false;
      hold_.start();
    });
    QObject::connect(this, &QAbstractButton::released, this, [this] {
      hold_.stop();
      if (longPress_) controller_->setPressed(index_, false);
    });
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
      if (!longPress_) controller_->openSection(index_);
    });
    hold_.setSingleShot(true);
    hold_.setInterval(500);
    QObject::connect(&hold_, &QTimer::timeout, this, [this] {
      longPress_ = true;
      controller_->setPressed(index_, true);
    });
    fill_ = restingFill();
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(200);
    QObject::connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      fill_ = value.value<QColor>();
      update();
    });
    framework::bind(this, [this] {
      const QList<bool> pressed = controller_->isPressed();
      const QColor target = index_ < pressed.size() && pressed[index_] ? pressedFill() : restingFill();
      fade_->stop();
      fade_->setStartValue(fill_);
      fade_->setEndValue(target);
      fade_->start();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ScreenScaler::scaledRadius(20);
    const QRectF card = QRectF(rect()).adjusted(6, 4, -6, -10);
    // Drop shadow: a few widening translucent rounded rectangles under the card.
    for (int i = 4; i >= 1; --i) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0, 0, 0, 10));
      painter.drawRoundedRect(card.translated(0, 3).adjusted(-i, -i + 2, i, i), radius + i,
                              radius + i);
    }
    painter.setBrush(fill_);
    painter.drawRoundedRect(card, radius, radius);
    // Inner shadow along the top edge.
    QLinearGradient inner(card.topLeft(), card.topLeft() + QPointF(0, 14));
    inner.setColorAt(0, QColor(0, 0, 0, 28));
    inner.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setBrush(inner);
    painter.drawRoundedRect(card, radius, radius);
    paintFocusRing(painter, card, radius);

    const QString label = text();
    painter.setFont(AppTextTheme::textStyle30.font());
    painter.setPen(Qt::black);
    painter.drawText(card.adjusted(12, 8, -12, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     elidedToTwoLines(label, card.width() - 24));
  }

 private:
  static QColor restingFill() { return QColor(255, 255, 255, 204); }
  static QColor pressedFill() { return QColor(0xBB, 0xDE, 0xFB); }

  QString elidedToTwoLines(const QString& text, double width) const {
    const QFontMetrics metrics(AppTextTheme::textStyle30.font());
    if (metrics.horizontalAdvance(text) <= 2 * width) return text;
    return metrics.elidedText(text, Qt::ElideRight, qRound(2 * width));
  }

  HomeController* controller_;
  int index_;
  QTimer hold_;
  bool longPress_ = false;
  QColor fill_;
  QVariantAnimation* fade_;
};

}  // namespace

HomeScreen::HomeScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("homeScreen"));
  setLayoutDirection(Qt::RightToLeft);
  auto* controller = framework::Registry::find<HomeController>();

  // The slogan and the logo fade together; each change of the controller's opacity takes 2 s.
  auto* top = new QWidget;
  top->setObjectName(QStringLiteral("homeSlogan"));
  auto* topColumn = new QVBoxLayout(top);
  topColumn->setContentsMargins(0, 0, 0, 0);
  auto* slogan = new QLabel;
  slogan->setObjectName(QStringLiteral("homeSloganText"));
  slogan->setAlignment(Qt::AlignCenter);
  framework::applyStyle(slogan, AppTextTheme::textStyle36);
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("homeLogo"));
  logo->setAlignment(Qt::AlignCenter);
  topColumn->addWidget(slogan);
  topColumn->addWidget(logo);
  auto* fade = new QGraphicsOpacityEffect(top);
  fade->setOpacity(controller->opacity.peek());
  top->setGraphicsEffect(fade);
  auto* fadeAnimation = new QPropertyAnimation(fade, "opacity", top);
  fadeAnimation->setDuration(2000);
  framework::bind(top, [controller, fade, fadeAnimation] {
    const double target = controller->opacity();
    fadeAnimation->stop();
    fadeAnimation->setStartValue(fade->opacity());
    fadeAnimation->setEndValue(target);
    fadeAnimation->start();
  });

  auto* grid = new QWidget;
  auto* tiles = new QGridLayout(grid);
  tiles->setContentsMargins(0, 0, 0, 0);
  QList<QWidget*> cards;
  for (int i = 0; i < controller->sections.size(); ++i) {
    cards << new HomeTile(controller, i);
    tiles->addWidget(cards.last(), i / 2, i % 2);
  }

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addWidget(top);
  column->addWidget(grid, 0, Qt::AlignHCenter);
  column->addStretch(1);

  framework::bind(this, [=] {
    slogan->setText(framework::tr(QStringLiteral("we_shape_excellence")));
    slogan->setFont(AppTextTheme::textStyle36.font());
    const int side = qRound(ScreenScaler::scaledRadius(170));
    logo->setPixmap(assetImage(QStringLiteral("assets/images/png/play_logo.png"))
                        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const int gap = qRound(ScreenScaler::scaledWidth(24));
    tiles->setSpacing(gap);
    const int gridWidth = qRound(ScreenScaler::scaledWidth(560));
    grid->setFixedWidth(gridWidth);
    // Two columns of tiles 1.43 times as wide as they are high.
    const int tileWidth = (gridWidth - gap) / 2;
    for (QWidget* card : cards) card->setFixedSize(tileWidth, qRound(tileWidth / 1.43));
    column->setContentsMargins(gap, qRound(ScreenScaler::scaledHeight(24)), gap, gap);
    column->setSpacing(qRound(ScreenScaler::scaledHeight(20)));
  });

  auto* scroll = transparentScroll(content, QStringLiteral("homeScroll"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}
