/*
 * Builds the lesson page as one column: the video area, the progress block, the main controls and
 * the extra controls, with a top bar laid over the video. User actions go out to the controller or
 * straight to the player, while progress and the play state come back through the player's
 * signals, and loading and errors through the controller's observables. The builders must run
 * before showProgress() and the signal connections, since they create the slider, the time labels
 * and the play button that those update. The player can be null, in which case the page still
 * appears, with a black video area, and seeking does nothing.
 */
#include "hls_player_screen.h"

#include "core/utils/appstyles.h"
#include "core/widgets/background_view.h"
#include "features/player/presentation/controllers/hls_player_controller.h"
#include "features/player/presentation/player_style.h"
#include "features/player/presentation/widgets/player_buttons.h"
#include "features/player/presentation/widgets/player_icons.h"

#include <framework/icons.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <video_player/seek_bar.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;
using video_player::Milliseconds;

namespace {

const QColor kPage(0x12, 0x12, 0x12);
const QColor kSheet(0x1E, 0x1E, 0x1E);
// For a window 720 high the video area gets 720 * 0.35 = 252.
constexpr double kVideoShare = 0.35;   // of the window's height
constexpr int kCornerRadius = 20;      // the video area's bottom corners
constexpr int kTopBarMargin = 12;

int scaledW(double w) { return qRound(ScreenScaler::scaledWidth(w)); }
int scaledH(double h) { return qRound(ScreenScaler::scaledHeight(h)); }
// Never below 1, so that a very small window cannot reduce a radius, a groove or the slider's
// handle to nothing.
int scaledR(double r) { return std::max(1, qRound(ScreenScaler::scaledRadius(r))); }

// A label's font size and weight, following the window's size.
void bindFont(QLabel* label, int size, bool bold = false) {
  // Starts from the label's current font, so only the size and the weight change and the family is
  // kept. The lower bound matters because QFont accepts only pixel sizes above zero.
  bind(label, [label, size, bold] {
    QFont font = label->font();
    font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(size))));
    font.setBold(bold);
    label->setFont(font);
  }, "font");
}

QLabel* textLabel(const QString& text, const QColor& color, int size, bool bold = false) {
  auto* label = new QLabel(text);
  // Failure messages are shown through this too; as plain text, characters that look like markup
  // appear as they are.
  label->setTextFormat(Qt::PlainText);
  // A style sheet, not the palette: a parent's style sheet (the sheet's entries) overrides that.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
  bindFont(label, size, bold);
  return label;
}

// The page's background over the video area's bottom corners, outside their rounding.
class BottomCorners : public QWidget {
 public:
  explicit BottomCorners(QWidget* parent = nullptr) : QWidget(parent) {
    // The overlay covers the whole video area, so without this it would take the clicks meant for
    // the video's own controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Fills what is left of a bottom strip of height r once a rounded rectangle of height 2r is
    // cut out of it. The rectangle's upper corners lie above the strip, so just the two lower ones
    // leave a mark. With r = 20 and a height of 252, the strip runs from 232 to 252 and the
    // rectangle from 212 to 252.
    const qreal r = scaledR(kCornerRadius);
    QPainterPath outside;
    outside.addRect(QRectF(0, height() - r, width(), r));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, height() - 2 * r, width(), 2 * r), r, r);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outside.subtracted(rounded), kPage);
  }
};

// The top bar's two gradients and the video area's: drawn with the picture.
std::vector<video_player::VideoShade> videoShades(int topBarHeight) {
  return {{.edge = Qt::BottomEdge, .extent = 0, .color = QColor(0, 0, 0, 178)},
          {.edge = Qt::TopEdge, .extent = topBarHeight, .color = QColor(0, 0, 0, 128)}};
}

// A named row of the page, without margins of its own.
std::pair<QWidget*, QHBoxLayout*> pageRow(const QString& name) {
  // The row has no parent here; it gets one when the constructor adds it to the page's column.
  auto* row = new QWidget;
  row->setObjectName(name);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  return {row, layout};
}

int topBarHeight() {
  // One button plus the margin above and below it. The bar's geometry and the shade over the video
  // both use this value, so the gradient ends where the bar does; buildTopBar() must keep the same
  // margin.
  return scaledR(player_style::topBarButton.size) + 2 * scaledR(kTopBarMargin);
}

}  // namespace

