/*
 * Builds the lesson page's widgets and ties them to a state object that resolves, plays and
 * reports. The page hands the route's address to the stream view, which lays out its title bar and
 * body, connects to the state and only then starts it. From there the state drives the view: its
 * observables fill the quality button and the failure panel, and its playerReplaced signal swaps
 * the video view. A choice in the quality menu goes back to the state, which may answer with
 * another player. Removal of the route and destruction both close the state.
 */
#include "youtube_player_screen.h"

#include "core/utils/assets.h"
#include "core/utils/shown_text.h"
#include "features/player/presentation/system_ui.h"
#include "features/youtube/presentation/controllers/windows_youtube_stream_state.h"
#include "features/youtube/presentation/youtube_style.h"

#include <framework/buttons.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QActionGroup>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

int scaled(double length) { return qRound(ScreenScaler::scaledRadius(length)); }

// The failure's text as its label lays it out: each line in the direction of its own first
// letter, set apart from the others (U+2068 ... U+2069). A label lays out all its lines as one
// paragraph in the page's direction, so an English line of the text (yt-dlp's or the player's
// reason) had its full stop put at its start in the Arabic page.
QString linesInTheirOwnDirection(const QString& text) {
  QStringList lines = text.split(u'\n');
  // Empty lines stay empty, so the blank line between the Arabic heading and the reason gets no
  // marks.
  for (QString& line : lines)
    if (!line.isEmpty()) line = QChar(0x2068) + line + QChar(0x2069);
  return lines.join(u'\n');
}

// A plain child widget paints no background of its own; with autoFillBackground it paints the
// palette's Window colour.
void fill(QWidget* widget, const QColor& color) {
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
}

// Holds the video view in the largest 16:9 rectangle that fits, centred.
class AspectBox : public QWidget {
 public:
  using QWidget::QWidget;
  // Reparenting hides a widget, so the content is placed first and then shown explicitly.
  void setContent(QWidget* content) {
    content_ = content;
    if (content_) {
      content_->setParent(this);
      place();
      content_->show();
    }
  }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  // Takes the full width first and falls back to the full height when that is too tall. In 800 x
  // 600 the box is 800 x 450, 75 down from the top. In 1280 x 664 a height of 720 would not fit,
  // so it becomes 1180 x 664, 50 in from the left.
  void place() {
    if (!content_) return;
    QSize box(width(), width() * 9 / 16);
    if (box.height() > height()) box = QSize(height() * 16 / 9, height());
    content_->setGeometry(QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box));
  }
  // Becomes null by itself when showPlayer deletes the view, so a resize before the next view
  // arrives does nothing.
  QPointer<QWidget> content_;
};

}  // namespace

WindowsYoutubeStreamView::WindowsYoutubeStreamView(QString url, QWidget* parent)
    : WindowsYoutubeStreamView(std::move(url), YoutubeResolverOptions::fromSettings(), parent) {}

// The state is built from the member youtubeUrl, because url has already been moved from; this
// relies on youtubeUrl being declared before state_ in the class.
WindowsYoutubeStreamView::WindowsYoutubeStreamView(QString url,
                                                   const YoutubeResolverOptions& options,
                                                   QWidget* parent)
    : QWidget(parent),
      youtubeUrl(std::move(url)),
      state_(std::make_unique<WindowsYoutubeStreamState>(youtubeUrl, options)) {
  setObjectName(QStringLiteral("youtubeStreamView"));
  fill(this, youtube_style::page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildTitleBar());
  column->addWidget(buildBody(), 1);

  // Connected before start(), which emits playerReplaced during the call once its player is made.
  // The body must exist by then too, as showPlayer puts the view into videoBox_.
  connect(state_.get(), &WindowsYoutubeStreamState::playerReplaced, this,
          &WindowsYoutubeStreamView::showPlayer);
  state_->start();
}

// Can run twice for one view: when the route is removed and again from the destructor.
void WindowsYoutubeStreamView::stop() { state_->close(); }

