/*
 * Builds the page frame that both course lists share, with a stacked body that shows one view at a
 * time. Controller state reaches the widgets through framework::bind callbacks; user input goes
 * back as calls such as setQuery, findAndScroll, reload and clickRow. Clicks on cards are caught
 * by an event filter on the list's viewport, which finds the part hit with the course_card
 * geometry helpers. The same filter object turns the busy ring, handing its angle to the delegate
 * as a property of the view.
 */
#include "course_list_page.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"
#include "core/widgets/background_view.h"
#include "../courses_style.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/overlay_scroll_bar.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

using framework::ScreenScaler;

namespace {

// ---- The list of cards ----------------------------------------------------------------------

// Tells a click on a card's favourite button from one on the rest of the card, and turns the
// busy ring while a request runs.
class CardClicks : public QObject {
 public:
  // The view is the parent, so the filter is deleted with it. The kind must be the one the
  // delegate paints with, because the heart's rectangle depends on it.
  CardClicks(course_list::CourseList* list, framework::ListView* view, CourseCardKind kind)
      : QObject(view), list_(list), view_(view), kind_(kind) {
    // A step of 8 degrees every 16 ms makes a full turn in 45 steps, about 0.72 seconds; after 352
    // the angle wraps to 0.
    spinner_.setInterval(16);
    QObject::connect(&spinner_, &QTimer::timeout, this, [this] {
      spin_ = (spin_ + 8) % 360;
      // The delegate reads this property from the widget it paints for. Setting it repaints
      // nothing by itself, so the viewport is updated right after.
      view_->setProperty(kSpinProperty, spin_);
      view_->viewport()->update();
    });
  }
  void setBusy(bool busy) {
    // Starting a running QTimer would restart its interval, so repeated calls while busy leave it
    // alone. The angle is kept on stop, and the next ring goes on from there.
    if (busy && !spinner_.isActive()) spinner_.start();
    if (!busy) spinner_.stop();
  }

 protected:
  // The filter sits on the viewport, so mouse positions are already in the coordinates that
  // indexAt and visualRect use.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex index = view_->indexAt(mouse->position().toPoint());
      // Other buttons, and a release below the last row, fall through to the view's normal
      // handling.
      if (mouse->button() == Qt::LeftButton && index.isValid()) {
        const QRectF row = view_->visualRect(index);
        const QPointF at = mouse->position();
        // The heart lies within the card, so it has to be tested first; otherwise its clicks would
        // count as clicks on the card.
        if (course_card::heartRect(row, kind_, view_->layoutDirection()).contains(at)) {
          list_->clickRow(index.row(), true);
        } else if (course_card::cardRect(row).contains(at)) {
          list_->clickRow(index.row(), false);
        }
        // A release over a row ends here, so the view does not see it. That includes one in the
        // gap under the card, which calls nothing.
        return true;
      }
    }
    if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      view_->viewport()->setCursor(view_->indexAt(mouse->position().toPoint()).isValid()
                                       ? Qt::PointingHandCursor
                                       : Qt::ArrowCursor);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  course_list::CourseList* list_;
  framework::ListView* view_;
  CourseCardKind kind_;
  QTimer spinner_;
  int spin_ = 0;
};

// ---- Skeleton cards -------------------------------------------------------------------------

class SkeletonCards : public QWidget {
 public:
  // The pulse runs from 0 to 1 at 700 ms and back to 0 at 1400 ms. Start and end are equal, so the
  // endless loop (-1) has no jump.
  SkeletonCards() {
    setObjectName(QStringLiteral("skeletonCards"));
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setEndValue(0.0);
    pulse_->setDuration(1400);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    pulse_->setLoopCount(-1);
    QObject::connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      value_ = v.toDouble();
      update();
    });
  }

 protected:
  // The pulse runs only while the widget is shown, so the skeletons cause no repaints while
  // another body view is in front.
  void showEvent(QShowEvent*) override { pulse_->start(); }
  void hideEvent(QHideEvent*) override { pulse_->stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const double pitch = ScreenScaler::scaledHeight(course_card::kHeight + course_card::kGap);
    // Placeholders are spaced like real cards: at a scale of 1 they start at 0, 104 and 208.
    for (int i = 0; i < 3; ++i) {
      course_card::paintSkeleton(painter, QRectF(0, i * pitch, width(), pitch), value_,
                                 layoutDirection());
    }
  }

 private:
  QVariantAnimation* pulse_;
  double value_ = 0;
};

