#pragma once

// What the player tests share: the real components registered as the host registers them, the
// test stream served on 127.0.0.1, and a player that plays without a sound device.

#include <fake_hls_server.h>

#include <engine/components.h>
#include <plugins/registrations.h>
#include <video_player/video_player.h>

#include <QTest>

#include <memory>

namespace player_tests {

inline std::shared_ptr<video_player::VideoPlayer> registerComponents() {
  return video_player::registerDirectly();
}

inline video_player::PlayerConfiguration testConfiguration() {
  video_player::PlayerConfiguration configuration;
  configuration.audioOutput = QStringLiteral("null");
  return configuration;
}

// The stream the test run made once (a CTest fixture) and its server.
inline std::unique_ptr<FakeHlsServer> startStreamServer() {
  auto server = std::make_unique<FakeHlsServer>(QStringLiteral(TAMREL_TEST_HLS_STREAM));
  if (!server->start()) return nullptr;
  return server;
}

// Waits for the player to play with its position past `position`.
inline bool playsPast(video_player::Player& player, video_player::Milliseconds position,
                      int timeoutMs = 20000) {
  return QTest::qWaitFor(
      [&] { return player.state().playing && player.state().position > position; }, timeoutMs);
}

}  // namespace player_tests
