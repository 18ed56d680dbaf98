#pragma once

#include <functional>

namespace framework {

// Frame notifications: `onNextFrame` runs a callable right after the next frame is rendered. The
// application points the scheduler at the engine's frame hook; without one (tests) the callable
// runs on the next turn of the event loop, after pending paints.
class Frames {
 public:
  using Scheduler = std::function<bool(std::function<void()>)>;
  static void setScheduler(Scheduler scheduler);
  static void onNextFrame(std::function<void()> callback);
};

}  // namespace framework
