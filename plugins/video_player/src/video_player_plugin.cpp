// The video output component: players over libmpv and their video outputs.

#include "mpv_player.h"
#include "mpv_video_controller.h"
#include "window_fullscreen.h"

#include <engine/components.h>
#include <plugins/registrations.h>
#include <video_player/video_player.h>

#include <stdexcept>

namespace video_player {
namespace {

// Hands the interface's calls on to MpvPlayer, MpvVideoController and the window fullscreen
// functions; it keeps no state itself, and the two counts come from MpvPlayer's statics.
class MpvVideoPlayer final : public VideoPlayer {
 public:
  std::shared_ptr<Player> createPlayer(const PlayerConfiguration& configuration) override {
    return MpvPlayer::create(configuration);
  }

  std::shared_ptr<VideoController> createVideoController(std::shared_ptr<Player> player) override {
    // The cast yields a second shared owner of the same player, so `player` can be moved from
    // below while `mpv` stays valid. A null player, or one of another class, ends in the throw.
    auto mpv = std::dynamic_pointer_cast<MpvPlayer>(player);
    if (!mpv) throw std::invalid_argument("a video output needs a player of this component");
    // The engine draws one picture per instance: a player has one video output.
    if (auto existing = mpv->videoOutput.lock()) return existing;
    auto output = std::make_shared<MpvVideoController>(std::move(player), mpv);
    // Held weakly: once the last user drops the output, lock() gives null and the next call builds
    // a new one.
    mpv->videoOutput = output;
    return output;
  }

  void enterFullscreen(QWidget* widget) override { enterWindowFullscreen(widget); }
  void exitFullscreen(QWidget* widget) override { exitWindowFullscreen(widget); }
  bool isFullscreen(const QWidget* widget) const override { return isWindowFullscreen(widget); }

  int livePlayers() const override { return MpvPlayer::liveInstances(); }
  std::uint64_t playersCreated() const override { return MpvPlayer::instancesCreated(); }
};

}  // namespace

std::shared_ptr<VideoPlayer> registerDirectly() {
  engine::DirectRegistrar mediaLibs(plugins::kMediaLibs);
  plugins::registerMediaLibs(&mediaLibs);
  engine::DirectRegistrar videoOutput(plugins::kVideoOutput);
  plugins::registerVideoOutput(&videoOutput);
  // The lookup comes last because the component is in the registry only after registerVideoOutput
  // has published it.
  return engine::ComponentRegistry::instance().get<VideoPlayer>(plugins::kVideoOutput);
}

}  // namespace video_player

void plugins::registerVideoOutput(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<video_player::MpvVideoPlayer>());
}
