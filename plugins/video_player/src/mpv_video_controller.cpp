#include "mpv_video_controller.h"

#include "video_view.h"

#include <algorithm>

namespace video_player {

MpvVideoController::MpvVideoController(std::shared_ptr<Player> player,
                                       std::shared_ptr<MpvPlayer> mpv)
    : player_(std::move(player)), mpv_(std::move(mpv)) {
  mpv_->expectVideoOutput(true);
}

MpvVideoController::~MpvVideoController() {
  // Views that outlive their output show nothing more.
  for (MpvVideoView* view : views_) view->forgetController();
  delete surface_.data();
  mpv_->expectVideoOutput(false);
}

VideoView* MpvVideoController::createView(const VideoViewOptions& options, QWidget* parent) {
  auto* view = new MpvVideoView(*this, options, parent);
  views_.insert(views_.begin(), view);
  return view;
}

VideoView* MpvVideoController::currentView() const { return current_; }

MpvVideoView* MpvVideoController::lastShownExcept(const MpvVideoView* view) const {
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (*it != view && (*it)->isVisible()) return *it;
  return nullptr;
}

void MpvVideoController::viewShown(MpvVideoView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it != views_.end()) views_.erase(it);
  views_.push_back(view);
  drawIn(view);
}

void MpvVideoController::viewHidden(MpvVideoView* view) {
  if (view != current_) return;
  // Stays where it is when no other view shows: a hidden view keeps its surface.
  if (MpvVideoView* other = lastShownExcept(view)) drawIn(other);
}

void MpvVideoController::viewGone(MpvVideoView* view) {
  std::erase(views_, view);
  if (view != current_) return;
  current_ = nullptr;
  if (MpvVideoView* other = lastShownExcept(view)) {
    drawIn(other);
  } else if (surface_) {
    // Parked, hidden, in the same window, so that its OpenGL context (and the render context)
    // lives on for the next view; a view that is a window of its own takes it along.
    surface_->hide();
    QWidget* window = view->window();
    surface_->setParent(window == view ? nullptr : window);
  }
}

void MpvVideoController::viewResized(MpvVideoView* view) {
  if (view == current_ && surface_) surface_->setGeometry(view->rect());
}

void MpvVideoController::drawIn(MpvVideoView* view) {
  if (mpv_->isDisposed()) return;
  if (!surface_) surface_ = new VideoSurface(mpv_, counters_);
  if (surface_->parentWidget() != view) surface_->setParent(view);
  current_ = view;
  surface_->setFill(view->options().fill);
  surface_->setGeometry(view->rect());
  surface_->lower();
  surface_->show();
  // Cover fills the view and cuts off the overflow; contain shows the whole picture.
  mpv_->setProperty("panscan", view->options().fit == VideoFit::Cover ? 1.0 : 0.0);
}

}  // namespace video_player