HlsPlayerScreen::HlsPlayerScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("hlsPlayerScreen"));
  setLayoutDirection(Qt::LeftToRight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kPage);
  setPalette(palette);

  // The route's binding registered the controller; a page opened without it makes its own.
  if (!framework::Registry::isRegistered<HlsPlayerController>())
    framework::Registry::add(HlsPlayerController::fromRoute());
  controller_ = framework::Registry::find<HlsPlayerController>();
  // Read once: a player that the controller made after this point would not reach the page. It is
  // null when the controller could not make one.
  player_ = controller_->player;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildVideoArea());
  auto* gap = new QWidget;  // an empty block with a margin of 20
  bind(gap, [gap] { gap->setFixedHeight(scaledH(40)); });
  column->addWidget(gap);
  column->addWidget(buildProgress());
  column->addWidget(buildMainControls());
  column->addStretch(1);
  column->addWidget(buildExtraControls());
  auto* bottom = new QWidget;
  bind(bottom, [bottom] { bottom->setFixedHeight(scaledH(30)); });
  column->addWidget(bottom);

  // The bar is a child of the page but not part of the column, so it takes no height from the
  // video area and needs resizeEvent() to place it. Raising it keeps it above the column's
  // widgets, where its buttons can be clicked.
  topBar_ = buildTopBar();
  topBar_->raise();

  // Fills the labels and gives the slider a valid range before the first position arrives, and
  // also when there is no player to send one.
  showProgress(Milliseconds(0));
  if (player_) {
    connect(player_.get(), &video_player::Player::positionChanged, this,
            &HlsPlayerScreen::showProgress);
    // The icon follows the player's own state and not the click, so it stays right whatever
    // started or stopped playback.
    connect(player_.get(), &video_player::Player::playingChanged, this, [this](bool playing) {
      playPause_->setPlayerIcon(playing ? PlayerIcon::Pause : PlayerIcon::Play);
    });
  }
}

QString HlsPlayerScreen::formatDuration(Milliseconds duration) {
  // Fractions of a second are dropped and negative values count as zero. For example, 65999 ms
  // gives 65 s and "01:05", while 3725000 ms gives 3725 s, which is 1 h, 3725 / 60 % 60 = 2 min
  // and 5 s, so "01:02:05". The hours appear only when they are not zero.
  const qint64 total = std::max<qint64>(0, duration.count() / 1000);
  const qint64 hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  const QString minutesAndSeconds = twoDigits(minutes) + u':' + twoDigits(seconds);
  return hours == 0 ? minutesAndSeconds : twoDigits(hours) + u':' + minutesAndSeconds;
}

QWidget* HlsPlayerScreen::buildVideoArea() {
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("videoArea"));
  bind(area, [area] { area->setFixedHeight(qRound(ScreenScaler::height() * kVideoShare)); });
  auto* stack = new QStackedLayout(area);
  // Shows the stacked widgets together; the default mode would show only the current one and hide
  // the video or the status.
  stack->setStackingMode(QStackedLayout::StackAll);

  if (controller_->videoController) {
    // The whole picture, black beside it: the area is far wider than a lesson's picture, and
    // cutting the picture to fill it would lose most of the board.
    video_ = controller_->videoController->createView(
        {.fit = video_player::VideoFit::Contain, .fill = Qt::black, .controls = true});
    video_->setObjectName(QStringLiteral("playerVideo"));
    stack->addWidget(video_);
  } else {
    // Without a video output a plain black widget takes the view's place, and the status above it
    // can still show why the player did not start.
    auto* empty = new QWidget;
    empty->setAutoFillBackground(true);
    QPalette palette = empty->palette();
    palette.setColor(QPalette::Window, Qt::black);
    empty->setPalette(palette);
    stack->addWidget(empty);
  }

  // While the playlist loads: a spinner; when it failed: why.
  auto* status = new QWidget;
  status->setObjectName(QStringLiteral("playerStatus"));
  // Lets clicks through to the video view below, which has its controls turned on.
  status->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* statusColumn = new QVBoxLayout(status);
  statusColumn->setAlignment(Qt::AlignCenter);
  auto* spinner = new Spinner(36, Qt::white);
  spinner->setObjectName(QStringLiteral("playerLoading"));
  auto* error = textLabel(QString(), Qt::white, 16);
  error->setObjectName(QStringLiteral("playerError"));
  error->setAlignment(Qt::AlignCenter);
  error->setWordWrap(true);
  statusColumn->addWidget(spinner, 0, Qt::AlignCenter);
  statusColumn->addWidget(error, 0, Qt::AlignCenter);
  HlsPlayerController* controller = controller_;
  bind(spinner, [spinner, controller] { spinner->setVisible(controller->isLoading()); });
  // Whether an error is set decides if the label shows, so it disappears again when getVideo()
  // clears the error at the start of a load. The width limit makes a long failure text wrap
  // instead of running across the whole area.
  bind(error, [error, controller] {
    const std::optional<QString>& text = controller->errorText();
    error->setText(text.value_or(QString()));
    error->setVisible(text.has_value());
    error->setMaximumWidth(scaledW(900));
  });
  stack->addWidget(status);
  auto* corners = new BottomCorners;
  stack->addWidget(corners);
  // The stack lowers every widget added after the first: the status and the corners go back
  // above the video, where the video view draws them over its picture.
  status->raise();
  corners->raise();
  if (video_) {
    // Set again when the scale changes, because the top shade's extent is the bar's current
    // height.
    bind(video_, [this] { video_->setShades(videoShades(topBarHeight())); }, "shades");
  }
  return area;
}

