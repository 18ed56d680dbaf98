/*
 * Builds the exam page from widgets that bind to the observables of one ExamScreenController and
 * redraw when those change. Input goes the other way, as calls: a tap or a digit key to
 * selectAnswer, the submit control to onSubmitPressed, refresh and retry to refreshExam in a
 * spawned task. The body is a stack that shows one of four views, chosen from the loading, error
 * and exam state. The submit control is outside the layout, so the page places it by hand on show
 * and resize. Showing and hiding the page also switches the controller's ticking on and off.
 */
#include "exam_screen.h"

#include "core/utils/assets.h"
#include "core/utils/is_arabic.h"
#include "core/widgets/text_widgets.h"
#include "features/exam/presentation/controllers/exam_screen_controller.h"
#include "features/exam/presentation/exam_style.h"
#include "features/exam/presentation/widgets/question_card_delegate.h"
#include "features/lesson/presentation/widgets/lesson_views.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/list_view.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;
namespace st = exam_style;

namespace {

int scaledR(double r) { return scaledLength(r); }

// A large turning ring, animated only while it is on screen.
class LoaderRing : public QWidget {
 public:
  LoaderRing() : turn_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("examLoader"));
    bind(this, [this] { setFixedSize(scaledR(48), scaledR(48)); });
    // One turn takes 900 ms. 0 and 360 degrees draw the same ring, so the endless loop (-1) has no
    // visible jump.
    turn_->setStartValue(0);
    turn_->setEndValue(360);
    turn_->setDuration(900);
    turn_->setLoopCount(-1);
    // The animation only asks for a repaint; paintEvent reads the current angle itself.
    connect(turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tenth of the width, but at least 3: a ring 48 wide gets a pen of 4.
    QPen pen(st::teal, std::max(3, width() / 10));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The stroke spreads to both sides of its path, so the arc is moved inwards to keep the edge
    // from being cut off.
    const int inset = pen.width();
    // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus sign makes the
    // ring turn clockwise. At 90 degrees the start is -1440; the span of 270 * 16 = 4320 leaves a
    // quarter open.
    painter.drawArc(rect().adjusted(inset, inset, -inset, -inset), -turn_->currentValue().toInt() * 16,
                    270 * 16);
  }
  // The body's stack hides the views it does not show, so these two events run the animation just
  // while the loader is visible.
  void showEvent(QShowEvent*) override { turn_->start(); }
  void hideEvent(QHideEvent*) override { turn_->stop(); }

 private:
  QVariantAnimation* turn_;
};

// A rounded chip with one line of text. Its width only grows, so a text that changes each second
// repaints the chip alone.
class Chip : public QWidget {
 public:
  explicit Chip(const QString& name) : fade_(new QVariantAnimation(this)) {
    setObjectName(name);
    setAccessibleName(QString());
    fade_->setDuration(250);
    // Each step of the fade is stored in fill_, so fill_ holds the colour on screen even halfway
    // through.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      fill_ = value.value<QColor>();
      update();
    });
    // Its size follows the view's scale.
    bind(this, [this] {
      // Read only so that this binding runs again when the scale changes; the value itself is not
      // used.
      ScreenScaler::size().value();
      // Measured afresh for the new scale, so here the width may also shrink; setText only raises
      // it.
      hintWidth_ = neededWidth();
      updateGeometry();
      update();
    }, "scale");
  }

  QString text() const { return text_; }
  void setText(const QString& text) {
    // A binding may run again with an unchanged text; this return saves the repaint.
    if (text == text_) return;
    text_ = text;
    // The text is painted, not held by a label, so a screen reader can get it only from the
    // accessible name.
    setAccessibleName(text);
    // Wider only: a countdown that changes each second keeps the chip's place.
    if (neededWidth() > hintWidth_) {
      hintWidth_ = neededWidth();
      updateGeometry();
    }
    update();
  }
  // Teal with white text, or the plain chip; the change is animated.
  void setHighlighted(bool highlighted) {
    // The timer's binding calls this every time the seconds change; without the return the fade
    // would start over each second.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    fade_->stop();
    // Starts from the colour on screen, so a change that comes in the middle of a fade turns back
    // without a jump.
    fade_->setStartValue(fill_);
    fade_->setEndValue(highlighted ? st::teal : st::chipFill);
    fade_->start();
  }
  bool isHighlighted() const { return highlighted_; }
  QSize sizeHint() const override { return {hintWidth_, scaledR(st::chipHeight)}; }
  // Equal to the hint, so that the layout does not squeeze the chip below the width of its text.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(highlighted_ || fade_->state() == QAbstractAnimation::Running ? Qt::transparent
                                                                                      : st::chipBorder, 1));
    painter.setBrush(fill_);
    const double r = ScreenScaler::scaledRadius(st::chipRadius);
    // Half a pixel inwards on each side: the border is 1 wide and centred on its path, so it stays
    // sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    painter.setFont(st::chipText.font());
    // The text colour switches at once; only the fill fades.
    painter.setPen(highlighted_ ? Qt::white : st::chipText.color);
    // A painter reads left to right whatever the widget's direction: "المدة: 2 دقيقة" must read
    // from the right.
    painter.setLayoutDirection(layoutDirection());
    painter.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  int neededWidth() const {
    // The 28 is shared by both ends, 14 each, before scaling, because paintEvent centres the text.
    return QFontMetrics(st::chipText.font()).horizontalAdvance(text_) + scaledR(28);
  }

  QString text_;
  int hintWidth_ = 0;
  bool highlighted_ = false;
  QColor fill_ = st::chipFill;
  QVariantAnimation* fade_;
};

