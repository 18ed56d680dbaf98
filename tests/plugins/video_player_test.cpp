// The player over libmpv against a real HLS stream served on 127.0.0.1: playback, seeking,
// rate, the end of an item, disposal, failures, and the display kept awake while playing.

#include "player_fixture.h"

#include <media_libs/media_libs.h>

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QOpenGLContext>
#include <QTest>

using namespace std::chrono_literals;
using video_player::Milliseconds;
using video_player::Player;

// The desktop's screensaver service, as the player sees it on the session bus.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  QStringList calls;

 public slots:
  uint Inhibit(const QString& application, const QString&) {
    calls.append(QStringLiteral("Inhibit %1 -> %2").arg(application).arg(++lastCookie_));
    return lastCookie_;
  }
  void UnInhibit(uint cookie) { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }

 private:
  uint lastCookie_ = 40;
};

class VideoPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void plays_data();
  void plays();
  void seeksPausesAndResumes();
  void aSeekBeforeTheItemLoadsWaitsForIt();
  void playsAtDoubleRateToTheEndAndReplays();
  void disposingStopsPlaybackAndSegmentRequests();
  void disposingWhileASegmentIsOnItsWay();
  void failuresReachTheErrorStream_data();
  void failuresReachTheErrorStream();
  void theDisplayStaysAwakeWhilePlaying();
  void aViewWithoutOpenGLLetsTheSoundPlay();

 private:
  std::shared_ptr<Player> newPlayer() { return component_->createPlayer(player_tests::testConfiguration()); }

  std::shared_ptr<video_player::VideoPlayer> component_;
  std::unique_ptr<FakeHlsServer> server_;
  QTemporaryDir folder_;
};

void VideoPlayerTest::initTestCase() {
  component_ = player_tests::registerComponents();
  // Before anything loaded the library (its name comes from the setting at the first load): a
  // missing library is reported, not a crash.
  qputenv("TAMREL_MPV_LIBRARY", "libmpv-that-is-not-there.so.2");
  QVERIFY_THROWS_EXCEPTION(media_libs::MediaLibraryMissing, component_->createPlayer());
  qunsetenv("TAMREL_MPV_LIBRARY");
  engine::ComponentRegistry::instance().get<media_libs::MediaLibraries>(plugins::kMediaLibs)
      ->ensureInitialized();
  QVERIFY(folder_.isValid());
}

void VideoPlayerTest::init() {
  server_ = player_tests::startStreamServer();
  QVERIFY2(server_, "the test stream cannot be served (was it made?)");
}

void VideoPlayerTest::cleanup() {
  server_.reset();
  QCOMPARE(component_->livePlayers(), 0);
}

void VideoPlayerTest::plays_data() {
  QTest::addColumn<bool>("fromLocalFile");
  QTest::newRow("playlist by its address") << false;
  // As a lesson plays: the playlist written to a file, its segments named by http addresses.
  QTest::newRow("local playlist of http segments") << true;
}

void VideoPlayerTest::plays() {
  QFETCH(bool, fromLocalFile);
  QUrl media = server_->playlistUrl();
  if (fromLocalFile) {
    QFile file(folder_.filePath(QStringLiteral("playlist.m3u8")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(server_->absolutePlaylist());
    file.close();
    media = QUrl::fromLocalFile(file.fileName());
  }
  auto player = newPlayer();
  QList<bool> playing, buffering;
  QList<Milliseconds> durations;
  QStringList errors;
  auto s1 = player->playingStream().listen([&](bool value) { playing.append(value); });
  auto s2 = player->bufferingStream().listen([&](bool value) { buffering.append(value); });
  auto s3 = player->durationStream().listen([&](Milliseconds value) { durations.append(value); });
  auto s4 = player->errorStream().listen([&](const QString& error) { errors.append(error); });

  player->open(media);
  QVERIFY(player_tests::playsPast(*player, 1500ms));
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
  QCOMPARE(playing.first(), true);
  // Buffering while the item opened, then no more.
  QVERIFY(buffering.contains(true));
  QCOMPARE(player->state().buffering, false);
  QVERIFY(!durations.isEmpty());
  QVERIFY2(qAbs(player->state().duration.count() - 6000) <= 200,
           qPrintable(QString::number(player->state().duration.count())));
  QVERIFY(!server_->segmentRequests().isEmpty());
  // The position keeps advancing.
  const Milliseconds seen = player->state().position;
  QVERIFY(QTest::qWaitFor([&] { return player->state().position > seen + 300ms; }, 10000));
}

void VideoPlayerTest::seeksPausesAndResumes() {
  auto player = newPlayer();
  player->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*player, 200ms));

  player->pause();
  QTRY_COMPARE_WITH_TIMEOUT(player->state().playing, false, 10000);
  player->seek(4000ms);
  QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player->state().position.count() - 4000) < 250,
                            qPrintable(QString::number(player->state().position.count())), 10000);
  // Paused, the position stays where the seek put it.
  QTest::qWait(500);
  QVERIFY2(qAbs(player->state().position.count() - 4000) < 250,
           qPrintable(QString::number(player->state().position.count())));

  player->playOrPause();
  QVERIFY(player_tests::playsPast(*player, 4300ms));
  player->playOrPause();
  QTRY_COMPARE_WITH_TIMEOUT(player->state().playing, false, 10000);
  player->dispose();
}

