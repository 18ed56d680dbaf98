/*
 * Builds the lesson page as one scrolling column and ties each part to a shared
 * VideoScreenController. The controller's flags and texts are read inside bind calls that set what
 * the widgets show, while presses on play, send, refresh and the exam rows go back to it. The
 * constructor must find the controller first, because the build methods take it from controller_.
 * A few local widgets cover what plain layouts don't: a 16:9 play area, a turning chevron and a
 * list without scroll bars. The comment box trims its own text before the controller's text model
 * reads it.
 */
#include "video_screen.h"

#include "core/utils/assets.h"
#include "core/utils/is_arabic.h"
#include "core/widgets/background_view.h"
#include "features/courses/presentation/widgets/transparent_scroll.h"
#include "features/lesson/presentation/controllers/video_screen_controller.h"
#include "features/lesson/presentation/lesson_style.h"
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
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;
namespace st = lesson_style;

namespace {

// Rounded to whole pixels, and a small length may come to 0 here; scaledR goes through
// scaledLength, which stops at 1.
int scaledW(double w) { return qRound(ScreenScaler::scaledWidth(w)); }
int scaledH(double h) { return qRound(ScreenScaler::scaledHeight(h)); }
int scaledR(double r) { return scaledLength(r); }

// The 16:9 area of the play card: a light gradient with rounded corners. What stands in it is laid
// out on `content()`, a child that covers the area: a layout on the area itself would give the card
// the layout's height (that of the play button alone) instead of the area's 16:9 height.
class PlayArea : public QWidget {
 public:
  // The content widget is a child of the area but stands in no layout, so resizeEvent is what
  // gives it its size.
  PlayArea() : content_(new QWidget(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  QWidget* content() const { return content_; }
  bool hasHeightForWidth() const override { return true; }
  // Whole-number division drops the fraction: a width of 1120 gives 630, and 641 gives 360. The
  // size hint of 640 x 360 keeps the same ratio.
  int heightForWidth(int width) const override { return width * 9 / 16; }
  QSize sizeHint() const override { return {640, 360}; }

 protected:
  void resizeEvent(QResizeEvent*) override { content_->setGeometry(rect()); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, st::playAreaTop);
    gradient.setColorAt(1, st::playAreaBottom);
    QPainterPath path;
    const double r = ScreenScaler::scaledRadius(st::playAreaRadius);
    path.addRoundedRect(QRectF(rect()), r, r);
    painter.fillPath(path, gradient);
  }

 private:
  QWidget* content_;
};

// The chevron of the exams section: pointing down while closed, up while open.
class Chevron : public QWidget {
 public:
  Chevron() {
    bind(this, [this] { setFixedSize(scaledR(22), scaledR(22)); });
  }
  // Only records the state and asks for a repaint; the turning is done in paintEvent.
  void setOpen(bool open) {
    open_ = open;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The origin moves to the middle, the quarter turn happens there, and the origin moves back so
    // that rect() can be used unchanged. Without the two moves the picture would turn about the
    // top left corner and leave the widget.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(open_ ? 90 : -90);
    painter.translate(-width() / 2.0, -height() / 2.0);
    assetIcon(QStringLiteral("chevron"), AppColors::darkTeal).paint(&painter, rect());
  }

 private:
  bool open_ = false;
};

// A list view that is as tall as its rows and leaves scrolling to the page.
class ExamList : public framework::ListView {
 public:
  ExamList() {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // A viewport fills its background by default. With that off, the card shows through the gap
    // that ExamRowDelegate leaves under each row.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
  }
};

}  // namespace

CommentBox::CommentBox(int limit, QWidget* parent) : QTextEdit(parent), limit_(limit) {
  // Formatted text is pasted as bare characters, so the box holds only what toPlainText counts.
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QTextEdit::WidgetWidth);
  // Tab moves the focus on instead of typing a tab character, so the keyboard can leave the box.
  setTabChangesFocus(true);
  // Before the controller's text model hears of the change (connections run in order).
  connect(this, &QTextEdit::textChanged, this, &CommentBox::enforceLimit);
}

