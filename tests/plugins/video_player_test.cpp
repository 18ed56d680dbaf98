// The player over libmpv against a real HLS stream served on 127.0.0.1: playback, seeking,
// rate, the end of an item, disposal, failures, and the display kept awake while playing.

#include "closed_port.h"
#include "player_fixture.h"

#include <media_libs/media_libs.h>

#include <QDBusConnection>
#include <QDir>
#include <QSocketNotifier>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QOpenGLContext>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;
using video_player::MediaFormat;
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

// Tells whether anything opened or read a file in a folder (Linux's inotify).
class FolderWatch {
 public:
  explicit FolderWatch(const QString& folder) {
#ifdef Q_OS_LINUX
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                      IN_OPEN | IN_ACCESS) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
#else
    Q_UNUSED(folder);
#endif
  }
  ~FolderWatch() {
#ifdef Q_OS_LINUX
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  bool works() const { return fd_ >= 0; }
  // The names opened or read since the last call ("." for the folder itself).
  QStringList touched() {
    QStringList names;
#ifdef Q_OS_LINUX
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        names << (event->len ? QString::fromLocal8Bit(event->name) : QStringLiteral("."));
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
#endif
    return names;
  }

 private:
  int fd_ = -1;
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
  void aPlaylistReachesNothingButHttp_data();
  void aPlaylistReachesNothingButHttp();
  void nestedPlaylists_data();
  void nestedPlaylists();
  void anItemThatShowsNothingInTimeFails();
  void theDisplayStaysAwakeWhilePlaying();
  void aViewWithoutOpenGLLetsTheSoundPlay();

 private:
  std::shared_ptr<Player> newPlayer() { return component_->createPlayer(player_tests::testConfiguration()); }

  std::shared_ptr<video_player::VideoPlayer> component_;
  std::unique_ptr<FakeHlsServer> server_;
  QTemporaryDir folder_;
  testing::ClosedPort closedPort_;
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
  QTRY_COMPARE(component_->livePlayers(), 0);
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
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::playingChanged, &listening, [&](bool value) { playing.append(value); });
  QObject::connect(player.get(), &Player::bufferingChanged, &listening, [&](bool value) { buffering.append(value); });
  QObject::connect(player.get(), &Player::durationChanged, &listening, [&](Milliseconds value) { durations.append(value); });
  QObject::connect(player.get(), &Player::errorOccurred, &listening, [&](const QString& error) { errors.append(error); });

  player->open(media, true, MediaFormat::Hls);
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
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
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
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::errorOccurred, &listening, [&](const QString& error) { errors.append(error); });
  player->seek(2000ms);
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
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
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::rateChanged, &listening, [&](double rate) { rates.append(rate); });
  QObject::connect(player.get(), &Player::completedChanged, &listening, [&](bool value) { completed.append(value); });
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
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
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::positionChanged, &listening, [&](Milliseconds value) { positions.append(value); });
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QVERIFY(player_tests::playsPast(*player, 500ms));
  QCOMPARE(component_->livePlayers(), 1);
  const std::uint64_t instance = player->instanceId();

  player->dispose();
  QVERIFY(player->isDisposed());
  // The engine's instance goes on a thread of its own.
  QTRY_COMPARE(component_->livePlayers(), 0);
  QCOMPARE(player->state().playing, false);
  const qsizetype positionsSeen = positions.size();
  const int requestsSeen = server_->requestCount();
  QTest::qWait(1000);
  QCOMPARE(positions.size(), positionsSeen);
  QCOMPARE(server_->requestCount(), requestsSeen);

  // Everything after disposal is ignored, a second disposal too.
  player->play();
  player->seek(1000ms);
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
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
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
  // The playlist answers (it is read more than once while the item opens), the segments wait.
  QVERIFY(QTest::qWaitFor(
      [&] {
        if (!segments.isEmpty()) return server_->http().heldCount() > 0;
        server_->http().releaseHeld();
        return false;
      },
      10000));

  player->dispose();
  QTRY_COMPARE(component_->livePlayers(), 0);
  const qsizetype requested = segments.size();
  server_->http().hold(false);
  server_->http().releaseHeld();
  QTest::qWait(1000);
  QCOMPARE(segments.size(), requested);
}