void VideoPlayerTest::aSeekBeforeTheItemLoadsWaitsForIt() {
  auto player = newPlayer();
  // A seek with nothing opened is dropped without an error.
  QStringList errors;
  auto s = player->errorStream().listen([&](const QString& error) { errors.append(error); });
  player->seek(2000ms);
  player->open(server_->playlistUrl());
  QTRY_VERIFY_WITH_TIMEOUT(player->state().buffering, 10000);
  player->seek(3000ms);
  QVERIFY(player_tests::playsPast(*player, 3000ms));
  QVERIFY2(player->state().position < 4500ms,
           qPrintable(QString::number(player->state().position.count())));
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

void VideoPlayerTest::playsAtDoubleRateToTheEndAndReplays() {
  auto player = newPlayer();
  QList<double> rates;
  QList<bool> completed;
  auto s1 = player->rateStream().listen([&](double rate) { rates.append(rate); });
  auto s2 = player->completedStream().listen([&](bool value) { completed.append(value); });
  player->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*player, 200ms));

  player->setRate(2.0);
  QTRY_COMPARE_WITH_TIMEOUT(player->state().rate, 2.0, 10000);
  QCOMPARE(rates, QList<double>{2.0});
  // Rates that make no sense are ignored.
  player->setRate(0.0);
  player->setRate(-1.0);

  // The item ends on its last frame, still loaded and no longer playing.
  QTRY_VERIFY_WITH_TIMEOUT(player->state().completed, 20000);
  QCOMPARE(player->state().playing, false);
  QTRY_VERIFY2(player->state().position >= 5500ms,
               qPrintable(QString::number(player->state().position.count())));
  QCOMPARE(completed, QList<bool>{true});
  QCOMPARE(player->state().rate, 2.0);

  // Playing an ended item starts it over.
  player->play();
  QTRY_VERIFY_WITH_TIMEOUT(player->state().playing && player->state().position < 3000ms, 10000);
  QCOMPARE(player->state().completed, false);
}

void VideoPlayerTest::disposingStopsPlaybackAndSegmentRequests() {
  auto player = newPlayer();
  QList<Milliseconds> positions;
  auto s = player->positionStream().listen([&](Milliseconds value) { positions.append(value); });
  player->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*player, 500ms));
  QCOMPARE(component_->livePlayers(), 1);
  const std::uint64_t instance = player->instanceId();

  player->dispose();
  QVERIFY(player->isDisposed());
  QCOMPARE(component_->livePlayers(), 0);
  QCOMPARE(player->state().playing, false);
  QVERIFY(!player->positionStream().hasListeners());
  const qsizetype positionsSeen = positions.size();
  const int requestsSeen = server_->requestCount();
  QTest::qWait(1000);
  QCOMPARE(positions.size(), positionsSeen);
  QCOMPARE(server_->requestCount(), requestsSeen);

  // Everything after disposal is ignored, a second disposal too.
  player->play();
  player->seek(1000ms);
  player->open(server_->playlistUrl());
  player->dispose();
  QTest::qWait(300);
  QCOMPARE(server_->requestCount(), requestsSeen);
  QCOMPARE(player->instanceId(), instance);
}

void VideoPlayerTest::disposingWhileASegmentIsOnItsWay() {
  // The server keeps its answers: the player waits on its first segment when it is disposed.
  server_->http().hold(true);
  auto player = newPlayer();
  QSignalSpy segments(server_.get(), &FakeHlsServer::segmentRequested);
  player->open(server_->playlistUrl());
  // The playlist answers (it is read more than once while the item opens), the segments wait.
  QVERIFY(QTest::qWaitFor(
      [&] {
        if (!segments.isEmpty()) return server_->http().heldCount() > 0;
        server_->http().releaseHeld();
        return false;
      },
      10000));

  player->dispose();
  QCOMPARE(component_->livePlayers(), 0);
  const qsizetype requested = segments.size();
  server_->http().hold(false);
  server_->http().releaseHeld();
  QTest::qWait(1000);
  QCOMPARE(segments.size(), requested);
}