// ---- Header ---------------------------------------------------------------------------------

// The back button: a translucent white disc holding a smaller disc with a white ring and a
// white back arrow.
class BackDiscButton : public framework::AbstractButton {
 public:
  BackDiscButton() {
    setObjectName(QStringLiteral("courseListBack"));
    setAccessibleName(QStringLiteral("رجوع"));
    framework::bind(this, [this] {
      // One rounded side serves for width and height, so the button stays square and its disc
      // round at any scale.
      const int side = qRound(ScreenScaler::scaledRadius(courses_style::backDiscSize));
      setFixedSize(side, side);
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintBackground(painter, courses_style::backDisc, courses_style::backDiscPressedInk);
    // Taking 16% off each edge leaves 68% for the inner disc, and the arrow gets the middle half
    // of that: a 50 px button has a 34 px disc and a 17 px arrow.
    const QRectF inner = QRectF(rect()).adjusted(width() * 0.16, width() * 0.16, -width() * 0.16,
                                                 -width() * 0.16);
    framework::paintBox(painter, inner, courses_style::backDiscInner);
    const double inset = inner.width() * 0.25;
    assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored)
        .paint(&painter, inner.adjusted(inset, inset, -inset, -inset).toRect());
  }
};

// The binding below keeps a reference to look, so look must outlive the bar; the page passes its
// own heap copy.
QWidget* header(const CourseListLook& look) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("courseListHeader"));
  auto* row = new QHBoxLayout(bar);
  auto* back = new BackDiscButton;
  QObject::connect(back, &QAbstractButton::clicked, bar, look.back);
  auto* title = new QLabel;
  title->setObjectName(QStringLiteral("courseListTitle"));
  title->setAlignment(Qt::AlignCenter);
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, courses_style::listTitle.color);
  title->setPalette(palette);
  const framework::Shadow& glow = courses_style::listTitleShadow;
  auto* shadow = new QGraphicsDropShadowEffect(title);
  shadow->setColor(glow.color);
  shadow->setBlurRadius(glow.blur);
  shadow->setOffset(glow.offset);
  title->setGraphicsEffect(shadow);
  // An empty widget as wide as the back button at the other end centres the title on the whole
  // bar, not just on the space beside the button.
  auto* balance = new QWidget;
  row->addWidget(back);
  row->addWidget(title, 1);
  row->addWidget(balance);
  framework::bind(bar, [&look, title, back, balance, row] {
    title->setText(look.title());
    QFont font = courses_style::listTitle.font();
    if (look.cardKind == CourseCardKind::Favourites) {
      // Only the favourites title is held to a pixel range: a scaled size of 30 becomes 24, and 15
      // becomes 18.
      font.setPixelSize(qRound(
          std::clamp(ScreenScaler::scaledFont(courses_style::listTitle.size), 18.0, 24.0)));
    }
    title->setFont(font);
    balance->setFixedWidth(back->width());
    const int side = qRound(ScreenScaler::scaledWidth(16));
    row->setContentsMargins(side, qRound(ScreenScaler::scaledHeight(12)), side,
                            qRound(ScreenScaler::scaledHeight(6)));
  });
  return bar;
}

// ---- Search box -----------------------------------------------------------------------------

