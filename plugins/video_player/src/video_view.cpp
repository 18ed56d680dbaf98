/*
 * Joins a player's native video window, an overlay and an optional control bar in one widget. The
 * view does not draw the picture itself: window, overlay and shade changes end in redraw(), which
 * asks the controller, and show, hide and destruction are reported there too, since the controller
 * keeps track of the current view. Mouse and key input goes to the player, whose signals in turn
 * update the bar's labels, slider and icons. The bar hides after a spell without input, but only
 * during playback.
 */
#include "video_view.h"

#include "mpv_video_controller.h"
#include "video_overlay.h"
#include "video_window.h"
#include "window_fullscreen.h"

#include <video_player/seek_bar.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>

namespace video_player {
namespace {

constexpr int kControlsHeight = 44;
// Counted from the last mouse move or handled key, because wakeControls() restarts the timer.
constexpr int kControlsIdleMs = 3000;
constexpr Milliseconds kKeySeekStep{5000};

QString timeText(Milliseconds value) {
  // Fractions of a second are cut off, and hours appear only when there are some: 65000 ms reads
  // 1:05, and 3725000 ms reads 1:02:05.
  const qint64 total = value.count() / 1000;
  const qint64 hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
  return hours > 0 ? QStringLiteral("%1:%2:%3")
                         .arg(hours)
                         .arg(minutes, 2, 10, QLatin1Char('0'))
                         .arg(secs, 2, 10, QLatin1Char('0'))
                   : QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

enum class Glyph { Play, Pause, EnterFullscreen, ExitFullscreen };

// White glyphs drawn here, so that the controls read the same on every style and theme.
QIcon glyphIcon(Glyph glyph) {
  // The pixmap has device pixels, 48 x 48 at ratio 2, while the painting below stays in a 24 x 24
  // grid. Without an application object the ratio is 1.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(24, 24) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  switch (glyph) {
    case Glyph::Play:
      painter.drawPolygon(QPolygonF{{7, 4}, {20, 12}, {7, 20}});
      break;
    case Glyph::Pause:
      painter.drawRect(QRectF(6, 4, 4, 16));
      painter.drawRect(QRectF(14, 4, 4, 16));
      break;
    case Glyph::EnterFullscreen:
    case Glyph::ExitFullscreen: {
      painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::SquareCap));
      painter.setBrush(Qt::NoBrush);
      // Four corners, pointing out to enter and in to leave.
      const bool out = glyph == Glyph::EnterFullscreen;
      for (const QPointF corner : {QPointF(4, 4), QPointF(20, 4), QPointF(4, 20), QPointF(20, 20)}) {
        // dx and dy point from the corner to the centre. For (20, 4) they are -1 and 1: to enter,
        // the tip stays there with arms to (15, 4) and (20, 9); to leave, the tip moves to (15, 9)
        // and the arms run outwards to (20, 9) and (15, 4).
        const qreal dx = corner.x() < 12 ? 1 : -1, dy = corner.y() < 12 ? 1 : -1;
        const QPointF tip = out ? corner : corner + QPointF(5 * dx, 5 * dy);
        const qreal sx = out ? dx : -dx, sy = out ? dy : -dy;
        painter.drawLine(tip, tip + QPointF(5 * sx, 0));
        painter.drawLine(tip, tip + QPointF(0, 5 * sy));
      }
      break;
    }
  }
  return QIcon(pixmap);
}