WindowsYoutubeStreamView::~WindowsYoutubeStreamView() {
  // Playback stops and the resolver's program is killed before the views go.
  stop();
  // Deleted by hand because child widgets otherwise go in the QWidget destructor, after state_
  // with its player and video output is already destroyed.
  delete std::exchange(video_, nullptr);
}

QWidget* WindowsYoutubeStreamView::buildTitleBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("youtubeTitleBar"));
  fill(bar, youtube_style::titleBar);
  auto* grid = new QGridLayout(bar);
  grid->setSpacing(0);
  bind(bar, [bar, grid] {
    bar->setFixedHeight(scaled(youtube_style::titleBarHeight));
    const int padding = scaled(youtube_style::titleBarPadding);
    grid->setContentsMargins(padding, 0, padding, 0);
  });

  auto* title = new QLabel(QStringLiteral("مشاهدة الفيديو"));
  title->setObjectName(QStringLiteral("youtubeTitle"));
  title->setTextFormat(Qt::PlainText);
  title->setAlignment(Qt::AlignCenter);
  framework::applyStyle(title, youtube_style::title);
  // Spans all three columns in the row that the buttons share, so the title is centred on the
  // whole bar however wide the quality label grows.
  grid->addWidget(title, 0, 0, 1, 3, Qt::AlignCenter);

  auto* back = new framework::IconButton(
      assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored),
      youtube_style::backButton);
  back->setObjectName(QStringLiteral("youtubeBack"));
  back->setAccessibleName(QStringLiteral("رجوع"));
  connect(back, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  grid->addWidget(back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

  quality_ = new framework::TextButton(QString(), youtube_style::qualityButton);
  quality_->setObjectName(QStringLiteral("youtubeQuality"));
  connect(quality_, &QAbstractButton::clicked, this, &WindowsYoutubeStreamView::showQualityMenu);
  WindowsYoutubeStreamState* state = state_.get();
  // Both conditions are needed: boot() sets the streams before the selection, so for a moment
  // there is a list with nothing chosen, and the button stays hidden until both are there.
  bind(quality_, [quality = quality_, state] {
    const std::optional<MuxedStream>& selected = state->selected();
    const bool shown = !state->streams().isEmpty() && selected.has_value();
    quality->setText(shown ? labelFor(*selected) + QStringLiteral("  ▾") : QString());
    quality->setAccessibleName(QStringLiteral("الجودة: ") + quality->text());
    quality->setVisible(shown);
  });
  grid->addWidget(quality_, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
  // The middle column takes the spare width, which keeps the two buttons at the edges.
  grid->setColumnStretch(1, 1);
  return bar;
}

QWidget* WindowsYoutubeStreamView::buildBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("youtubeBody"));
  auto* stack = new QStackedLayout(body);
  // StackAll keeps both layers visible at once; the default mode would show only the current one.
  stack->setStackingMode(QStackedLayout::StackAll);

  auto* box = new AspectBox;
  box->setObjectName(QStringLiteral("youtubeVideoArea"));
  videoBox_ = box;
  stack->addWidget(box);

  // The failure's text in place of the video. It lies over the video area rather than hiding it,
  // so that a stream chosen from the menu can start (a video output draws only while its view
  // shows) and take the text away once it plays.
  auto* failure = new QWidget;
  failure->setObjectName(QStringLiteral("youtubeErrorPanel"));
  fill(failure, youtube_style::page);
  auto* failureColumn = new QVBoxLayout(failure);
  auto* text = new QLabel;
  text->setObjectName(QStringLiteral("youtubeError"));
  // The reason may come from the resolver program or the player, so characters that look like
  // markup are shown as they are.
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  framework::applyStyle(text, youtube_style::errorText);
  failureColumn->addWidget(text, 0, Qt::AlignCenter);
  WindowsYoutubeStreamState* state = state_.get();
  bind(failure, [failure, failureColumn, text, state] {
    const int margin = scaled(youtube_style::errorMargin);
    failureColumn->setContentsMargins(margin, margin, margin, margin);
    const std::optional<QString>& error = state->error();
    text->setText(linesInTheirOwnDirection(error.value_or(QString())));
    failure->setVisible(error.has_value());
  });
  stack->addWidget(failure);
  // The first widget added is the stack's current one and lies on top in this mode, so the panel
  // is raised above the video area.
  failure->raise();
  return body;
}