// The question list: a tap on an option chooses it; on the current card the keys 1 to 4 choose
// its options.
class QuestionList : public framework::ListView {
 public:
  // Keeps plain pointers and owns neither; buildBody later makes the list the delegate's parent.
  QuestionList(ExamScreenController* controller, QuestionCardDelegate* delegate)
      : controller_(controller), delegate_(delegate) {
    setObjectName(QStringLiteral("questionList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view and its viewport paint no background of their own, so the page colour shows between
    // the cards.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Without tracking, mouseMoveEvent would come only while a button is held, and the hand cursor
    // would not follow a plain hover.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("الأسئلة"));
  }

  // Room under the cards that the floating control covers.
  void setEndSpace(int height) { setViewportMargins(0, 0, 0, height); }

  // The option of a card under a point of the viewport.
  std::optional<std::pair<int, QString>> optionAt(const QPoint& point) const {
    // The options are painted, not widgets, so a hit is found in two steps: the row under the
    // point, then the delegate's answer for that card. The rectangle and direction passed on must
    // match those used to paint it. A point off the cards, or on a card but off its options, gives
    // nullopt.
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return std::nullopt;
    const QuestionRow& row = framework::ListModel<QuestionRow>::rowOf(index);
    const std::optional<QString> key =
        delegate_->optionAt(row, visualRect(index), layoutDirection(), QPointF(point));
    if (!key) return std::nullopt;
    // The row number is used as the question's index by selectAnswer, so the model must list the
    // questions in exam order, without sorting or filtering.
    return std::make_pair(index.row(), *key);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton)
      if (const auto hit = optionAt(event->position().toPoint()))
        controller_->selectAnswer(hit->first, hit->second);
    // The base view gets the release even after a hit, so its own mouse handling still completes.
    framework::ListView::mouseReleaseEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // After submission no option shows the hand. peek() is enough, as the state is checked again
    // at each move.
    const bool onOption = !controller_->isSubmitted.peek() && optionAt(event->position().toPoint());
    viewport()->setCursor(onOption ? Qt::PointingHandCursor : Qt::ArrowCursor);
    framework::ListView::mouseMoveEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const QString key = event->text();
    // Takes exactly one character from 1 to 4, and only with a current card. With row 2 current,
    // key 3 calls selectAnswer(2, "3"): the third question, since rows count from 0.
    if (currentIndex().isValid() && key.size() == 1 && key[0] >= u'1' && key[0] <= u'4') {
      controller_->selectAnswer(currentIndex().row(), key);
      // A digit used as an answer does not reach the base view as well.
      return;
    }
    framework::ListView::keyPressEvent(event);
  }

 private:
  ExamScreenController* controller_;
  QuestionCardDelegate* delegate_;
};

}  // namespace

