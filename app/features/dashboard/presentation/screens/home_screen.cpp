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
#include <framework/while_shown.h>

#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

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


// The slogan over the logo, faded as a whole. What it shows is drawn once into a picture for its
// size and text (the slogan's shadow blurred once, not at every frame of the fade); each frame of
// the fade only draws that picture at the fade's opacity.
class SloganView : public QWidget {
 public:
  SloganView() { setObjectName(QStringLiteral("homeSlogan")); }

  void setContent(const QString& text, const QPixmap& logo, int gap) {
    text_ = text;
    logo_ = logo;
    gap_ = gap;
    picture_ = QPixmap();
    updateGeometry();
    update();
  }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity) {
    if (qFuzzyCompare(opacity_ + 1, opacity + 1)) return;
    opacity_ = opacity;
    update();
  }
  QSize sizeHint() const override {
    const QSize text = textPicture().size() / textPicture().devicePixelRatio();
    const QSize logo = logo_.size() / std::max(1.0, logo_.devicePixelRatio());
    return {std::max(text.width(), logo.width()), text.height() + gap_ + logo.height()};
  }
 protected:
  void paintEvent(QPaintEvent*) override {
    if (opacity_ <= 0) return;
    const qreal ratio = devicePixelRatioF();
    if (picture_.isNull() || picture_.size() != size() * ratio) {
      picture_ = QPixmap(size() * ratio);
      picture_.setDevicePixelRatio(ratio);
      picture_.fill(Qt::transparent);
      QPainter painter(&picture_);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      const QImage text = textPicture();
      const QSizeF textSize = QSizeF(text.size()) / text.devicePixelRatio();
      const QSizeF logoSize = QSizeF(logo_.size()) / std::max(1.0, logo_.devicePixelRatio());
      const double top = (height() - (textSize.height() + gap_ + logoSize.height())) / 2;
      painter.drawImage(QPointF((width() - textSize.width()) / 2, top), text);
      painter.drawPixmap(QPointF((width() - logoSize.width()) / 2, top + textSize.height() + gap_),
                         logo_);
      setProperty("picturesMade", ++picturesMade_);
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(0, 0, picture_);
  }

 private:
  // The slogan in its style with its drop shadow, blurred once.
  QImage textPicture() const {
    if (!textImage_.isNull() && textFor_ == std::make_tuple(text_, ScreenScaler::size().peek()))
      return textImage_;
    const framework::LabelStyle& style = AppTextTheme::textStyle36;
    const QFont font = style.font();
    const framework::Shadow shadow = style.shadow.value_or(framework::Shadow{});
    const QPointF offset(ScreenScaler::scaledWidth(shadow.offset.x()),
                         ScreenScaler::scaledHeight(shadow.offset.y()));
    const double blur = ScreenScaler::scaledRadius(shadow.blur) * 2;
    const int margin = qCeil(blur + std::max(std::abs(offset.x()), std::abs(offset.y()))) + 1;
    const QFontMetricsF metrics(font);
    const QSizeF textSize(std::ceil(metrics.horizontalAdvance(text_)), std::ceil(metrics.height()));
    const qreal ratio = devicePixelRatioF();
    QImage image(((textSize + QSizeF(2 * margin, 2 * margin)) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // The scene draws the text with the same drop shadow a label of this style has.
    QGraphicsScene scene;
    auto* item = new QGraphicsSimpleTextItem(text_);
    item->setFont(font);
    item->setBrush(style.color);
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setColor(shadow.color);
    effect->setOffset(offset);
    effect->setBlurRadius(blur);
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF source(-margin, -margin, textSize.width() + 2 * margin, textSize.height() + 2 * margin);
    scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    painter.end();
    textImage_ = image;
    textFor_ = std::make_tuple(text_, ScreenScaler::size().peek());
    return textImage_;
  }

  QString text_;
  QPixmap logo_;
  int gap_ = 0;
  double opacity_ = 0;
  QPixmap picture_;
  mutable QImage textImage_;
  mutable std::tuple<QString, QSizeF> textFor_;
  int picturesMade_ = 0;  // also its property "picturesMade": the fade does not draw it again
};

}  // namespace

HomeScreen::HomeScreen(HomeController* controller, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("homeScreen"));
  setLayoutDirection(Qt::RightToLeft);
  if (!controller) controller = framework::Registry::find<HomeController>();

  // The slogan and the logo fade together; each change of the controller's opacity takes 2 s.
  auto* top = new SloganView;
  top->setOpacity(controller->opacity.peek());
  auto* fadeAnimation = new QVariantAnimation(top);
  fadeAnimation->setDuration(2000);
  QObject::connect(fadeAnimation, &QVariantAnimation::valueChanged, top,
                   [top](const QVariant& value) { top->setOpacity(value.toDouble()); });
  framework::bind(top, [controller, top, fadeAnimation] {
    const double target = controller->opacity();
    fadeAnimation->stop();
    fadeAnimation->setStartValue(top->opacity());
    fadeAnimation->setEndValue(target);
    if (top->opacity() != target) fadeAnimation->start();
  });
  // Nothing of the tab runs while it is not seen: the fade's timer stops and a fade under way
  // waits where it is.
  framework::whileShown(this, [controller, fadeAnimation](bool seen) {
    controller->setSeen(seen);
    if (seen && fadeAnimation->state() == QAbstractAnimation::Paused) fadeAnimation->resume();
    if (!seen && fadeAnimation->state() == QAbstractAnimation::Running) fadeAnimation->pause();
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
    const int side = qRound(ScreenScaler::scaledRadius(170));
    top->setContent(framework::tr(QStringLiteral("we_shape_excellence")),
                    assetImage(QStringLiteral("assets/images/png/play_logo.png"))
                        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                    qRound(ScreenScaler::scaledHeight(6)));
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