QWidget* HlsPlayerScreen::buildProgress() {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("progressBlock"));
  auto* column = new QVBoxLayout(block);
  column->setSpacing(4);
  bind(block, [column] { column->setContentsMargins(scaledW(20), 0, scaledW(20), 0); });

  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("progressSlider"));
  slider_->setFocusPolicy(Qt::NoFocus);
  slider_->setCursor(Qt::PointingHandCursor);
  // The handle is taller than the groove, and the negative margin lets it stick out equally above
  // and below. With sizes of 16 and 4 the margin is -(16 - 4) / 2 = -6 and the handle's radius is
  // 16 / 2 = 8, which makes it a circle. The whole sheet is rebuilt on a change of scale, since
  // its lengths are fixed pixels.
  bind(slider_, [slider = slider_] {
    const int handle = scaledR(16);
    slider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: %1px; background: rgba(255,255,255,60);"
                       " border-radius: %2px; }"
                       "QSlider::sub-page:horizontal { background: %3; border-radius: %2px; }"
                       "QSlider::handle:horizontal { background: white; width: %4px; height: %4px;"
                       " margin: -%5px 0; border-radius: %6px; }")
            .arg(scaledR(4))
            .arg(scaledR(2))
            .arg(AppColors::teal.name())
            .arg(handle)
            .arg((handle - scaledR(4)) / 2)
            .arg(handle / 2));
  });
  // A press on the groove puts the handle under the pointer; it and every step of a drag seek
  // there, in whole seconds. Positions the page sets trigger no action.
  video_player::makeSeekBar(*slider_, this, [this](int seconds) {
    // Widened to 64 bits before the multiplication, so that the milliseconds cannot overflow an
    // int.
    if (player_) player_->seek(Milliseconds(qint64(seconds) * 1000));
  });
  column->addWidget(slider_);

  auto* times = new QHBoxLayout;
  position_ = textLabel(QString(), Qt::white, 14);
  position_->setObjectName(QStringLiteral("positionText"));
  duration_ = textLabel(QString(), QColor(0xBD, 0xBD, 0xBD), 14);
  duration_->setObjectName(QStringLiteral("durationText"));
  times->addWidget(position_);
  times->addStretch(1);
  times->addWidget(duration_);
  column->addLayout(times);
  return block;
}