void VideoPlayerTest::failuresReachTheErrorStream_data() {
  QTest::addColumn<QString>("media");
  QTest::addColumn<MediaFormat>("format");
  for (const auto& [name, format] :
       {std::pair{"HLS", MediaFormat::Hls}, std::pair{"detected", MediaFormat::Detect}}) {
    QTest::addRow("missing local file, %s", name)
        << QUrl::fromLocalFile(folder_.filePath(QStringLiteral("missing/playlist.m3u8"))).toString()
        << format;
    // A port that refuses connections for the whole run (no other test's server can take it).
    QVERIFY(closedPort_.isValid());
    QTest::addRow("server not reachable, %s", name)
        << QStringLiteral("http://127.0.0.1:%1/hls/index.m3u8").arg(closedPort_.port()) << format;
    QTest::addRow("playlist not found, %s", name) << QStringLiteral("/hls/missing.m3u8") << format;
    // A signed address: its query never reaches an error text or a log line.
    QTest::addRow("signed address not found, %s", name)
        << QStringLiteral("/hls/missing.m3u8?token=SIGNED-SECRET&expires=1") << format;
    QTest::addRow("not a media file, %s", name) << QStringLiteral("text") << format;
    QTest::addRow("unknown scheme, %s", name)
        << QStringLiteral("nosuchscheme://host/playlist.m3u8") << format;
  }
  // An HLS playlist is a list of references, which an item of a detected format may not follow.
  QTest::newRow("HLS playlist opened as a detected format")
      << QStringLiteral("/hls/index.m3u8") << MediaFormat::Detect;
}

void VideoPlayerTest::failuresReachTheErrorStream() {
  QFETCH(QString, media);
  QFETCH(MediaFormat, format);
  QUrl url(media);
  if (media.startsWith('/')) url = QUrl(server_->http().baseUrl() + media);
  if (media == QLatin1String("text")) {
    QFile file(folder_.filePath(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("these are not moving pictures\n");
    url = QUrl::fromLocalFile(file.fileName());
  }
  auto player = newPlayer();
  QStringList errors, logs, failures;
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::errorOccurred, &listening, [&](const QString& error) { errors.append(error); });
  QObject::connect(player.get(), &Player::failed, &listening, [&](const QString& error) { failures.append(error); });
  QObject::connect(player.get(), &Player::logged, &listening, [&](const video_player::LogEntry& entry) { logs.append(entry.toString()); });
  player->open(url, true, format);
  QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 20000);
  QVERIFY(!(errors + logs).join('\n').contains(QStringLiteral("SIGNED-SECRET")));
  QVERIFY2(failures.first().startsWith(QStringLiteral("cannot play ")),
           qPrintable(failures.first()));
  // Each failure is an error too.
  QVERIFY(errors.contains(failures.first()));
  QCOMPARE(player->state().playing, false);
  QCOMPARE(player->state().buffering, false);

  // The player is still usable: the real stream plays after the failure.
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QVERIFY(player_tests::playsPast(*player, 300ms));
  QCOMPARE(failures.size(), 1);
}

void VideoPlayerTest::aPlaylistReachesNothingButHttp_data() {
  QTest::addColumn<QByteArray>("tags");   // lines before the segment
  QTest::addColumn<QByteArray>("segment");
  // The canary folder's files (their paths here are taken from the test's folder).
  const QByteArray canary = QFile::encodeName(folder_.filePath(QStringLiteral("canary")));
  const QByteArray fileUrl = QUrl::fromLocalFile(QString::fromLocal8Bit(canary)).toEncoded();
  QTest::newRow("a file address") << QByteArray() << fileUrl + "/passwd";
  QTest::newRow("a relative path") << QByteArray() << QByteArray("../canary/lesson.ts");
  QTest::newRow("a local video") << QByteArray() << canary + "/lesson.ts";
  QTest::newRow("a folder") << QByteArray() << canary + "/";
  QTest::newRow("a key in a local file")
      << "#EXT-X-KEY:METHOD=AES-128,URI=\"" + fileUrl + "/key.bin\"" << QByteArray("SEGMENT");
  QTest::newRow("an init section in a local file")
      << "#EXT-X-MAP:URI=\"" + fileUrl + "/lesson.ts\"" << QByteArray("SEGMENT");
  QTest::newRow("edl") << QByteArray() << "edl://" + canary + "/lesson.ts";
  QTest::newRow("concat") << QByteArray() << "concat:" + canary + "/lesson.ts|" + canary + "/lesson.ts";
  QTest::newRow("subfile") << QByteArray() << "subfile,,start,0,end,0,,:" + canary + "/lesson.ts";
  QTest::newRow("data") << QByteArray() << QByteArray("data:video/mp2t;base64,R0lGODdh");
  QTest::newRow("av") << QByteArray() << "av://mpegts:" + canary + "/lesson.ts";
  // One level further: a playlist on the server that names a local file.
  QTest::newRow("a playlist on the server naming a local file")
      << QByteArray() << QByteArray("NESTED");
}

