/*
 * Builds a fixed bar with a back button and a title over a scrolling column of question tiles, one
 * per item the controller holds when the page is made. A click changes nothing in the tile itself:
 * it asks the controller to toggle the tile's index. The tile's binding on the open indexes then
 * swaps the sign and starts the animation, whose values pass through applyOpening to the answer's
 * height, visibility and opacity.
 */
#include "faq_screen.h"

#include "../controllers/faq_controller.h"
#include "../courses_style.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"
#include "core/widgets/background_view.h"
#include "core/widgets/text_widgets.h"

#include "features/courses/presentation/widgets/transparent_scroll.h"

#include <framework/buttons.h>
#include <framework/icons.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

using framework::ScreenScaler;

namespace {

// The page's back button: a small translucent white circle with a white ring, a light shadow
// and a back arrow.
class TinyBackButton : public framework::CircleButton {
 public:
  TinyBackButton()
      : framework::CircleButton(
            assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored),
            courses_style::faqBackButton) {
    setObjectName(QStringLiteral("faqBack"));
    setAccessibleName(QStringLiteral("رجوع"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 40));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    connect(this, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  }
};

// One question: a translucent card whose answer opens and closes (fading while the card grows or
// shrinks, 220 ms) when it is clicked.
class FaqTile : public framework::CardButton {
 public:
  // `index` is the item's position in the controller's list and the key under which the controller
  // keeps it open, so the two must stay in step.
  FaqTile(FaqController* controller, int index, const FaqItem& item)
      : framework::CardButton(courses_style::faqTile), controller_(controller), index_(index) {
    setObjectName(QStringLiteral("faqTile%1").arg(index));
    setAccessibleName(item.question);
    connect(this, &QAbstractButton::clicked, this, [this] { controller_->toggle(index_); });
    auto* column = new QVBoxLayout(this);
    column_ = column;
    auto* header = new QHBoxLayout;
    sign_ = new framework::IconWidget(QIcon(), courses_style::faqSignSize);
    sign_->setObjectName(QStringLiteral("faqSign"));
    header->addWidget(sign_, 0, Qt::AlignTop);
    auto* question = new TextWidget({item.question, courses_style::faqQuestion,
                                     Qt::AlignRight | Qt::AlignVCenter, 2, {}});
    question->setObjectName(QStringLiteral("faqQuestion"));
    header->addWidget(question, 1);
    column->addLayout(header);

    answer_ = new QLabel(item.answer);
    answer_->setObjectName(QStringLiteral("faqAnswer"));
    answer_->setWordWrap(true);
    // Without this QLabel guesses the format, and an answer that looks like HTML would be rendered
    // as markup.
    answer_->setTextFormat(Qt::PlainText);
    framework::applyStyle(answer_, courses_style::faqAnswer);
    opacity_ = new QGraphicsOpacityEffect(answer_);
    answer_->setGraphicsEffect(opacity_);
    column->addWidget(answer_);

    animation_ = new QVariantAnimation(this);
    animation_->setDuration(220);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyOpening(value.toDouble()); });