QWidget* HlsPlayerScreen::buildMainControls() {
  auto [row, layout] = pageRow(QStringLiteral("mainControls"));
  // The lambda stores its own copy of the layout pointer, so it can run again after this method
  // has returned.
  bind(row, [layout = layout] { layout->setSpacing(scaledW(20)); });
  auto* back10 = buildControlButton(AppColors::teal, AppColors::darkTeal, PlayerIcon::Replay10,
                                    [this] { seekBy(-10); });
  back10->setObjectName(QStringLiteral("replay10Button"));
  // Starts with the play icon; the constructor's playingChanged handler swaps it from then on.
  // That handler uses playPause_, so this must be built first.
  playPause_ = buildControlButton(AppColors::teal.lighter(115), AppColors::darkTeal,
                                  PlayerIcon::Play, [this] { controller_->playOrPause(); }, 70, 40);
  playPause_->setObjectName(QStringLiteral("playPauseButton"));
  auto* forward10 = buildControlButton(AppColors::teal, AppColors::darkTeal, PlayerIcon::Forward10,
                                       [this] { seekBy(10); });
  forward10->setObjectName(QStringLiteral("forward10Button"));
  layout->addStretch(1);
  for (QWidget* button : {static_cast<QWidget*>(back10), static_cast<QWidget*>(playPause_),
                          static_cast<QWidget*>(forward10)})
    layout->addWidget(button, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

QWidget* HlsPlayerScreen::buildExtraControls() {
  auto [row, layout] = pageRow(QStringLiteral("extraControls"));
  // Seeks first and then plays, so a paused lesson also starts again from the beginning and not
  // from where it stood.
  auto* replay = buildSecondaryButton(PlayerIcon::Replay, QStringLiteral("إعادة"), [this] {
    if (!player_) return;
    player_->seek(Milliseconds(0));
    player_->play();
  });
  replay->setObjectName(QStringLiteral("replayButton"));
  auto* speed = speedMenu();
  auto* quality = buildSecondaryButton(PlayerIcon::Hd, QStringLiteral("الجودة"),
                                       [this] { showQualityMenu(); });
  quality->setObjectName(QStringLiteral("qualityButton"));
  auto* fullscreen = buildSecondaryButton(PlayerIcon::Fullscreen, QStringLiteral("ملء الشاشة"),
                                          [this] { controller_->openFullscreen(); });
  fullscreen->setObjectName(QStringLiteral("fullscreenButton"));
  // Evenly spaced: the same room before, between and after.
  layout->addStretch(1);
  for (QWidget* button : {replay, speed, quality, fullscreen}) {
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addStretch(1);
  }
  return row;
}

QWidget* HlsPlayerScreen::buildTopBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("topBar"));
  auto* row = new QHBoxLayout(bar);
  bind(bar, [row] {
    const int margin = scaledR(kTopBarMargin);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(scaledR(8));
  });
  const auto button = [](PlayerIcon icon, const QString& name, const QString& accessibleName) {
    auto* button = new framework::IconButton(playerIcon(icon, Qt::white), player_style::topBarButton);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    return button;
  };
  auto* back = button(PlayerIcon::Back, QStringLiteral("backButton"), QStringLiteral("رجوع"));
  connect(back, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  // Neither does anything.
  auto* share = button(PlayerIcon::Share, QStringLiteral("shareButton"), QStringLiteral("مشاركة"));
  auto* more = button(PlayerIcon::More, QStringLiteral("moreButton"), QStringLiteral("المزيد"));
  row->addWidget(back);
  row->addStretch(1);
  row->addWidget(share);
  row->addWidget(more);
  return bar;
}

void HlsPlayerScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Laid over the top of the page, across its width.
  topBar_->setGeometry(0, 0, width(), topBarHeight());
}

ControlButton* HlsPlayerScreen::buildControlButton(QColor from, QColor to, PlayerIcon icon,
                                                   std::function<void()> action, int size,
                                                   int iconSize) {
  auto* button = new ControlButton(from, to, icon, size, iconSize);
  // The page is the connection's context: the actions passed in capture the page, and Qt drops the
  // connection when the page is destroyed.
  connect(button, &QAbstractButton::clicked, this, std::move(action));
  return button;
}

SecondaryButton* HlsPlayerScreen::buildSecondaryButton(PlayerIcon icon, const QString& label,
                                                       std::function<void()> action) {
  auto* button = new SecondaryButton(icon, label);
  connect(button, &QAbstractButton::clicked, this, std::move(action));
  return button;
}

