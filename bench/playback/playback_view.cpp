// The program's video output as the player page shows it (the picture covering the video area,
// with the desktop controls), alone in a window of a given size: plays one HLS stream to its end
// and exits. bench/playback/run.py measures its CPU time against the mpv program's.
//
// usage: bench_playback_view URL WIDTH HEIGHT

#include <engine/components.h>
#include <plugins/registrations.h>
#include <video_player/video_player.h>

#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s URL WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  for (const auto& [name, registerWith] :
       {std::pair<const char*, void (*)(engine::PluginRegistrar*)>{plugins::kMediaLibs,
                                                                    plugins::registerMediaLibs},
        {plugins::kVideoOutput, plugins::registerVideoOutput}}) {
    engine::DirectRegistrar registrar(name);
    registerWith(&registrar);
  }
  auto component = engine::ComponentRegistry::instance().get<video_player::VideoPlayer>(
      plugins::kVideoOutput);
  video_player::PlayerConfiguration configuration;
  configuration.audioOutput = QStringLiteral("null");
  auto player = component->createPlayer(configuration);
  auto output = component->createVideoController(player);
  std::unique_ptr<video_player::VideoView> view(
      output->createView({.fit = video_player::VideoFit::Cover, .controls = true}));
  view->setWindowTitle(QStringLiteral("tamrel playback"));
  view->resize(QString::fromUtf8(argv[2]).toInt(), QString::fromUtf8(argv[3]).toInt());
  view->show();

  int result = 0;
  auto ended = player->completedStream().listen([&](bool completed) {
    if (completed) application.quit();
  });
  auto failed = player->errorStream().listen([&](const QString& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    result = 1;
    application.quit();
  });
  player->open(QUrl(QString::fromUtf8(argv[1])));
  application.exec();
  player->dispose();
  return result;
}
