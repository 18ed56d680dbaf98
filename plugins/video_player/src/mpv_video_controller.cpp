#include "mpv_video_controller.h"

#include "video_view.h"

#include <algorithm>

namespace video_player {

MpvVideoController::MpvVideoController(std::shared_ptr<Player> player,
                                       std::shared_ptr<MpvPlayer> mpv)
    : player_(std::move(player)),
      mpv_(std::move(mpv)),
      renderer_(mpv_, [this] {
        if (current_) draw(current_);
      }) {
  mpv_->expectVideoOutput(true);
}

MpvVideoController::~MpvVideoController() {
  // Views that outlive their output show nothing more.
  for (MpvVideoView* view : views_) {
    renderer_.forget(view->videoWindow());
    view->forgetController();
  }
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
  // Stays where it is when no other view shows: a hidden view keeps the picture.
  if (MpvVideoView* other = lastShownExcept(view)) drawIn(other);
}

void MpvVideoController::viewGone(MpvVideoView* view) {
  std::erase(views_, view);
  renderer_.forget(view->videoWindow());
  if (view != current_) return;
  current_ = nullptr;
  if (MpvVideoView* other = lastShownExcept(view)) drawIn(other);
}

void MpvVideoController::redraw(MpvVideoView* view) { draw(view); }

void MpvVideoController::drawIn(MpvVideoView* view) {
  if (mpv_->isDisposed()) return;
  const MpvVideoView* before = std::exchange(current_, view);
  // Cover fills the view and cuts off the overflow; contain shows the whole picture.
  mpv_->setProperty("panscan", view->options().fit == VideoFit::Cover ? 1.0 : 0.0);
  draw(view);
  // The view left shows its fill until it draws the picture again.
  if (before && before != view && before->isVisible())
    draw(const_cast<MpvVideoView*>(before));
}

void MpvVideoController::draw(MpvVideoView* view) {
  if (!view->isVisible()) return;
  VideoRenderer::Layers layers{view->options().fill, &view->shades(), &view->overlay().image()};
  renderer_.draw(view->videoWindow(), view == current_ && !mpv_->isDisposed(), layers);
}

}  // namespace video_player