// Runs on each change of the text. Its own removal raises textChanged again, and that inner call
// finds no excess and returns at once.
void CommentBox::enforceLimit() {
  const QString text = toPlainText();
  const int excess = int(text.size()) - limit_;
  if (excess <= 0) return;
  // What goes over the limit was typed or pasted just before the cursor.
  QTextCursor cursor = textCursor();
  // With a limit of 10, 13 characters and the cursor at 8, the excess is 3 and characters 5 to 7
  // go. If the cursor stands nearer the start than the excess, say at 1, end becomes 3 and the
  // first three go, so the cut has its full length either way.
  const int end = std::max(cursor.position(), excess);
  // The excess is above 0 and end is at most the text's length, so start is a valid index for the
  // surrogate test. Stepping back one removes the whole pair and leaves the text one unit under
  // the limit.
  int start = end - excess;
  // Never keep half of a character outside the basic plane.
  if (start > 0 && text.at(start).isLowSurrogate()) --start;
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  // textCursor() gave a copy, so it has to be set back; the caret then stands where the cut was
  // made.
  setTextCursor(cursor);
}

bool VideoScreen::isArabic() { return ::isArabic(); }

// Sets controller_ before any build method runs, then stacks the parts in the order they appear on
// the page.
VideoScreen::VideoScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("videoScreen"));
  // The route's binding registered the controller; a page opened without it makes its own.
  if (!framework::Registry::isRegistered<VideoScreenController>())
    framework::Registry::add(VideoScreenController::fromRoute());
  controller_ = framework::Registry::find<VideoScreenController>();
  bind(this, [this] { setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });

  QVBoxLayout* page = BackgroundView::fill(this);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("videoScreenContent"));
  auto* column = new QVBoxLayout(content);
  bind(content, [column] {
    const int m = scaledR(st::pageMargin);
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(scaledH(st::sectionGap));
  });
  column->addWidget(buildTopRow());
  column->addWidget(buildPlayCard());
  column->addWidget(buildCommentCard());
  // AlignAbsolute keeps the button at the left edge; plain AlignLeft would be mirrored when the
  // page reads right to left.
  column->addWidget(buildSendButton(), 0, Qt::AlignLeft | Qt::AlignAbsolute);
  column->addWidget(buildExamsCard());
  auto* bottom = new QWidget;
  bind(bottom, [bottom] { bottom->setFixedHeight(scaledH(24)); });
  column->addWidget(bottom);
  // Takes the spare height of a tall window, so the cards stay together at the top instead of
  // spreading out.
  column->addStretch(1);

  // The page's background shows through the scroll area (the glass back button is made for it).
  page->addWidget(transparentScroll(content, QStringLiteral("videoScreenScroll")));
}

QWidget* VideoScreen::buildTopRow() {
  VideoScreenController* c = controller_;
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("videoTopRow"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* back = new framework::CircleButton(
      assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored),
      st::backButton);
  back->setObjectName(QStringLiteral("videoBack"));
  back->setAccessibleName(QStringLiteral("رجوع"));
  // With a single page on the router there is nothing to return to, so the press does nothing.
  connect(back, &QAbstractButton::clicked, this, [] {
    if (framework::Router::instance().depth() > 1) framework::Router::instance().back();
  });
  layout->addWidget(back);
  layout->addStretch(1);

  auto* refresh = new framework::CircleButton(QIcon(), st::refreshButton);
  refresh->setObjectName(QStringLiteral("examsRefresh"));
  // A child of the button but in no layout, which is why the binding below centres it by hand.
  auto* busy = new PulseBox(st::smallPlaceholder, 4, refresh);
  busy->setObjectName(QStringLiteral("examsRefreshBusy"));
  // One flag drives the whole button: while exams load it is disabled, so it can't start a second
  // load, and its icon gives way to the pulsing box. setVisible is used instead of setShown, so
  // the box switches at once and keeps its initial full opacity.
  bind(refresh, [c, refresh, busy] {
    const bool loading = c->isLoading();
    const QString tip = framework::tr(QStringLiteral("exams.refresh"));
    refresh->setToolTip(tip);
    refresh->setAccessibleName(tip);
    refresh->setEnabled(!loading);
    refresh->setIcon(loading ? QIcon() : assetIcon(QStringLiteral("refresh"), AppColors::darkTeal));
    busy->setVisible(loading);
    busy->move((refresh->width() - busy->width()) / 2, (refresh->height() - busy->height()) / 2);
  });
  // The controller is the connection's context object, so the connection ends with it and the
  // captured pointer is not used after that. The play, send and exam list connections follow the
  // same rule.
  connect(refresh, &QAbstractButton::clicked, c,
          [c] { framework::spawn(c->loadExams(), QStringLiteral("loading the lesson's exams")); });
  layout->addWidget(refresh);
  return row;
}

