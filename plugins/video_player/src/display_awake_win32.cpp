// Windows: the UI thread's execution state keeps the display and the system awake.

#include "display_awake.h"

#include <windows.h>

namespace video_player {
namespace {

class ExecutionStateBackend final : public DisplayAwakeBackend {
 public:
  void inhibit() override {
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
  }
  void release() override { SetThreadExecutionState(ES_CONTINUOUS); }
};

}  // namespace

std::unique_ptr<DisplayAwakeBackend> makeDisplayAwakeBackend() {
  return std::make_unique<ExecutionStateBackend>();
}

}  // namespace video_player