ExamScreen::ExamScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("examScreen"));
  // A controller already registered is used as it is; otherwise one is made from the route on top,
  // so the page must be built when its own route is there.
  if (!framework::Registry::isRegistered<ExamScreenController>())
    framework::Registry::add(ExamScreenController::fromRoute());
  // Must be set before the build functions below, which all read it.
  controller_ = framework::Registry::find<ExamScreenController>();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, st::page);
  setPalette(palette);
  bind(this, [this] { setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  column->addWidget(buildBanner());
  column->addWidget(buildBody(), 1);
  // Created after the column and never added to it, so that it floats over the body instead of
  // taking a row.
  submit_ = buildSubmit();
  placeSubmit();
}

QWidget* ExamScreen::buildHeader() {
  // The lambdas in the build functions capture this local pointer by value, so they reach the
  // controller without going through the page.
  ExamScreenController* c = controller_;
  auto* bar = new framework::Card(st::header);
  bar->setObjectName(QStringLiteral("examHeader"));
  auto* row = new QHBoxLayout(bar);
  bind(bar, [row] {
    const int m = scaledR(10);
    row->setContentsMargins(m, m / 2, m, m / 2);
    row->setSpacing(m);
  });
  auto* back = new framework::IconButton(
      assetIcon(QStringLiteral("arrow_back"), AppColors::darkTeal, framework::IconDirection::Mirrored),
      st::headerButton);
  back->setObjectName(QStringLiteral("examBack"));
  back->setToolTip(QStringLiteral("رجوع"));
  back->setAccessibleName(QStringLiteral("رجوع"));
  connect(back, &QAbstractButton::clicked, this, [] {
    // With a single page on the router there is nothing to return to, and the press does nothing.
    if (framework::Router::instance().depth() > 1) framework::Router::instance().back();
  });
  auto* title = new TextWidget({QString(), st::title, Qt::AlignLeading | Qt::AlignVCenter, 1, {}});
  title->setObjectName(QStringLiteral("examTitle"));
  title->setTextFormat(Qt::PlainText);
  // Ignoring the title's own width lets it take just the room left over, so a long title cannot
  // push the buttons out.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bind(title, [c, title] { title->setText(c->examTitle()); });
  auto* refresh = new framework::IconButton(assetIcon(QStringLiteral("refresh"), AppColors::darkTeal),
                                            st::headerButton);
  refresh->setObjectName(QStringLiteral("examRefresh"));
  refresh->setToolTip(QStringLiteral("تحديث"));
  refresh->setAccessibleName(QStringLiteral("تحديث"));
  // refreshExam() is a coroutine task; spawn runs it so that the click handler need not wait for
  // it.
  connect(refresh, &QAbstractButton::clicked, c,
          [c] { framework::spawn(c->refreshExam(), QStringLiteral("reloading an exam")); });
  row->addWidget(back);
  row->addWidget(title, 1);
  row->addWidget(refresh);
  return bar;
}

QWidget* ExamScreen::buildBanner() {
  ExamScreenController* c = controller_;
  // The holder carries the outer margins, so hiding it removes the gap along with the banner.
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("reviewBanner"));
  auto* outer = new QVBoxLayout(holder);
  auto* banner = new framework::Card(st::banner);
  outer->addWidget(banner);
  auto* row = new QHBoxLayout(banner);
  row->addWidget(new framework::IconWidget(assetIcon(QStringLiteral("fact_check"), st::green), 22));
  auto* text = plainLabel(st::bannerText, QStringLiteral("reviewBannerText"));
  text->setWordWrap(true);
  text->setText(QStringLiteral("وضع التصحيح مفعّل: شاهد إجاباتك والإجابة الصحيحة لكل سؤال."));
  row->addWidget(text, 1);
  bind(holder, [c, holder, outer] {
    const int m = scaledR(st::margin);
    // At 16 the top margin is 16 * 3 / 4 = 12. The bottom is 0 because the exam view brings its
    // own top margin.
    outer->setContentsMargins(m, m * 3 / 4, m, 0);
    holder->setVisible(c->isSubmitted());
  });
  return holder;
}