QWidget* VideoScreen::buildPlayCard() {
  VideoScreenController* c = controller_;
  auto* card = new framework::Card(st::playCard);
  card->setObjectName(QStringLiteral("playCard"));
  auto* column = new QVBoxLayout(card);
  bind(card, [column] {
    const int m = scaledR(st::playCardPadding);
    column->setContentsMargins(m, m, m, m);
  });
  auto* area = new PlayArea;
  area->setObjectName(QStringLiteral("playArea"));
  column->addWidget(area);
  // The layout goes on content(), not on the area, so that the area keeps its own height for
  // width.
  auto* areaLayout = new QVBoxLayout(area->content());
  areaLayout->setAlignment(Qt::AlignCenter);

  auto* play = new framework::CircleButton(assetIcon(QStringLiteral("play"), Qt::white,
                                                     framework::IconDirection::Mirrored),
                                           st::playButton);
  play->setObjectName(QStringLiteral("playButton"));
  play->setAccessibleName(QStringLiteral("تشغيل الدرس"));
  areaLayout->addWidget(play, 0, Qt::AlignCenter);
  auto* busy = new PulseBox(24, 12);
  busy->setObjectName(QStringLiteral("playBusy"));
  areaLayout->addWidget(busy, 0, Qt::AlignCenter);
  auto* note = plainLabel(st::playNote, QStringLiteral("playNote"));
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  areaLayout->addWidget(note, 0, Qt::AlignCenter);
  // The note is shown only when the controller has one, and its text is cleared otherwise, so an
  // old note doesn't stay in the label.
  bind(play, [c, play, busy, note] {
    // While attendance is being recorded the play control is busy and a second press does nothing.
    const bool starting = c->isStarting();
    play->setEnabled(!starting);
    busy->setVisible(starting);
    const std::optional<QString> text = c->playerNote();
    note->setVisible(text.has_value());
    note->setText(text.value_or(QString()));
  });
  connect(play, &QAbstractButton::clicked, c,
          [c] { framework::spawn(c->onPlayTap(), QStringLiteral("starting the lesson")); });
  return card;
}

QWidget* VideoScreen::buildCommentCard() {
  VideoScreenController* c = controller_;
  auto* card = new framework::Card(st::card);
  card->setObjectName(QStringLiteral("commentCard"));
  auto* column = new QVBoxLayout(card);
  bind(card, [column] {
    const int m = scaledR(10);
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(scaledR(6));
  });
  auto* header = new framework::Card(st::commentHeader);
  auto* headerRow = new QHBoxLayout(header);
  auto* title = plainLabel(st::sectionTitle, QStringLiteral("commentTitle"));
  bind(title, [title] { title->setText(framework::tr(QStringLiteral("video.comment_title"))); });
  headerRow->addWidget(title);
  headerRow->addStretch(1);
  column->addWidget(header);

  auto* box = new CommentBox(VideoScreenController::kMaxCommentLength);
  box->setObjectName(QStringLiteral("commentBox"));
  box->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  // Font and height are set together because the height comes from the font. With a line spacing
  // of 20, four lines and a document margin of 4, the box is 80 + 8 + 2 = 90 pixels high.
  bind(box, [box] {
    box->setPlaceholderText(framework::tr(QStringLiteral("video.comment_hint")));
    const QFont font = st::commentText.font();
    box->setFont(font);
    const int lines = QFontMetrics(font).lineSpacing() * st::commentLines;
    box->setFixedHeight(lines + 2 * int(box->document()->documentMargin()) + 2);
  });
  c->commentController->attach(box);
  column->addWidget(box);
  return card;
}