// Runs for each playerReplaced signal: once from start() if a player could be made, then whenever
// a later choice replaces the player.
void WindowsYoutubeStreamView::showPlayer() {
  // The earlier view goes with its player (already disposed); the new output gets a view.
  delete std::exchange(video_, nullptr);
  // playSelected() also emits the signal when making the new player failed. There is no video
  // output then, so video_ stays null and the failure panel tells why.
  if (!state_->videoController) return;
  video_ = state_->videoController->createView(
      {.fit = video_player::VideoFit::Contain, .fill = Qt::black, .controls = true});
  video_->setObjectName(QStringLiteral("youtubeVideo"));
  // The cast holds because buildBody() stores an AspectBox in videoBox_. setContent makes the box
  // the view's parent.
  static_cast<AspectBox*>(videoBox_)->setContent(video_);
}

void WindowsYoutubeStreamView::showQualityMenu() {
  const QList<MuxedStream> streams = state_->streams.peek();
  if (streams.isEmpty()) return;
  auto* menu = new QMenu(quality_);
  menu->setObjectName(QStringLiteral("youtubeQualityMenu"));
  // Every click builds a new menu, so each one frees itself on closing, along with its actions and
  // group.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setLayoutDirection(Qt::LeftToRight);
  menu->setFont(framework::scaledFont(youtube_style::menuTextSize));
  QPalette palette = menu->palette();
  palette.setColor(QPalette::Window, youtube_style::menu);
  palette.setColor(QPalette::Base, youtube_style::menu);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::ButtonText, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(0x55, 0x55, 0x55));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  menu->setPalette(palette);
  // An action group is exclusive by default, so one entry at most carries the check mark.
  auto* group = new QActionGroup(menu);
  const std::optional<MuxedStream> selected = state_->selected.peek();
  for (const MuxedStream& stream : streams) {
    QAction* entry = menu->addAction(labelFor(stream));
    entry->setCheckable(true);
    entry->setChecked(selected == stream);
    group->addAction(entry);
    // popup() returns at once, so the stream is captured by value: the local list is gone when an
    // entry is triggered. With the state as context object, the connection ends when the state
    // does.
    connect(entry, &QAction::triggered, state_.get(),
            [state = state_.get(), stream] { state->choose(stream); });
  }
  // Lines up the right edges of menu and button, just below the button: with a button 80 wide and
  // a menu 200 wide, the menu starts 120 left of the button.
  menu->popup(quality_->mapToGlobal(QPoint(quality_->width() - menu->sizeHint().width(),
                                           quality_->height())));
}

YoutubePlayerScreen::YoutubePlayerScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("youtubePlayerScreen"));
  setLayoutDirection(Qt::LeftToRight);
  const QVariant url = framework::Router::instance().arguments().value(QStringLiteral("youtubeUrl"));
  // A missing argument is an invalid QVariant, which cannot convert, so the view gets empty text;
  // that yields no video id and boot() shows the invalid-link failure.
  view_ = new WindowsYoutubeStreamView(url.canConvert<QString>() ? url.toString() : QString());
  // The page being built is the one on top.
  const int page = framework::Router::instance().currentPageId();
  // The signal reports removals of other pages too, so the id taken during construction is
  // compared; by then another page may be the current one.
  connect(&framework::Router::instance(), &framework::Router::pageRemoved, this,
          [this, page](int removed) {
            if (removed == page && view_) view_->stop();
          });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view_);
}

YoutubePlayerScreen::~YoutubePlayerScreen() {
  // Deleted here rather than left to the QWidget destructor, so that playback has ended before the
  // orientation is requested. That request is spawned, since a destructor cannot await it.
  delete std::exchange(view_, nullptr);
  framework::spawn(SystemUi::setPreferredOrientations({Orientation::PortraitUp}));
}
