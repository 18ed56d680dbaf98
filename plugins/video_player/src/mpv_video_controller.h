#pragma once

// The video output of one player: one renderer (one OpenGL context, one render context) that
// draws in whichever of its views was shown last. When that view is hidden or destroyed the
// output goes back to the view shown before it that is still shown.

#include "mpv_player.h"
#include "video_renderer.h"

#include <video_player/video_player.h>

#include <vector>

namespace video_player {

class MpvVideoView;

class MpvVideoController final : public VideoController {
 public:
  MpvVideoController(std::shared_ptr<Player> player, std::shared_ptr<MpvPlayer> mpv);
  ~MpvVideoController() override;

  const std::shared_ptr<Player>& player() const override { return player_; }
  VideoView* createView(const VideoViewOptions& options, QWidget* parent) override;
  VideoView* currentView() const override;
  std::uint64_t framesDrawn() const override { return renderer_.counters().frames; }
  int renderContextsCreated() const override { return renderer_.counters().renderContexts; }

  // From the views.
  void viewShown(MpvVideoView* view);
  void viewHidden(MpvVideoView* view);
  void viewGone(MpvVideoView* view);
  // The view's window must be drawn again (exposed, resized, or what lies over it changed).
  void redraw(MpvVideoView* view);

 private:
  void drawIn(MpvVideoView* view);
  void draw(MpvVideoView* view);
  MpvVideoView* lastShownExcept(const MpvVideoView* view) const;

  std::shared_ptr<Player> player_;
  std::shared_ptr<MpvPlayer> mpv_;
  VideoRenderer renderer_;
  MpvVideoView* current_ = nullptr;
  std::vector<MpvVideoView*> views_;  // least recently shown first
};

}  // namespace video_player