// A lesson's playlist comes from a server: whatever it names, the player fetches over http(s)
// only. Each case names something on this machine (a canary folder that the test watches) and
// must end in a failure without any of it being opened.
void VideoPlayerTest::aPlaylistReachesNothingButHttp() {
  QFETCH(QByteArray, tags);
  QFETCH(QByteArray, segment);
  QDir folder(folder_.path());
  QVERIFY(folder.mkpath(QStringLiteral("canary")) && folder.mkpath(QStringLiteral("lists")));
  const QString canary = folder.filePath(QStringLiteral("canary"));
  const QByteArray video = server_->http().baseUrl().toUtf8() + "/hls/index0.ts";
  {
    // A real segment of the test stream: it would play if it were opened.
    QFile source(QStringLiteral(TAMREL_TEST_HLS_STREAM "/index0.ts"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    for (const char* name : {"lesson.ts", "passwd", "key.bin"}) {
      QFile file(QDir(canary).filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(name == QByteArrayView("key.bin") ? QByteArray(16, 'k') : bytes);
    }
  }
  const auto playlist = [](const QByteArray& tags, const QByteArray& segment) {
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n" +
           (tags.isEmpty() ? QByteArray() : tags + '\n') + "#EXTINF:2.0,\n" + segment +
           "\n#EXT-X-ENDLIST\n";
  };
  if (segment == "SEGMENT") segment = video;
  if (segment == "NESTED") {
    const QByteArray nested =
        playlist({}, QUrl::fromLocalFile(canary + QStringLiteral("/lesson.ts")).toEncoded());
    server_->http().setResponse("GET", QStringLiteral("/nested/lesson.m3u8"),
                                {200, nested, "application/vnd.apple.mpegurl"});
    tags = "#EXT-X-STREAM-INF:BANDWIDTH=100000";
    segment = server_->http().baseUrl().toUtf8() + "/nested/lesson.m3u8";
  }
  QFile file(folder.filePath(QStringLiteral("lists/playlist.m3u8")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(segment.startsWith("http") && tags.startsWith("#EXT-X-STREAM-INF")
                 ? "#EXTM3U\n" + tags + '\n' + segment + '\n'
                 : playlist(tags, segment));
  file.close();

  FolderWatch watch(canary);
  if (!watch.works()) QSKIP("no way to watch the canary folder here");
  auto player = newPlayer();
  QStringList failures, logs;
  bool played = false;
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::failed, &listening, [&](const QString& error) { failures.append(error); });
  QObject::connect(player.get(), &Player::playingChanged, &listening, [&](bool playing) { played = played || playing; });
  QObject::connect(player.get(), &Player::logged, &listening, [&](const video_player::LogEntry& entry) { logs.append(entry.toString()); });
  player->open(QUrl::fromLocalFile(file.fileName()), true, MediaFormat::Hls);
  QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 20000);
  QTest::qWait(300);
  QVERIFY2(watch.touched().isEmpty(), qPrintable(logs.join('\n')));
  QVERIFY(!played);
}

void VideoPlayerTest::nestedPlaylists_data() {
  // The lesson's playlist (a local file, as the program writes it) names the first playlist of
  // the chain, each names the next one: "N" is the server's /n/N.m3u8, "media" the test stream.
  QTest::addColumn<QStringList>("chain");
  QTest::addColumn<QString>("refusal");  // empty: it plays
  QTest::newRow("a master and its media") << QStringList{"media"} << QString();
  QTest::newRow("a master naming itself through a second (a -> b -> a)")
      << QStringList{"1", "2", "1"} << "its playlists name one another in a loop";
  QTest::newRow("a playlist naming itself")
      << QStringList{"1", "1"} << "its playlists name one another in a loop";
  QTest::newRow("five levels") << QStringList{"1", "2", "3", "4", "5", "media"}
                               << "its playlists are nested more than 3 levels deep";
}

// The engine's demuxer follows every playlist a playlist names, at any depth and round a loop
// for ever: the player refuses such a tree before the engine opens it, having read each
// playlist once.
void VideoPlayerTest::nestedPlaylists() {
  QFETCH(QStringList, chain);
  QFETCH(QString, refusal);
  const QByteArray base = server_->http().baseUrl().toUtf8();
  const auto master = [](const QByteArray& named) {
    return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=160x90\n" + named + '\n';
  };
  const auto address = [&](const QString& name) {
    return name == QLatin1String("media") ? server_->playlistUrl().toEncoded()
                                          : base + "/n/" + name.toUtf8() + ".m3u8";
  };
  for (qsizetype n = 0; n + 1 < chain.size(); ++n) {
    server_->http().setResponse("GET", "/n/" + chain[n] + ".m3u8",
                                {200, master(address(chain[n + 1])), "application/vnd.apple.mpegurl"});
  }
  QFile file(folder_.filePath(QStringLiteral("playlist.m3u8")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(master(address(chain.first())));
  file.close();

  auto player = newPlayer();
  QStringList failures;
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::failed, &listening, [&](const QString& error) { failures.append(error); });
  server_->clearRequests();
  player->open(QUrl::fromLocalFile(file.fileName()), true, MediaFormat::Hls);
  if (refusal.isEmpty()) {
    QVERIFY(player_tests::playsPast(*player, 300ms));
    QCOMPARE(failures, QStringList());
    return;
  }
  QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
  QCOMPARE(failures, QStringList{QStringLiteral("cannot play %1: %2")
                                     .arg(QUrl::fromLocalFile(file.fileName()).toDisplayString(), refusal)});
  QTest::qWait(300);
  // Each playlist read once, by the check alone: the engine opened none.
  QVERIFY2(server_->requestCount() <= 4, qPrintable(QString::number(server_->requestCount())));
  QVERIFY(!player->state().playing);
  QVERIFY(!player->state().buffering);
}

// A lesson whose segment never comes shows nothing: after the open time-out it fails, saying so,
// and is stopped.
void VideoPlayerTest::anItemThatShowsNothingInTimeFails() {
  auto configuration = player_tests::testConfiguration();
  configuration.openTimeout = 1500ms;
  auto player = component_->createPlayer(configuration);
  QSignalSpy segments(server_.get(), &FakeHlsServer::segmentRequested);
  QStringList failures;
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::failed, &listening, [&](const QString& error) { failures.append(error); });
  // The playlist answers; its segments wait for ever.
  server_->http().hold(true);
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QVERIFY(QTest::qWaitFor(
      [&] {
        if (!segments.isEmpty()) return true;
        server_->http().releaseHeld();
        return false;
      },
      10000));
  QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
  QCOMPARE(failures, QStringList{QStringLiteral("cannot play %1: nothing to show after 1.5 s")
                                     .arg(server_->playlistUrl().toDisplayString())});
  QVERIFY(!player->state().playing);
  server_->http().hold(false);
  server_->http().releaseHeld();
  QTest::qWait(500);
  QVERIFY(!player->state().playing);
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
  first->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QVERIFY(player_tests::playsPast(*first, 200ms));
  QTRY_COMPARE(screensaver.calls, QStringList{"Inhibit tamrel -> 41"});
  // A second player playing at the same time asks nothing more.
  second->open(server_->playlistUrl(), true, MediaFormat::Hls);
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
  QObject listening;  // the connections below end with it
  QObject::connect(player.get(), &Player::errorOccurred, &listening, [&](const QString& error) { errors.append(error); });
  auto video = component_->createVideoController(player);
  std::unique_ptr<video_player::VideoView> view(video->createView());
  view->resize(320, 180);
  view->show();
  player->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QVERIFY(player_tests::playsPast(*player, 500ms));
  QCOMPARE(errors, QStringList{QStringLiteral("the video output cannot start: no OpenGL")});
  QCOMPARE(video->framesDrawn(), 0u);
}

QTEST_MAIN(VideoPlayerTest)
#include "video_player_test.moc"