void VideoPlayerTest::failuresReachTheErrorStream_data() {
  QTest::addColumn<QString>("media");
  QTest::newRow("missing local file")
      << QUrl::fromLocalFile(folder_.filePath(QStringLiteral("missing/playlist.m3u8"))).toString();
  // A port that nothing listens on: the server of this test, stopped.
  FakeStudentApi stopped;
  QVERIFY(stopped.start());
  const QString closed = stopped.baseUrl();
  QTest::newRow("server not reachable") << closed + QStringLiteral("/hls/index.m3u8");
  QTest::newRow("playlist not found") << QStringLiteral("/hls/missing.m3u8");
  // A signed address: its query never reaches an error text or a log line.
  QTest::newRow("signed address not found")
      << QStringLiteral("/hls/missing.m3u8?token=SIGNED-SECRET&expires=1");
  QTest::newRow("not a media file") << QStringLiteral("text");
  QTest::newRow("unknown scheme") << QStringLiteral("nosuchscheme://host/playlist.m3u8");
}

void VideoPlayerTest::failuresReachTheErrorStream() {
  QFETCH(QString, media);
  QUrl url(media);
  if (media.startsWith('/')) url = QUrl(server_->http().baseUrl() + media);
  if (media == QLatin1String("text")) {
    QFile file(folder_.filePath(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("these are not moving pictures\n");
    url = QUrl::fromLocalFile(file.fileName());
  }
  auto player = newPlayer();
  QStringList errors, logs;
  auto s = player->errorStream().listen([&](const QString& error) { errors.append(error); });
  auto l = player->logStream().listen(
      [&](const video_player::LogEntry& entry) { logs.append(entry.toString()); });
  player->open(url);
  QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 20000);
  QVERIFY(!(errors + logs).join('\n').contains(QStringLiteral("SIGNED-SECRET")));
  QVERIFY2(errors.first().startsWith(QStringLiteral("cannot play ")), qPrintable(errors.first()));
  QCOMPARE(player->state().playing, false);
  QCOMPARE(player->state().buffering, false);

  // The player is still usable: the real stream plays after the failure.
  player->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*player, 300ms));
}

void VideoPlayerTest::theDisplayStaysAwakeWhilePlaying() {
  // Run under a private session bus (dbus-run-session); without one there is nothing to ask.
  if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus");
  QDBusConnection bus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screensaver"));
  FakeScreenSaver screensaver;
  QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screensaver,
                             QDBusConnection::ExportAllSlots));
  QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

  auto first = newPlayer();
  auto second = newPlayer();
  first->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*first, 200ms));
  QTRY_COMPARE(screensaver.calls, QStringList{"Inhibit tamrel -> 41"});
  // A second player playing at the same time asks nothing more.
  second->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*second, 200ms));
  first->pause();
  QTRY_COMPARE_WITH_TIMEOUT(first->state().playing, false, 10000);
  QTest::qWait(200);
  QCOMPARE(screensaver.calls.size(), 1);

  // The last one to stop releases it; disposal counts as stopping.
  second->dispose();
  QTRY_COMPARE(screensaver.calls, (QStringList{"Inhibit tamrel -> 41", "UnInhibit 41"}));
  first->play();
  QTRY_COMPARE(screensaver.calls.size(), 3);
  QCOMPARE(screensaver.calls.last(), QStringLiteral("Inhibit tamrel -> 42"));
  first.reset();  // destroyed without an explicit disposal
  QTRY_COMPARE(screensaver.calls.last(), QStringLiteral("UnInhibit 42"));

  bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
  QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
}

void VideoPlayerTest::aViewWithoutOpenGLLetsTheSoundPlay() {
  {
    QOpenGLContext probe;
    if (probe.create()) QSKIP("this platform has OpenGL");
  }
  auto player = newPlayer();
  QStringList errors;
  auto listening = player->errorStream().listen([&](const QString& error) { errors.append(error); });
  auto video = component_->createVideoController(player);
  std::unique_ptr<video_player::VideoView> view(video->createView());
  view->resize(320, 180);
  view->show();
  player->open(server_->playlistUrl());
  QVERIFY(player_tests::playsPast(*player, 500ms));
  QCOMPARE(errors, QStringList{QStringLiteral("the video output cannot start: no OpenGL")});
  QCOMPARE(video->framesDrawn(), 0u);
}

QTEST_MAIN(VideoPlayerTest)
#include "video_player_test.moc"
