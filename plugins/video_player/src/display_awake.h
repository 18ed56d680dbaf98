#pragma once

// Keeps the display awake (no screensaver, no display sleep) while at least one holder asks for
// it: every player while it plays. Plain C++, so that each platform's back end builds on its own.

#include <memory>
#include <set>

namespace video_player {

// How one platform keeps its display awake.
class DisplayAwakeBackend {
 public:
  virtual ~DisplayAwakeBackend() = default;
  virtual void inhibit() = 0;  // from now on the display stays awake
  virtual void release() = 0;  // the display may sleep again
};

// The platform's back end: the desktop's screensaver service over D-Bus on Linux, the thread's
// execution state on Windows.
std::unique_ptr<DisplayAwakeBackend> makeDisplayAwakeBackend();

class DisplayAwake {
 public:
  explicit DisplayAwake(std::unique_ptr<DisplayAwakeBackend> backend);
  // The process-wide one, on the platform's back end; used on the UI thread only.
  static DisplayAwake& instance();

  // Adds or removes a holder; the back end is asked to inhibit when the first holder comes and
  // to release when the last one goes.
  void hold(const void* holder, bool on);
  bool isHeld() const { return !holders_.empty(); }

 private:
  std::unique_ptr<DisplayAwakeBackend> backend_;
  std::set<const void*> holders_;
};

}  // namespace video_player