QToolButton* controlButton(QWidget* parent, const QString& name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setIconSize(QSize(22, 22));
  // A click must not take the keyboard focus from the view, whose keyPressEvent() handles the
  // shortcuts.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// ---- PlaybackControls ------------------------------------------------------------------------

PlaybackControls::PlaybackControls(std::shared_ptr<Player> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  setObjectName(QStringLiteral("videoControls"));
  // Time runs from left to right on a seek bar, in every language.
  setLayoutDirection(Qt::LeftToRight);
  // paintEvent() lays down a translucent bar, which a system background would make opaque.
  setAttribute(Qt::WA_NoSystemBackground);
  // The page's own style sheet must not paint boxes into the bar.
  setStyleSheet(QStringLiteral(
      "QLabel { color: white; background: transparent; }"
      "QToolButton { background: transparent; border: none; padding: 2px; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 4px; }"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  playButton_ = controlButton(this, QStringLiteral("videoPlayPause"));
  positionLabel_ = new QLabel(this);
  positionLabel_->setObjectName(QStringLiteral("videoPosition"));
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("videoSeekBar"));
  slider_->setFocusPolicy(Qt::NoFocus);
  // Until a duration is known the slider has nowhere to go but 0.
  slider_->setRange(0, 0);
  durationLabel_ = new QLabel(this);
  durationLabel_->setObjectName(QStringLiteral("videoDuration"));
  fullscreenButton_ = controlButton(this, QStringLiteral("videoFullscreen"));
  for (QLabel* label : {positionLabel_, durationLabel_}) label->setTextFormat(Qt::PlainText);
  row->addWidget(playButton_);
  row->addWidget(positionLabel_);
  row->addWidget(slider_, 1);
  row->addWidget(durationLabel_);
  row->addWidget(fullscreenButton_);

  connect(playButton_, &QToolButton::clicked, this, [this] { player_->playOrPause(); });
  // A press on the groove jumps to the pointer; it and every step of a drag seek there, in whole
  // seconds. Positions set from the player's trigger no action.
  makeSeekBar(*slider_, this,
              [this](int seconds) { player_->seek(Milliseconds(qint64(seconds) * 1000)); });

  // The signals connected below tell of later changes only, so the present state is shown by hand
  // first.
  const PlayerState& state = player_->state();
  showPosition(state.position);
  showDuration(state.duration);
  showPlaying(state.playing);
  setFullscreen(false);
  connect(player_.get(), &Player::positionChanged, this, &PlaybackControls::showPosition);
  connect(player_.get(), &Player::durationChanged, this, &PlaybackControls::showDuration);
  connect(player_.get(), &Player::playingChanged, this, &PlaybackControls::showPlaying);
}

void PlaybackControls::setFullscreen(bool fullscreen) {
  // The icon shows what a click will do, not the present state; showPlaying() follows the same
  // rule.
  fullscreenButton_->setIcon(
      glyphIcon(fullscreen ? Glyph::ExitFullscreen : Glyph::EnterFullscreen));
}

void PlaybackControls::showPosition(Milliseconds position) {
  positionLabel_->setText(timeText(position));
  // During a drag the handle belongs to the user, so playback does not pull it back; the label
  // goes on following the player.
  if (!slider_->isSliderDown()) slider_->setValue(int(position.count() / 1000));
}

void PlaybackControls::showDuration(Milliseconds duration) {
  durationLabel_->setText(timeText(duration));
  // The slider works in whole seconds, as the seek callback expects: 90500 ms gives a range of 0
  // to 90.
  slider_->setRange(0, int(duration.count() / 1000));
}

void PlaybackControls::showPlaying(bool playing) {
  playButton_->setIcon(glyphIcon(playing ? Glyph::Pause : Glyph::Play));
}

void PlaybackControls::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

// ---- MpvVideoView ----------------------------------------------------------------------------

MpvVideoView::MpvVideoView(MpvVideoController& controller, VideoViewOptions options,
                           QWidget* parent)
    : VideoView(parent), controller_(&controller), options_(std::move(options)) {
  setObjectName(QStringLiteral("videoView"));
  // Without tracking, moves would arrive only with a button held, and a hidden bar would not come
  // back on a plain move.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Holds because paintEvent() fills the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The picture's window lies under everything else of the view; the mouse goes through it.
  window_ = new VideoWindow([this] { redraw(); });
  // The container takes ownership of the window, so the view does not delete it itself.
  container_ = QWidget::createWindowContainer(window_, this);
  container_->setObjectName(QStringLiteral("videoSurface"));
  container_->setAttribute(Qt::WA_TransparentForMouseEvents);
  container_->setFocusPolicy(Qt::NoFocus);
  container_->setGeometry(rect());
  container_->lower();
  overlay_ = std::make_unique<VideoOverlay>(this, container_, [this] { redraw(); });
  if (options_.controls) {
    controls_ = new PlaybackControls(controller.player(), this);
    connect(controls_->fullscreenButton(), &QToolButton::clicked, this,
            [this] { toggleFullscreen(); });
    // Single shot: if it fires while the pointer is on the bar, the bar stays, and nothing hides
    // it until a move, a handled key, the pointer leaving or a new start of playback restarts the
    // timer.
    hideControls_.setSingleShot(true);
    hideControls_.setInterval(kControlsIdleMs);
    connect(&hideControls_, &QTimer::timeout, this, [this] {
      // Paused, the controls stay.
      if (controller_ && controller_->player()->state().playing && !controls_->underMouse())
        controls_->hide();
    });
    connect(controller.player().get(), &Player::playingChanged, this, [this](bool playing) {
      if (!playing) {
        // The running timer need not be stopped here, as its handler checks that the player is
        // playing before it hides anything.
        controls_->show();
      } else {
        hideControls_.start();
      }
    });
    layoutControls();
  }
}

MpvVideoView::~MpvVideoView() {
  // The overlay's callback leads to redraw() on this view, so it goes first, while the view and
  // its controller link are still whole.
  overlay_.reset();
  if (controller_) controller_->viewGone(this);
}

void MpvVideoView::redraw() {
  if (controller_) controller_->redraw(this);
}

void MpvVideoView::setShades(std::vector<VideoShade> shades) {
  // Setting equal shades again costs no extra frame.
  if (shades == options_.shades) return;
  options_.shades = std::move(shades);
  redraw();
}

// The caller has to be sure that the controller still exists, since a reference cannot express its
// absence.
VideoController& MpvVideoView::controller() const { return *controller_; }

bool MpvVideoView::isDrawing() const {
  return controller_ && controller_->currentView() == this;
}

void MpvVideoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), options_.fill);
}