// The search box: a rounded, almost white box holding the search icon, the field, the clear button
// (while there is a query) and the search button.
QWidget* searchBox(course_list::CourseList* list) {
  auto* box = new framework::Card(courses_style::searchBox);
  box->setObjectName(QStringLiteral("courseSearch"));
  auto* row = new QHBoxLayout(box);
  auto* icon = new framework::IconWidget(assetIcon(QStringLiteral("search"), AppColors::darkTeal),
                                         courses_style::searchIconSize);
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("courseSearchField"));
  field->setPlaceholderText(QStringLiteral("ابحث عن الدورة / المادة / المدرس"));
  field->setFrame(false);
  QPalette palette = field->palette();
  // A transparent base lets the rounded box show through the field.
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, AppColors::darkTeal);
  field->setPalette(palette);
  auto* clear = new framework::IconButton(assetIcon(QStringLiteral("clear"), AppColors::darkTeal),
                                          courses_style::searchClearButton);
  clear->setObjectName(QStringLiteral("courseSearchClear"));
  clear->setAccessibleName(QStringLiteral("مسح البحث"));
  auto* go = new Button(QStringLiteral("بحث"), courses_style::searchButton);
  go->setObjectName(QStringLiteral("courseSearchButton"));
  row->addWidget(icon);
  row->addWidget(field, 1);
  row->addWidget(clear);
  row->addWidget(go);

  // Typing only hands the text to the controller; scrolling to a match waits for Enter or the
  // search button.
  QObject::connect(field, &QLineEdit::textChanged, box,
                   [list](const QString& text) { list->setQuery(text); });
  QObject::connect(field, &QLineEdit::returnPressed, box, [list] { list->findAndScroll(); });
  QObject::connect(go, &QAbstractButton::clicked, box, [list] { list->findAndScroll(); });
  // The field is cleared with its signals blocked, because textChanged would otherwise call
  // setQuery again right after clearQuery.
  QObject::connect(clear, &QAbstractButton::clicked, box, [list, field] {
    list->clearQuery();
    // The field is emptied too: what it shows is what the search would look for.
    const QSignalBlocker quiet(field);
    field->clear();
  });
  // A query of spaces alone counts as empty and keeps the button hidden. The button is already a
  // child of the box here, so showing it cannot open a window.
  framework::bind(clear, [list, clear] { clear->setVisible(!list->query().trimmed().isEmpty()); });
  framework::bind(box, [row, field] {
    const int pad = qRound(ScreenScaler::scaledWidth(10));
    row->setContentsMargins(pad, qRound(ScreenScaler::scaledHeight(6)), qRound(ScreenScaler::scaledWidth(6)),
                            qRound(ScreenScaler::scaledHeight(6)));
    row->setSpacing(qRound(ScreenScaler::scaledWidth(8)));
    field->setFont(courses_style::searchText.font());
  });
  return box;
}

}  // namespace