SecondaryButton* HlsPlayerScreen::speedMenu() {
  auto* button = new SecondaryButton(PlayerIcon::Settings, QStringLiteral("السرعة"));
  button->setObjectName(QStringLiteral("speedButton"));
  connect(button, &QAbstractButton::clicked, this, [this, button] {
    // A new menu is made for each click and deletes itself on closing; otherwise the closed menus
    // would pile up as children of the button.
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("speedMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // No entry is marked as the current one.
    for (const HlsPlayerController::Speed& speed : HlsPlayerController::speeds()) {
      QAction* entry = menu->addAction(speed.label);
      // Copied by value, so the handler does not depend on the loop's variable when an entry is
      // chosen later.
      const double rate = speed.rate;
      connect(entry, &QAction::triggered, this, [this, rate] { controller_->setSpeed(rate); });
    }
    // Opens the menu above the button, left edges aligned. If the button's top is at y = 600 on
    // the screen and the menu is 90 high, the menu starts at 510 and ends at the button. popup()
    // returns at once, so playback updates go on while the menu is open.
    menu->popup(button->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
  });
  return button;
}

void HlsPlayerScreen::showQualityMenu() {
  framework::BottomSheetOptions options;
  options.background = Qt::transparent;  // the sheet paints its own rounded top
  // The sheet is started and not waited for, and no result is read from it. The builder captures
  // nothing, so it does not depend on the page's members.
  framework::spawn(framework::showBottomSheet(
      [] {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("qualitySheet"));
        // The selector limits the background and the rounded corners to the sheet itself; without
        // it the rules would also apply to the child widgets.
        sheet->setStyleSheet(QStringLiteral("#qualitySheet { background: %1;"
                                            " border-top-left-radius: 20px;"
                                            " border-top-right-radius: 20px; }")
                                 .arg(kSheet.name()));
        sheet->setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(20, 12, 20, 24);
        column->setSpacing(10);
        auto* handle = new QWidget;
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(QStringLiteral("background: #5A5A5A; border-radius: 2px;"));
        column->addWidget(handle, 0, Qt::AlignHCenter);
        auto* title = textLabel(QStringLiteral("اختر الجودة"), Qt::white, 18, true);
        title->setObjectName(QStringLiteral("qualityTitle"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        // The first entry is always the selected one; choosing any only closes the sheet.
        const std::pair<const char16_t*, const char16_t*> entries[] = {
            {u"1080p", u"Full HD"}, {u"720p", u"HD"}, {u"480p", u"SD"}, {u"360p", u"منخفضة"}};
        bool first = true;
        for (const auto& [name, detail] : entries) {
          column->addWidget(qualityOption(QString::fromUtf16(name), QString::fromUtf16(detail), first));
          first = false;
        }
        return sheet;
      },
      options));
}

QWidget* HlsPlayerScreen::qualityOption(const QString& title, const QString& subtitle,
                                        bool selected) {
  auto* option = new framework::CardButton(selected ? player_style::qualitySelected
                                                    : player_style::qualityOption);
  // The title makes the name unique among the entries, for example "quality:720p".
  option->setObjectName(QStringLiteral("quality:") + title);
  option->setAccessibleName(title);
  auto* row = new QHBoxLayout(option);
  row->setContentsMargins(16, 8, 16, 8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = textLabel(title, Qt::white, 16, selected);
  name->setObjectName(QStringLiteral("qualityName"));
  auto* detail = textLabel(subtitle, QColor(0x9E, 0x9E, 0x9E), 13);
  for (QLabel* label : {name, detail}) {
    // The card is the button, so a click on its texts has to pass through the labels to reach it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One column, whatever the script of the text.
    label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
  }
  texts->addWidget(name);
  texts->addWidget(detail);
  row->addLayout(texts, 1);
  auto* mark = new framework::IconWidget(
      playerIcon(selected ? PlayerIcon::CheckCircle : PlayerIcon::Circle,
                 selected ? AppColors::teal : QColor(0x75, 0x75, 0x75)),
      24);
  mark->setObjectName(selected ? QStringLiteral("qualitySelected") : QStringLiteral("qualityOpen"));
  row->addWidget(mark);
  connect(option, &QAbstractButton::clicked, [] { framework::closeBottomSheet(); });
  return option;
}

// Runs for each position the player reports. With a position of 90500 ms and a duration of 754300
// ms, the range becomes 0 to 754, the handle goes to 90 and the labels read "01:30" and "12:34".
void HlsPlayerScreen::showProgress(Milliseconds position) {
  // The duration is read from the player's state at each position.
  const Milliseconds duration = player_ ? player_->state().duration : Milliseconds(0);
  const qint64 durationSeconds = duration.count() / 1000;
  // Until at least one second of duration is known the range is 0 to 1, so the slider never gets
  // an empty range.
  const int maximum = durationSeconds > 0 ? int(durationSeconds) : 1;
  slider_->setRange(0, maximum);
  // While the user holds the handle, playback must not pull it away from the pointer; the time
  // labels still follow the player.
  if (!slider_->isSliderDown())
    slider_->setValue(int(std::clamp<qint64>(position.count() / 1000, 0, maximum)));
  position_->setText(formatDuration(position));
  duration_->setText(formatDuration(duration));
}

void HlsPlayerScreen::seekBy(int seconds) {
  if (!player_) return;
  // Works in whole seconds, so the fraction of the current position is lost: from 95400 ms, a step
  // of 10 goes to 95 + 10 = 105 s.
  const qint64 now = player_->state().position.count() / 1000;
  const qint64 end = player_->state().duration.count() / 1000;
  // Going back stops at the start: 10 seconds back from second 4 gives 0, not -6. Going forward
  // from second 750 of 754 gives 754.
  qint64 target = std::max<qint64>(0, now + seconds);
  // Forward stops at the end; with the duration not known yet it just goes forward.
  if (seconds > 0 && end > 0) target = std::min(target, end);
  player_->seek(Milliseconds(target * 1000));
}