QWidget* VideoScreen::buildSendButton() {
  VideoScreenController* c = controller_;
  auto* button = new framework::CardButton(st::sendButton);
  button->setObjectName(QStringLiteral("sendComment"));
  auto* row = new QHBoxLayout(button);
  bind(button, [row] {
    row->setContentsMargins(scaledW(16), scaledH(10), scaledW(16), scaledH(10));
    row->setSpacing(scaledW(8));
  });
  auto* icon = new framework::IconWidget(
      assetIcon(QStringLiteral("send"), AppColors::teal, framework::IconDirection::Mirrored), 18);
  auto* busy = new PulseBox(st::smallPlaceholder, 4);
  busy->setObjectName(QStringLiteral("sendBusy"));
  auto* label = plainLabel(st::sendLabel, QStringLiteral("sendLabel"));
  row->addWidget(icon);
  row->addWidget(busy);
  row->addWidget(label);
  // The icon and the pulsing box trade places as sending starts and ends, and the button is
  // disabled meanwhile so the same comment isn't sent twice by a second press. The accessible name
  // is copied from the label, so the label's text must be set first.
  bind(button, [c, button, icon, busy, label] {
    const bool sending = c->isSending();
    button->setEnabled(!sending);
    icon->setVisible(!sending);
    busy->setVisible(sending);
    label->setText(framework::tr(sending ? QStringLiteral("common.loading_sending")
                                         : QStringLiteral("common.send_comment")));
    button->setAccessibleName(label->text());
  }, "state");
  connect(button, &QAbstractButton::clicked, c,
          [c] { framework::spawn(c->submitComment(), QStringLiteral("sending a comment")); });
  return button;
}