    // applyOpening subtracts these margins from the tile's width, so they are set before the
    // binding below first calls it.
    framework::bind(this, [this, column, header] {
      const int pad = qRound(ScreenScaler::scaledWidth(14));
      column->setContentsMargins(pad, qRound(ScreenScaler::scaledHeight(12)), pad,
                                 qRound(ScreenScaler::scaledHeight(12)));
      column->setSpacing(0);
      header->setSpacing(qRound(ScreenScaler::scaledWidth(10)));
      const int icon = qRound(ScreenScaler::scaledRadius(courses_style::faqSignSize));
      // The answer starts under the question, past the sign.
      answer_->setContentsMargins(icon + header->spacing(), qRound(ScreenScaler::scaledHeight(8)),
                                  0, 0);
    });
    // A change made by another tile can run this as well; for a tile at rest, start and end are
    // then equal and its answer stays as it is.
    framework::bind(this, [this] {
      const bool open = controller_->expandedIndexes().contains(index_);
      sign_->setIcon(assetIcon(open ? QStringLiteral("minus") : QStringLiteral("plus"),
                               AppColors::teal));
      const double target = open ? 1.0 : 0.0;
      // The first run puts the tile straight into its state, so a question that is already open
      // does not unfold when the page appears.
      if (!started_) {
        started_ = true;
        applyOpening(target);
        return;
      }
      // Starting from the opening reached so far keeps a quick second click smooth: closed again
      // at 0.4, the answer runs from 0.4 to 0 and does not jump to 1 first.
      animation_->stop();
      animation_->setStartValue(opening_);
      animation_->setEndValue(target);
      animation_->start();
    });
  }

 protected:
  // A new width wraps the answer differently, so its height limit is worked out again for the
  // current opening.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    applyOpening(opening_);
  }

 private:
  // 0: closed, 1: open; the answer's height and opacity follow. The whole answer's height is
  // that of the width the tile gives it, which a closed answer, never laid out, does not have yet.
  void applyOpening(double opening) {
    opening_ = opening;
    const QMargins margins = column_->contentsMargins();
    // Before the first layout the tile can be narrower than its margins, hence the floor of 1.
    const int width = std::max(1, this->width() - margins.left() - margins.right());
    const int full = answer_->heightForWidth(width);
    // heightForWidth gives -1 for a widget whose height does not depend on its width, hence the
    // floor of 0. With a full height of 120, an opening of 0.25 limits the answer to 30.
    answer_->setMaximumHeight(qRound(std::max(full, 0) * opening));
    answer_->setVisible(opening > 0.0);
    opacity_->setOpacity(opening);
  }

  // Not owned; the click handler and the binding use it, so it must outlive the tile.
  FaqController* controller_;
  int index_;
  QVBoxLayout* column_;
  framework::IconWidget* sign_;
  QLabel* answer_;
  QGraphicsOpacityEffect* opacity_;
  QVariantAnimation* animation_;
  double opening_ = 0.0;
  bool started_ = false;
};

}  // namespace

FaqScreen::FaqScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("faqScreen"));
  setLayoutDirection(Qt::RightToLeft);
  auto* controller = framework::Registry::find<FaqController>();

  auto* title = new QLabel(QStringLiteral("الأسئلة الشائعة"));
  title->setObjectName(QStringLiteral("faqTitle"));
  title->setAlignment(Qt::AlignCenter);
  framework::applyStyle(title, courses_style::faqTitle);
  auto* back = new TinyBackButton;
  auto* bar = new QHBoxLayout;
  bar->addWidget(back);
  bar->addWidget(title, 1);
  auto* balance = new QWidget;  // keeps the title centred across the bar
  bar->addWidget(balance);

  auto* list = new QWidget;
  auto* tiles = new QVBoxLayout(list);
  tiles->setContentsMargins(0, 0, 0, 0);
  // The list is read once: items that arrive later get no tile until the page is built anew.
  const QList<FaqItem> items = controller->items.peek();
  for (int i = 0; i < items.size(); ++i) tiles->addWidget(new FaqTile(controller, i, items[i]));
  tiles->addStretch(1);

  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->addWidget(list);
  auto* scroll = transparentScroll(content, QStringLiteral("faqScroll"));

  framework::bind(this, [=] {
    balance->setFixedWidth(back->width());
    const int side = qRound(ScreenScaler::scaledWidth(16));
    bar->setContentsMargins(side, qRound(ScreenScaler::scaledHeight(12)), side,
                            qRound(ScreenScaler::scaledHeight(8)));
    tiles->setSpacing(qRound(ScreenScaler::scaledHeight(10)));
    list->setFixedWidth(
        qRound(std::clamp(ScreenScaler::width() - 2 * side, 320.0, ScreenScaler::scaledWidth(920))));
    centre->setContentsMargins(side, qRound(ScreenScaler::scaledHeight(6)), side, side);
  });

  QVBoxLayout* page = BackgroundView::fill(this);
  // The bar is outside the scroll area, so the back button stays in view while the questions
  // scroll.
  page->addLayout(bar);
  page->addWidget(scroll, 1);
}