void MpvVideoView::resizeEvent(QResizeEvent* event) {
  VideoView::resizeEvent(event);
  // The native window follows the view's full size, and the bar is then put back along the new
  // bottom edge.
  container_->setGeometry(rect());
  layoutControls();
}

void MpvVideoView::showEvent(QShowEvent* event) {
  VideoView::showEvent(event);
  if (controller_) controller_->viewShown(this);
  // Raised after the controller has reacted, so that the bar ends up on top.
  if (controls_) controls_->raise();
}

void MpvVideoView::hideEvent(QHideEvent* event) {
  VideoView::hideEvent(event);
  if (controller_) controller_->viewHidden(this);
}

void MpvVideoView::layoutControls() {
  if (!controls_) return;
  // A strip along the bottom: in a view 400 high it starts at y = 356 and overlaps the picture
  // rather than shrinking it.
  controls_->setGeometry(0, height() - kControlsHeight, width(), kControlsHeight);
  controls_->raise();
}

void MpvVideoView::wakeControls() {
  if (!controls_) return;
  controls_->show();
  controls_->raise();
  hideControls_.start();
}

void MpvVideoView::mouseMoveEvent(QMouseEvent* event) {
  wakeControls();
  VideoView::mouseMoveEvent(event);
}

void MpvVideoView::leaveEvent(QEvent* event) {
  // Starts the countdown afresh, since it may have run out while the pointer rested on the bar.
  // When paused the bar stays, so no timer is needed.
  if (controls_ && controller_ && controller_->player()->state().playing) hideControls_.start();
  VideoView::leaveEvent(event);
}

void MpvVideoView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Without controls the view has no fullscreen gesture, and the event goes to the base class like
  // other buttons' double clicks.
  if (options_.controls && event->button() == Qt::LeftButton) {
    toggleFullscreen();
    return;
  }
  VideoView::mouseDoubleClickEvent(event);
}

void MpvVideoView::keyPressEvent(QKeyEvent* event) {
  // Shortcuts belong to the controls: a view without them leaves its keys to the base class.
  if (!options_.controls || !controller_) return VideoView::keyPressEvent(event);
  Player& player = *controller_->player();
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_K: player.playOrPause(); break;
    case Qt::Key_Left: player.seek(player.state().position - kKeySeekStep); break;
    case Qt::Key_Right: player.seek(player.state().position + kKeySeekStep); break;
    case Qt::Key_F: toggleFullscreen(); break;
    case Qt::Key_Escape:
      // Escape is taken only to leave fullscreen; otherwise it is passed on, so that it can still
      // serve its usual purpose elsewhere.
      if (!isWindowFullscreen(this)) return VideoView::keyPressEvent(event);
      toggleFullscreen();
      break;
    default: return VideoView::keyPressEvent(event);
  }
  // Reached by handled keys only, as the others have returned above.
  wakeControls();
}

void MpvVideoView::toggleFullscreen() {
  const bool entering = !isWindowFullscreen(this);
  // A handler given in the options replaces the built-in window change for its direction; the two
  // directions are independent, so one may be set without the other.
  const auto& handler = entering ? options_.onEnterFullscreen : options_.onExitFullscreen;
  if (handler) {
    handler();
  } else if (entering) {
    enterWindowFullscreen(this);
  } else {
    exitWindowFullscreen(this);
  }
  // Asks the window again instead of using `entering`, because a handler may have left the window
  // as it was; the icon then still matches it.
  if (controls_) controls_->setFullscreen(isWindowFullscreen(this));
}

}  // namespace video_player