QWidget* ExamScreen::buildSummary() {
  ExamScreenController* c = controller_;
  auto* card = new framework::Card(st::summaryCard);
  card->setObjectName(QStringLiteral("examSummary"));
  auto* row = new QHBoxLayout(card);
  auto* name = new Chip(QStringLiteral("chipName"));
  auto* count = new Chip(QStringLiteral("chipQuestions"));
  auto* duration = new Chip(QStringLiteral("chipDuration"));
  auto* timer = new Chip(QStringLiteral("chipTimer"));
  row->addWidget(name);
  row->addWidget(count);
  row->addWidget(duration);
  row->addWidget(timer);
  // Takes up the spare width, so the chips stay together at the leading edge.
  row->addStretch(1);
  bind(card, [row] {
    const int m = scaledR(12);
    row->setContentsMargins(m, m, m, m);
    row->setSpacing(scaledR(8));
  });
  // These three chips depend on the exam alone, so they share a binding and are left out of the
  // timer's updates.
  bind(name, [c, name, count, duration] {
    const std::optional<GetQuestionExamModel>& model = c->exam();
    const std::optional<GetQuestionExamModel::Payload> payload = model ? model->payload : std::nullopt;
    name->setText(payload && payload->examName ? *payload->examName : QStringLiteral("الامتحان"));
    // The payload's own count wins over the length of the list: with a count of 20 and 18
    // questions the chip shows 20. Without a count it shows 18, and without an exam 0.
    const qint64 total = payload && payload->totalQuestion ? *payload->totalQuestion
                                                           : qint64(model ? model->questions().size() : 0);
    count->setText(QStringLiteral("الأسئلة: ") + QString::number(total));
    duration->setText(QStringLiteral("المدة: ") +
                      (payload && payload->examDuration ? *payload->examDuration : QStringLiteral("0")) +
                      QStringLiteral(" دقيقة"));
  });
  // Once a second: this chip, and nothing else.
  bind(timer, [c, timer] {
    // hasCountdown is asked first so that an ended countdown, with 0 seconds left, shows its time
    // and not the "no timer" text.
    timer->setText(c->hasCountdown() || c->remainingSeconds() > 0 ? c->formattedRemaining()
                                                                  : ExamScreenController::kNoTimer);
    // The highlight goes when the countdown stops or reaches 0, whichever comes first.
    timer->setHighlighted(c->isCountingDown() && c->remainingSeconds() > 0);
  });
  return card;
}

QWidget* ExamScreen::buildBody() {
  ExamScreenController* c = controller_;
  auto* body = new QStackedWidget;
  body->setObjectName(QStringLiteral("examBody"));

  auto* loading = new QWidget;
  auto* loadingLayout = new QVBoxLayout(loading);
  loadingLayout->addWidget(new LoaderRing, 0, Qt::AlignCenter);
  body->addWidget(loading);

  // The error view: a centred card with the text and a retry button.
  auto* error = new QWidget;
  error->setObjectName(QStringLiteral("examErrorView"));
  auto* errorLayout = new QVBoxLayout(error);
  auto* errorCard = new framework::Card(st::panel);
  auto* errorColumn = new QVBoxLayout(errorCard);
  auto* errorText = plainLabel(st::dialogText, QStringLiteral("examErrorText"));
  errorText->setWordWrap(true);
  errorText->setAlignment(Qt::AlignCenter);
  auto* retry = new framework::TextButton(QStringLiteral("إعادة المحاولة"), st::retryButton);
  retry->setObjectName(QStringLiteral("examRetry"));
  retry->setIcon(assetIcon(QStringLiteral("refresh"), Qt::white));
  // Retry takes the same path as the header's refresh; the view changes only through the state
  // that refreshExam() sets.
  connect(retry, &QAbstractButton::clicked, c,
          [c] { framework::spawn(c->refreshExam(), QStringLiteral("reloading an exam")); });
  errorColumn->addWidget(errorText);
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  errorLayout->addWidget(errorCard, 0, Qt::AlignCenter);
  bind(errorCard, [errorCard, errorColumn] {
    errorCard->setFixedWidth(qRound(ScreenScaler::scaledWidth(st::dialogWidth)));
    const int m = scaledR(22);
    errorColumn->setContentsMargins(m, m, m, m);
    errorColumn->setSpacing(scaledR(14));
  });
  body->addWidget(error);

  auto* empty = plainLabel(st::dialogText.withColor(st::mutedInk), QStringLiteral("examEmptyView"));
  empty->setAlignment(Qt::AlignCenter);
  empty->setText(QStringLiteral("لا توجد أسئلة متاحة."));
  body->addWidget(empty);

  // The exam: the summary card over the question list.
  auto* examView = new QWidget;
  examView->setObjectName(QStringLiteral("examView"));
  auto* examColumn = new QVBoxLayout(examView);
  examColumn->addWidget(buildSummary());
  // Made before the list, whose constructor needs it, and so without a parent at first.
  auto* delegate = new QuestionCardDelegate;
  auto* list = new QuestionList(c, delegate);
  auto* model = new framework::ListModel<QuestionRow>(
      c->questionRows,
      [](const QuestionRow& row) { return row.question.questionText.value_or(QString()); }, list);
  // setItemDelegate does not take ownership; as a child of the list the delegate is deleted with
  // it.
  delegate->setParent(list);
  list->setItemDelegate(delegate);
  list->setModel(model);
  list->setEstimatedRowHeight(260);
  examColumn->addWidget(list, 1);
  bind(examView, [examColumn, list] {
    const int m = scaledR(st::margin);
    examColumn->setContentsMargins(m, m * 3 / 4, m, 0);
    examColumn->setSpacing(scaledR(12));
    // Room after the last card, so that the floating control covers none.
    list->setEndSpace(qRound(ScreenScaler::scaledHeight(st::endSpace)));
  });
  body->addWidget(examView);

  // The order of the tests is the order of precedence: loading hides an earlier error, and an
  // error hides an exam that is still held. An exam that is missing and one without questions both
  // end in the empty view.
  bind(body, [c, body, loading, error, errorText, empty, examView] {
    if (c->isLoading()) {
      body->setCurrentWidget(loading);
    } else if (const std::optional<QString> text = c->errorText()) {
      errorText->setText(*text);
      body->setCurrentWidget(error);
    } else if (!c->exam() || c->exam()->questions().isEmpty()) {
      body->setCurrentWidget(empty);
    } else {
      body->setCurrentWidget(examView);
    }
  });
  return body;
}

