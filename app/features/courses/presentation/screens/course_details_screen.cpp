/*
 * Builds the course page from small builder functions, all fed by one controller found in the
 * registry. The widgets are made once; after that, bind regions copy controller state,
 * translations and screen metrics into them. A stacked body holds the loading, error and content
 * pages, and one region picks which of them shows. Input goes the other way: clicks on a lesson,
 * the chat button or retry call the controller, and the page changes only when the controller's
 * state does. The placeholders paint themselves and repeat the column's width formula, so the two
 * must change together.
 */
#include "course_details_screen.h"

#include "course_ratings_section.h"

#include "features/courses/presentation/controllers/course_details_screen_controller.h"
#include "features/courses/presentation/course_details_style.h"
#include "features/courses/presentation/widgets/course_page_parts.h"
#include "features/courses/presentation/widgets/syllabus_view.h"
#include "features/courses/presentation/widgets/transparent_scroll.h"

#include "core/utils/assets.h"
#include "core/utils/is_arabic.h"
#include "core/utils/shown_text.h"
#include "core/widgets/background_view.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>

namespace st = course_details_style;
using framework::bind;
using framework::ScreenScaler;
using course_page::plainLabel;
using course_page::scaledX;
using course_page::scaledY;

namespace {


// The placeholders' heights, and the width of those narrower than the column.
struct PlaceholderBar {
  // Both sizes are unscaled design units; sizeHint and paintEvent scale them, so pixel values
  // don't belong here.
  double height;
  double width;  // 0: the column's width
};
// The heights add up to 860, and 13 gaps of 12 add 156, so sizeHint asks for 1016 before scaling.
// An entry added here needs the array's size changed, but no other code.
constexpr std::array<PlaceholderBar, 13> kPlaceholders{{{26, 0}, {18, 180}, {44, 0}, {120, 0},
                                                        {46, 0}, {72, 0}, {72, 0}, {72, 0},
                                                        {64, 0}, {46, 0}, {120, 0}, {80, 0},
                                                        {80, 0}}};
constexpr double kPlaceholderGap = 12;

// The course's progress: the title and the percentage, a bar, and "done من total درس".
class ProgressBarView : public QWidget {
 public:
  ProgressBarView() {
    setObjectName(QStringLiteral("progressBar"));
    // The floor of 4 pixels keeps the bar visible when a small window scales 8 down to almost
    // nothing.
    bind(this, [this] { setFixedHeight(std::max(4, scaledY(8))); });
  }
  // Takes a share from 0 to 1, not a percentage. update() only schedules a repaint, so several
  // calls in a row cost one paint.
  void setValue(double value) {
    value_ = value;
    update();
  }
  double value() const { return value_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // QPainter doesn't mirror shapes for right-to-left layouts, so the direction is passed along
    // explicitly.
    paintProgressBar(painter, QRectF(rect()), value_, layoutDirection() == Qt::RightToLeft,
                     AppColors::teal);
  }