// Connections and bindings hold the controller as a bare pointer, so it must stay alive as long as
// the page. The list view becomes a child of the page through the body. The page must come without
// a layout, since one is installed at the end.
void buildCourseListPage(QWidget* page, course_list::CourseList* c, framework::ListView* list,
                         CourseListLook look) {
  page->setObjectName(look.objectName);
  // The page's parameters live as long as the page: the bindings below refer to them.
  auto* owned = new CourseListLook(std::move(look));
  // QWidget deletes its children in its own destructor, before QObject emits destroyed, so the
  // widgets whose bindings refer to these parameters are gone before they are deleted.
  QObject::connect(page, &QObject::destroyed, [owned] { delete owned; });
  const CourseListLook& s = *owned;

  auto* search = searchBox(c);

  auto* body = new QStackedWidget;
  body->setObjectName(QStringLiteral("courseListBody"));
  auto* skeletons = new SkeletonCards;
  auto* error = new QWidget;
  error->setObjectName(QStringLiteral("courseListError"));
  auto* errorColumn = new QVBoxLayout(error);
  auto* errorText = new QLabel;
  errorText->setObjectName(QStringLiteral("courseListErrorText"));
  // Plain text keeps any markup in an error message from being interpreted.
  errorText->setTextFormat(Qt::PlainText);
  errorText->setAlignment(Qt::AlignCenter);
  errorText->setWordWrap(true);
  framework::applyStyle(errorText, courses_style::listError);
  auto* retryButton = new Button(QString(), courses_style::retryButton);
  retryButton->setObjectName(QStringLiteral("courseListRetry"));
  QObject::connect(retryButton, &QAbstractButton::clicked, error, [c] { c->reload(); });
  framework::bind(retryButton, [&s, retryButton] { retryButton->setText(s.retryText()); });
  errorColumn->addStretch(1);
  errorColumn->addWidget(errorText);
  errorColumn->addWidget(retryButton, 0, Qt::AlignHCenter);
  errorColumn->addStretch(1);
  list->setObjectName(QStringLiteral("courseList"));
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  list->setFrameShape(QFrame::NoFrame);
  // CardClicks sets the cursor on moves without a pressed button, and these arrive only with
  // tracking on.
  list->setMouseTracking(true);
  list->viewport()->setAutoFillBackground(false);
  list->setAttribute(Qt::WA_TranslucentBackground);
  list->setStyleSheet(QStringLiteral("background: transparent;"));
  framework::OverlayScrollBar::attach(list, QColor(255, 255, 255, 150));
  // The scroll controller is optional; without one the list simply scrolls by itself.
  if (c->scrollController) c->scrollController->attach(list);
  auto* clicks = new CardClicks(c, list, s.cardKind);
  // Mouse events of a scroll area are delivered to its viewport, so a filter on the list itself
  // would miss them.
  list->viewport()->installEventFilter(clicks);
  auto* empty = new QLabel;
  empty->setObjectName(QStringLiteral("courseListEmpty"));
  empty->setAlignment(Qt::AlignCenter);
  framework::applyStyle(empty, courses_style::listEmpty);
  body->addWidget(skeletons);
  body->addWidget(error);
  body->addWidget(list);
  body->addWidget(empty);

  // The order of the tests sets the precedence: loading hides an error, and an error hides any
  // rows still held. With 5 rows and an error text, the error view shows; the empty text needs all
  // three tests to fail.
  framework::bind(body, [&s, c, body, skeletons, error, list, empty, errorText] {
    if (c->isLoading()) {
      body->setCurrentWidget(skeletons);
    } else if (const auto text = c->errorText()) {
      errorText->setText(*text);
      body->setCurrentWidget(error);
    } else if (c->rowCount() > 0) {
      body->setCurrentWidget(list);
    } else {
      empty->setText(s.emptyText());
      body->setCurrentWidget(empty);
    }
  });
  // The rows follow the controller's list row by row (the list view's own model); a heart, a
  // busy ring or the search's match only repaints the cards on screen.
  framework::bind(list, [c, list, clicks] {
    c->watchCards();
    clicks->setBusy(c->anyBusy());
    list->viewport()->update();
  });
  // A search repaints only the card it unmarks and the one it marks.
  framework::bind(list, [c, list, marked = std::optional<int>()]() mutable {
    // The lambda is mutable so that marked keeps its value between runs. When the match moves from
    // row 2 to row 7, both are repainted and marked becomes 7; on the first run it is empty.
    const std::optional<int> now = c->highlightedIndex();
    for (const std::optional<int>& row : {marked, now}) {
      // The list may have shrunk since a row was marked: a remembered row 9 is skipped when only 4
      // rows are left.
      if (row && *row >= 0 && *row < list->model()->rowCount())
        list->update(list->model()->index(*row, 0));
    }
    marked = now;
  });

  auto* column = new QWidget;
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->addWidget(search);
  columnLayout->addWidget(body, 1);
  // Shown or hidden only once it is inside the page: shown on its own, a widget without a parent
  // would open as a window of its own (and take the keyboard from the program's window).
  framework::bind(search, [c, search] {
    search->setVisible(c->rowCount() > 0 && !c->isLoading());
  });

  auto* background = new BackgroundView;
  auto* pageLayout = new QVBoxLayout(background);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);
  pageLayout->addWidget(header(s));
  auto* centre = new QHBoxLayout;
  centre->addWidget(column, 0, Qt::AlignHCenter);
  pageLayout->addLayout(centre, 1);
  // This must stay the same rounded expression as CourseCardDelegate::rowHeight, or the estimate
  // drifts from the real rows.
  framework::bind(list, [list] {
    // Every card has the same height: rows not measured yet count with it exactly, so a search
    // scrolls straight to its row.
    list->setEstimatedRowHeight(
        qRound(ScreenScaler::scaledHeight(course_card::kHeight + course_card::kGap)));
  });
  framework::bind(column, [&s, column, columnLayout, centre] {
    // The column is the screen width less 32, held between 320 and the scaled maximum. At a scale
    // of 1 with a maximum of 420, a screen of 390 gives 358, 1000 gives 420 and 300 gives 320. The
    // maximum is itself raised to 320 because std::clamp needs its lower bound not to exceed the
    // upper.
    const double widest = std::max(320.0, ScreenScaler::scaledWidth(s.maxBodyWidth));
    column->setFixedWidth(qRound(std::clamp(ScreenScaler::width() - 32, 320.0, widest)));
    columnLayout->setSpacing(qRound(ScreenScaler::scaledHeight(12)));
    centre->setContentsMargins(0, qRound(ScreenScaler::scaledHeight(6)), 0, 0);
  });

  // Until here the background has no parent; adding it to this layout hands the whole widget tree
  // to the page, which then deletes it.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(background);
}