// The header is a checkable button whose checked state is the section's open state. Which page the
// pane shows depends on the controller alone, so it is kept up to date while the section is
// closed.
QWidget* VideoScreen::buildExamsCard() {
  VideoScreenController* c = controller_;
  auto* card = new framework::Card(st::card);
  card->setObjectName(QStringLiteral("examsCard"));
  auto* column = new QVBoxLayout(card);
  bind(card, [column] {
    const int m = scaledR(10);
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(scaledR(8));
  });

  auto* header = new framework::CardButton(framework::CardButtonStyle{});
  header->setObjectName(QStringLiteral("examsHeader"));
  header->setCheckable(true);
  auto* headerRow = new QHBoxLayout(header);
  bind(header, [headerRow] { headerRow->setContentsMargins(scaledR(6), scaledR(6), scaledR(6), scaledR(6)); });
  auto* title = plainLabel(st::sectionTitle, QStringLiteral("examsTitle"));
  bind(title, [title, header] {
    title->setText(framework::tr(QStringLiteral("exams.title")));
    header->setAccessibleName(title->text());
  });
  auto* titleBusy = new PulseBox(st::titlePlaceholder, 4);
  titleBusy->setObjectName(QStringLiteral("examsTitleBusy"));
  // Needed because setShown(false) returns early on a box that was never asked to show; without
  // this line the box would stand in the header before any load.
  titleBusy->hide();
  auto* chevron = new Chevron;
  headerRow->addWidget(title);
  headerRow->addWidget(titleBusy);
  headerRow->addStretch(1);
  headerRow->addWidget(chevron);
  column->addWidget(header);
  bind(titleBusy, [c, titleBusy] { titleBusy->setShown(c->isLoading()); });

  // The pane: one of four looks, all kept; the section keeps it while it is closed.
  auto* pane = new QStackedWidget;
  pane->setObjectName(QStringLiteral("examPane"));
  // Must be added first: the binding below picks the skeleton by index 0, and the other pages by
  // pointer.
  pane->addWidget(skeletonList());
  auto* error = new ErrorBox(
      [c] { framework::spawn(c->loadExams(), QStringLiteral("loading the lesson's exams")); });
  pane->addWidget(error);
  auto* empty = emptyBox(QString());
  pane->addWidget(empty);
  auto* list = new ExamList;
  list->setObjectName(QStringLiteral("examList"));
  // The model is given the same nameOf that the delegate paints with, so both agree on an exam
  // without a name.
  auto* model = new framework::ListModel<GetExam::Payload>(
      c->exams, [](const GetExam::Payload& exam) { return ExamRowDelegate::nameOf(exam); }, list);
  auto* delegate = new ExamRowDelegate(list);
  list->setItemDelegate(delegate);
  list->setModel(model);
  pane->addWidget(list);
  // Shared by mouse clicks and keyboard activation; an invalid index is dropped before rowOf is
  // asked for its row.
  const auto open = [c](const QModelIndex& index) {
    if (!index.isValid()) return;
    c->onExamTap(framework::ListModel<GetExam::Payload>::rowOf(index));
  };
  connect(list, &QAbstractItemView::clicked, c, open);
  connect(list, &QAbstractItemView::activated, c, open);
  // This must stay the same sum, rounded the same way, as ExamRowDelegate::rowHeight, or the last
  // row would be cut off or followed by a blank strip. Five rows of 80 pixels give 400; with no
  // exams the height is 1.
  bind(list, [c, list] {
    // As tall as its rows: the page scrolls, not the list.
    const int rowHeight = qRound(ScreenScaler::scaledHeight(st::examRowHeight + st::examRowGap));
    list->setEstimatedRowHeight(rowHeight);
    list->setFixedHeight(std::max(1, c->exams.size() * rowHeight));
  });
  // Found by the object name that emptyBox gives its label. If the name changes there, this is
  // null and the binding below would dereference it.
  auto* emptyText = empty->findChild<QLabel*>(QStringLiteral("emptyText"));
  // The order of the tests decides what wins: loading hides an earlier error or list, an error
  // hides exams already held, and the empty box appears only when neither applies. On a retry
  // after a failure the skeleton therefore shows at once.
  bind(pane, [c, pane, error, empty, list, emptyText] {
    emptyText->setText(framework::tr(QStringLiteral("exams.none_for_course")));
    if (c->isLoading()) {
      pane->setCurrentIndex(0);
    } else if (const std::optional<QString> text = c->errorText()) {
      error->setMessage(*text);
      pane->setCurrentWidget(error);
    } else if (c->exams.isEmpty()) {
      pane->setCurrentWidget(empty);
    } else {
      pane->setCurrentWidget(list);
    }
    // The pane is as tall as what it shows.
    for (int i = 0; i < pane->count(); ++i)
      pane->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == pane->currentIndex()
                                                               ? QSizePolicy::Preferred
                                                               : QSizePolicy::Ignored);
    // QStackedWidget counts a page with the Ignored policy as having no height, so only the
    // current page sets the pane's height: a 90 pixel error box isn't stretched to a 400 pixel
    // list. The current page must be chosen before the loop that sets the policies.
    pane->adjustSize();
  });
  // The section starts closed. This has to match the unchecked header and the chevron's initial
  // state, since toggled comes only when the state changes.
  pane->hide();
  column->addWidget(pane);
  connect(header, &QAbstractButton::toggled, this, [pane, chevron](bool open) {
    pane->setVisible(open);
    chevron->setOpen(open);
  });
  return card;
}