 private:
  double value_ = 0;
};

// A tinted band with its title at the reading start.
framework::Card* sectionHeader(const QString& name, const QString& key) {
  // The name serves twice: "syllabusHeader" names the band and "syllabusHeaderTitle" its label.
  // The translation key is captured by value, because the region outlives this call.
  auto* band = new framework::Card(st::band);
  band->setObjectName(name);
  auto* row = new QHBoxLayout(band);
  auto* title = plainLabel(name + QStringLiteral("Title"), st::cardTitle, Qt::AlignVCenter | Qt::AlignLeading);
  row->addWidget(title);
  bind(band, [band, row, title, key] {
    band->setFixedHeight(scaledY(st::sectionHeaderHeight));
    row->setContentsMargins(scaledX(12), 0, scaledX(12), 0);
    title->setText(framework::tr(key));
  });
  return band;
}

// The layout reparents both widgets to the card, which then owns them and deletes them with
// itself.
framework::Card* whiteCard(QWidget* header, QWidget* content) {
  auto* card = new framework::Card(st::whiteCard);
  auto* column = new QVBoxLayout(card);
  column->addWidget(header);
  column->addWidget(content);
  bind(card, [column] {
    const int pad = scaledX(10);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(scaledY(10));
  });
  return card;
}

// Two regions keep the work apart: one handles spacing and the title, the other the numbers. A
// finished lesson therefore doesn't set the margins again.
QWidget* progressCard(CourseDetailsScreenController* c) {
  auto* card = new framework::Card(st::progressCard);
  card->setObjectName(QStringLiteral("progressCard"));
  auto* column = new QVBoxLayout(card);
  auto* top = new QHBoxLayout;
  auto* icon = new framework::IconWidget(assetIcon(QStringLiteral("trending_up"), AppColors::teal), 22);
  auto* title = plainLabel(QStringLiteral("progressTitle"), st::cardTitle, Qt::AlignVCenter | Qt::AlignLeading);
  auto* pill = new framework::Card(st::percentPill);
  auto* pillRow = new QHBoxLayout(pill);
  auto* percent = plainLabel(QStringLiteral("progressPercent"), st::percent, Qt::AlignCenter);
  pillRow->addWidget(percent);
  top->addWidget(icon);
  top->addWidget(title, 1);
  top->addWidget(pill);
  column->addLayout(top);
  auto* bar = new ProgressBarView;
  column->addWidget(bar);
  auto* count = plainLabel(QStringLiteral("progressCount"), st::bodyText, Qt::AlignVCenter | Qt::AlignLeading);
  column->addWidget(count);
  bind(card, [=] {
    column->setContentsMargins(scaledX(14), scaledY(12), scaledX(14), scaledY(12));
    column->setSpacing(scaledY(8));
    top->setSpacing(scaledX(8));
    pillRow->setContentsMargins(scaledX(10), scaledY(3), scaledX(10), scaledY(3));
    title->setText(framework::tr(QStringLiteral("course.progress.title")));
  });
  bind(bar, [=] {
    const int done = c->completedLessonCount();
    const int total = c->lessonCount();
    // A course without lessons gives 0 and not a division by zero. With 3 of 12 lessons done the
    // bar gets 0.25. The cast comes before the division, as an integer division would give 0 for
    // any unfinished course.
    const double ratio = total > 0 ? double(done) / double(total) : 0.0;
    bar->setValue(ratio);
    percent->setText(QString::number(progressPercent(done, total)) + u'%');
    count->setText(QString::number(done) + QStringLiteral(" من ") + QString::number(total) +
                   QStringLiteral(" درس"));
  });
  return card;
}

QWidget* chatButton(CourseDetailsScreenController* c) {
  auto* button = new framework::CardButton(st::chatButton);
  button->setObjectName(QStringLiteral("chatWithTeacherButton"));
  auto* row = new QHBoxLayout(button);
  // QColor::fromRgba reads the top byte as alpha, so 0x26, or 38 of 255, makes the circle about 15
  // percent opaque. The plain QColor constructor for such a value would drop the alpha and fill it
  // solid.
  auto* circle = new framework::Card(framework::BoxStyle{QColor::fromRgba(0x262F98AC), QPen(Qt::NoPen), 0, true});
  auto* circleRow = new QHBoxLayout(circle);
  circleRow->setContentsMargins(0, 0, 0, 0);
  circleRow->addWidget(
      new framework::IconWidget(assetIcon(QStringLiteral("chat_bubble"), AppColors::teal), 20), 0,
      Qt::AlignCenter);
  auto* label = plainLabel(QStringLiteral("chatWithTeacherLabel"), st::cardTitle,
                           Qt::AlignVCenter | Qt::AlignLeading);
  row->addWidget(circle);
  row->addWidget(label, 1);
  bind(button, [=] {
    row->setContentsMargins(scaledX(14), scaledY(10), scaledX(14), scaledY(10));
    row->setSpacing(scaledX(10));
    // Both sides come from the same radius scale, so the circle stays round even where the
    // horizontal and vertical scales differ.
    const int side = qRound(ScreenScaler::scaledRadius(40));
    circle->setFixedSize(side, side);
    label->setText(framework::tr(QStringLiteral("course.chat_with_teacher")));
    // The visible words sit in a child label, so the button itself has no text to announce. The
    // name is copied after setText, in the same region, to keep the two equal.
    button->setAccessibleName(label->text());
  });
  // The controller is the context object, so the connection is dropped if the controller goes
  // before the button.
  QObject::connect(button, &QAbstractButton::clicked, c, [c] { c->openTeacherChat(); });
  return button;
}

QWidget* errorView(CourseDetailsScreenController* c) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("courseError"));
  auto* column = new QVBoxLayout(page);
  auto* text = plainLabel(QStringLiteral("courseErrorText"), st::errorText, Qt::AlignCenter);
  text->setWordWrap(true);
  auto* retry = new framework::TextButton(QString(), st::retryButton);
  retry->setObjectName(QStringLiteral("courseRetry"));
  column->addStretch(1);
  column->addWidget(text);
  column->addWidget(retry, 0, Qt::AlignHCenter);
  column->addStretch(1);
  bind(page, [=] {
    const int side = scaledX(24);
    column->setContentsMargins(side, 0, side, 0);
    column->setSpacing(scaledY(16));
    retry->setText(framework::tr(QStringLiteral("common.retry")));
  });
  // The error is optional and this page exists even when there is none, so value_or covers the
  // missing case.
  bind(text, [c, text] { text->setText(shownText(c->errorText().value_or(QString()))); });
  // fetch() is a task, so spawn starts it and the click returns at once. Nothing here changes the
  // page: the region over the stacked body does that from the controller's state.
  QObject::connect(retry, &QAbstractButton::clicked, c,
                   [c] { framework::spawn(c->fetch(), QStringLiteral("loading the course again")); });
  return page;
}