QAbstractButton* ExamScreen::buildSubmit() {
  ExamScreenController* c = controller_;
  // The page is the parent, since no layout will adopt this button.
  auto* button = new framework::TextButton(QString(), st::submit, this);
  button->setObjectName(QStringLiteral("examSubmit"));
  auto* effect = new QGraphicsOpacityEffect(button);
  effect->setOpacity(1);
  button->setGraphicsEffect(effect);
  auto* dim = new QPropertyAnimation(effect, "opacity", button);
  dim->setDuration(200);
  bind(button, [c, button, effect, dim] {
    c->exam();  // a new exam may change what "all answered" means
    const bool submitting = c->isSubmitting();
    const bool submitted = c->isSubmitted();
    framework::TextButtonStyle style = st::submit;
    // Grey is only a look: the button stays enabled, so a press still reaches onSubmitPressed,
    // which can say why nothing is sent.
    style.box.fill = c->canSubmit() ? st::teal : st::grey;
    button->setButtonStyle(style);
    // Sending is tested before submitted, so the progress text wins if both are set.
    if (submitting) {
      button->setText(QStringLiteral("جارٍ الإرسال..."));
      button->setIcon(QIcon());
    } else if (submitted) {
      button->setText(QStringLiteral("تم التسليم"));
      button->setIcon(assetIcon(QStringLiteral("done_all"), Qt::white));
    } else {
      button->setText(QStringLiteral("إرسال الأجوبة"));
      button->setIcon(assetIcon(QStringLiteral("check"), Qt::white));
    }
    const double opacity = submitting ? 0.7 : 1.0;
    // Passes unless a fade to this same opacity is already running, so a rerun of the binding does
    // not restart it. The inner test then skips the case where the opacity is already right, as on
    // the first run, where it is 1.
    if (!qFuzzyCompare(dim->endValue().toDouble(), opacity) || dim->state() != QAbstractAnimation::Running) {
      if (!qFuzzyCompare(effect->opacity(), opacity)) {
        dim->stop();
        // Starts from the present opacity: if sending ends while the fade is at 0.85, it goes from
        // 0.85 back to 1.
        dim->setStartValue(effect->opacity());
        dim->setEndValue(opacity);
        dim->start();
      }
    }
  });
  connect(button, &QAbstractButton::clicked, c, [c] { c->onSubmitPressed(); });
  button->raise();
  return button;
}

void ExamScreen::placeSubmit() {
  // A resize may arrive before the constructor has built the control.
  if (!submit_) return;
  const QSize size = submit_->sizeHint();
  submit_->resize(size);
  // Centred by half the width left over: a control 260 wide on a page 1280 wide is placed at x =
  // 510. Its bottom edge stays a scaled 24 above the page's.
  submit_->move((width() - size.width()) / 2,
                height() - size.height() - qRound(ScreenScaler::scaledHeight(24)));
  // Keeps the control above the body, which covers the same area.
  submit_->raise();
}

void ExamScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeSubmit();
}

// The countdown ticks only while the page is on screen; its end stays where it was.
void ExamScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  controller_->setTicking(true);
  // The size hint may have changed since the last resize, so the place is worked out again.
  placeSubmit();
}

void ExamScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Stops only the ticking; the exam, the answers and the controller stay as they are for the next
  // show.
  controller_->setTicking(false);
}
