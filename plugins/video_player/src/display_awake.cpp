#include "display_awake.h"

namespace video_player {

DisplayAwake::DisplayAwake(std::unique_ptr<DisplayAwakeBackend> backend)
    : backend_(std::move(backend)) {}

DisplayAwake& DisplayAwake::instance() {
  // Never destroyed: the back end may still be answered after the application object is gone.
  static DisplayAwake* const awake = new DisplayAwake(makeDisplayAwakeBackend());
  return *awake;
}

void DisplayAwake::hold(const void* holder, bool on) {
  const bool wasHeld = isHeld();
  if (on) {
    holders_.insert(holder);
  } else {
    holders_.erase(holder);
  }
  if (!backend_ || wasHeld == isHeld()) return;
  if (isHeld()) {
    backend_->inhibit();
  } else {
    backend_->release();
  }
}

}  // namespace video_player