// Nests three levels: a fixed-width column with the sections, a content widget that centres it,
// and a transparent scroll area around both. Each section builder returns a widget that the
// column's layout then owns.
QWidget* contentView(CourseDetailsScreenController* c) {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("courseColumn"));
  auto* items = new QVBoxLayout(column);
  items->setContentsMargins(0, 0, 0, 0);

  auto* name = plainLabel(QStringLiteral("courseName"), AppStyles::title(), Qt::AlignCenter);
  name->setWordWrap(true);
  auto* subject = plainLabel(QStringLiteral("courseSubject"), st::subject, Qt::AlignCenter);
  subject->setWordWrap(true);
  auto* pill = new framework::Card(st::pill);
  pill->setObjectName(QStringLiteral("teacherPill"));
  auto* pillRow = new QHBoxLayout(pill);
  auto* teacher = plainLabel(QStringLiteral("teacherName"), st::teacher, Qt::AlignCenter);
  pillRow->addWidget(teacher);
  items->addWidget(name);
  items->addWidget(subject);
  items->addWidget(pill);
  items->addWidget(progressCard(c));

  // The callback keeps a plain pointer to the controller, so the controller must be alive whenever
  // a lesson is clicked.
  auto* syllabus = new SyllabusView(c->modules, [c](const SyllabusLesson& lesson) { c->openLesson(lesson); });
  items->addWidget(whiteCard(sectionHeader(QStringLiteral("syllabusHeader"), QStringLiteral("course.syllabus")),
                             syllabus));
  items->addWidget(chatButton(c));
  items->addWidget(whiteCard(sectionHeader(QStringLiteral("reviewsHeader"), QStringLiteral("course.reviews")),
                             new RatingSectionReal(c)));
  // The stretch takes up spare height at the end, so a short course keeps its sections together at
  // the top.
  items->addStretch(1);

  // One region fills three labels. It is bound to the name label, and the other two live in the
  // same column, so all three share one lifetime.
  bind(name, [c, name, subject, teacher] {
    name->setText(shownText(c->courseName()));
    subject->setText(shownText(c->courseSubject()));
    teacher->setText(shownText(c->teacherName()));
  });

  // The column is centred, as wide as the window allows within its bounds.
  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->addStretch(1);
  centre->addWidget(column);
  centre->addStretch(1);
  bind(column, [=] {
    items->setSpacing(scaledY(st::columnSpacing));
    pill->setFixedHeight(scaledY(st::teacherPillHeight));
    // At scale 1 a window 400 wide leaves 368 after two margins of 16. That width is used if it
    // lies within the bounds, otherwise the nearer bound is; std::clamp needs the minimum to be no
    // larger than the maximum. The stretches at both sides share what remains.
    const double available = ScreenScaler::width() - 2 * ScreenScaler::scaledWidth(16);
    column->setFixedWidth(qRound(std::clamp(available, ScreenScaler::scaledWidth(st::columnMinWidth),
                                            ScreenScaler::scaledWidth(st::columnMaxWidth))));
    centre->setContentsMargins(0, scaledY(4), 0, scaledY(24));
  });
  return transparentScroll(content, QStringLiteral("courseContent"));
}

}  // namespace

CourseLoadingPlaceholders::CourseLoadingPlaceholders(QWidget* parent)
    : QWidget(parent), shimmer_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("courseLoading"));
  // The light sweeps across in 750 ms, then rests for 450 ms.
  shimmer_->setStartValue(0.0);
  shimmer_->setEndValue(1.0);
  shimmer_->setDuration(1200);
  shimmer_->setLoopCount(-1);
  QEasingCurve curve;
  // t is the share of the 1200 ms loop, and 0.625 of it is 750 ms. At 300 ms t is 0.25, so the
  // sweep is at 0.4 of its own eased course; from 750 ms on the value stays at 1. setCustomType
  // takes a plain function pointer, so this lambda can't capture anything.
  curve.setCustomType([](qreal t) -> qreal {
    return t < 0.625 ? QEasingCurve(QEasingCurve::InOutSine).valueForProgress(t / 0.625) : 1.0;
  });
  shimmer_->setEasingCurve(curve);
  connect(shimmer_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    phase_ = value.toDouble();
    update();
  });
  bind(this, [this] {
    // The read is there for its side effect: it makes the region depend on the size. sizeHint and
    // paintEvent read the scale outside any region, so without this line a resize would not bring
    // them up to date.
    ScreenScaler::size().value();  // the bars' lengths follow the view's size
    updateGeometry();
    update();
  });
}

// A gap is added after the last bar too, which leaves room for the offset of 4 at which painting
// starts.
QSize CourseLoadingPlaceholders::sizeHint() const {
  double height = 0;
  for (const PlaceholderBar& bar : kPlaceholders) height += bar.height + kPlaceholderGap;
  return {scaledX(st::columnMaxWidth), scaledY(height)};
}

bool CourseLoadingPlaceholders::isShimmering() const {
  return shimmer_->state() == QAbstractAnimation::Running;
}

// The animation runs only between show and hide, so an endless loop doesn't keep repainting a page
// that the stacked body has hidden. Starting after a stop begins the sweep from 0 again.
void CourseLoadingPlaceholders::showEvent(QShowEvent*) { shimmer_->start(); }

void CourseLoadingPlaceholders::hideEvent(QHideEvent*) { shimmer_->stop(); }

void CourseLoadingPlaceholders::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Same margins and bounds as the column in contentView, so the bars stand where the real
  // sections will appear. Here the widget's own width is the base.
  const double available = width() - 2 * ScreenScaler::scaledWidth(16);
  const double columnWidth = std::clamp(available, ScreenScaler::scaledWidth(st::columnMinWidth),
                                        ScreenScaler::scaledWidth(st::columnMaxWidth));
  const double left = (width() - columnWidth) / 2;
  const double radius = ScreenScaler::scaledRadius(10);
  double top = ScreenScaler::scaledHeight(4);
  // The light band's place across the column.
  const double sweep = left - columnWidth * 0.4 + phase_ * columnWidth * 1.8;
  QLinearGradient light(sweep, 0, sweep + columnWidth * 0.4, 0);
  // Beyond its ends a gradient repeats the end colour, so bars the band doesn't touch keep the
  // pale shade of alpha 45. Both ends must match, or the bars would change shade when the loop
  // restarts.
  light.setColorAt(0, QColor(255, 255, 255, 45));
  light.setColorAt(0.5, QColor(255, 255, 255, 110));
  light.setColorAt(1, QColor(255, 255, 255, 45));
  painter.setPen(Qt::NoPen);
  painter.setBrush(light);
  for (const PlaceholderBar& bar : kPlaceholders) {
    const double w = bar.width > 0 ? ScreenScaler::scaledWidth(bar.width) : columnWidth;
    const double h = ScreenScaler::scaledHeight(bar.height);
    // Narrow bars are centred in the column. The gradient is in widget coordinates, so one light
    // crosses all bars together.
    painter.drawRoundedRect(QRectF(left + (columnWidth - w) / 2, top, w, h), radius, radius);
    top += h + ScreenScaler::scaledHeight(kPlaceholderGap);
  }
}

CourseDetailsScreen::CourseDetailsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("courseDetailsScreen"));
  // The controller must be registered before the page is built, as the builders below read it and
  // connect to it.
  auto* c = framework::Registry::find<CourseDetailsScreenController>();
  bind(this, [this] { setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });

  // The top row: the back button at the window's right edge.
  auto* top = new QWidget;
  top->setObjectName(QStringLiteral("courseTopRow"));
  auto* topRow = new QHBoxLayout(top);
  auto* back = new framework::CircleButton(
      assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored),
      st::backButton);
  back->setObjectName(QStringLiteral("courseBack"));
  back->setAccessibleName(QStringLiteral("رجوع"));
  // Layouts mirror AlignRight in a right-to-left page; AlignAbsolute stops that and keeps the
  // button on the right in both directions.
  topRow->addWidget(back, 0, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  QObject::connect(back, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  bind(top, [top, topRow] {
    top->setFixedHeight(scaledY(st::topRowHeight));
    topRow->setContentsMargins(scaledX(16), 0, scaledX(16), 0);
  });

  auto* body = new QStackedWidget;
  body->setObjectName(QStringLiteral("courseDetailsBody"));
  auto* loading = transparentScroll(new CourseLoadingPlaceholders, QStringLiteral("courseLoadingScroll"));
  auto* error = errorView(c);
  auto* content = contentView(c);
  body->addWidget(loading);
  body->addWidget(error);
  body->addWidget(content);
  // Loading is tested first, so a retry shows the placeholders even if the earlier error is still
  // set. Content is what remains when neither state holds.
  bind(body, [c, body, loading, error, content] {
    if (c->isLoading())
      body->setCurrentWidget(loading);
    else if (c->errorText())
      body->setCurrentWidget(error);
    else
      body->setCurrentWidget(content);
  });

  QVBoxLayout* page = BackgroundView::fill(this);
  page->addWidget(top);
  page->addWidget(body, 1);
}
