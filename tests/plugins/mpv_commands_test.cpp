// What the player asks of the media library, read from a stand-in library that records it
// (tests/fakes/mpv, loaded through TAMREL_MPV_LIBRARY): the form of loadfile for each version of
// the client interface, the media argument (a local path in UTF-8), the options that confine
// what an item may reach and bound what it keeps, an item that shows nothing in time, and the
// engine's teardown away from the UI thread.

#include "player_fixture.h"

#include <QLibrary>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

using video_player::MediaFormat;

namespace {

// The stand-in's own functions, from the library the player layer loaded.
struct StandIn {
  void (*setApiVersion)(unsigned long) = nullptr;
  const char* (*record)() = nullptr;
  void (*clear)() = nullptr;
  void (*playItems)(int) = nullptr;
  void (*holdTeardown)(int) = nullptr;
  int (*teardownsWaiting)() = nullptr;

  bool resolve(QLibrary& library) {
    const auto get = [&library](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
      return function != nullptr;
    };
    return get(setApiVersion, "tamrel_mpv_stand_in_set_api_version") &&
           get(record, "tamrel_mpv_stand_in_record") && get(clear, "tamrel_mpv_stand_in_clear") &&
           get(playItems, "tamrel_mpv_stand_in_play_items") &&
           get(holdTeardown, "tamrel_mpv_stand_in_hold_teardown") &&
           get(teardownsWaiting, "tamrel_mpv_stand_in_teardowns_waiting");
  }
  // The recorded lines that start with `kind`, each split at its tabs, without the kind.
  QList<QStringList> lines(const QString& kind) const {
    QList<QStringList> found;
    for (const QString& line : QString::fromUtf8(record()).split(u'\n', Qt::SkipEmptyParts)) {
      QStringList parts = line.split(u'\t');
      if (parts.takeFirst() == kind) found << parts;
    }
    return found;
  }
};

constexpr unsigned long version(unsigned long major, unsigned long minor) {
  return (major << 16) | minor;
}

}  // namespace

class MpvCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    library_.setFileName(QString::fromLocal8Bit(qgetenv("TAMREL_MPV_LIBRARY")));
    QVERIFY2(library_.load(), qPrintable(library_.errorString()));
    QVERIFY(standIn_.resolve(library_));
    component_ = player_tests::registerComponents();
  }
  void init() {
    standIn_.clear();
    standIn_.playItems(0);
  }
  // Every instance's teardown has finished before the next test.
  void cleanup() {
    QTRY_COMPARE(standIn_.lines(QStringLiteral("terminate")).size(),
                 standIn_.lines(QStringLiteral("create")).size());
  }

  void loadfileForms_data() {
    QTest::addColumn<unsigned long>("apiVersion");
    QTest::addColumn<QUrl>("media");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("withIndex");
    // A lesson's playlist under a folder with an Arabic name: its path in UTF-8 on every system.
    const QString folder = QStringLiteral("/tmp/دروس/playlist.m3u8");
    const QUrl local = QUrl::fromLocalFile(folder);
    // (Nothing listens there: the playlist check reads nothing and leaves it to the engine.)
    const QUrl remote(QStringLiteral("https://127.0.0.1:9/v/a b.m3u8?token=x"));
    for (const auto& [name, number, index] :
         {std::tuple{"2.0", version(2, 0), false}, std::tuple{"2.2", version(2, 2), false},
          std::tuple{"2.3 (libmpv 0.38)", version(2, 3), true},
          std::tuple{"2.5", version(2, 5), true}}) {
      QTest::addRow("%s, local path", name) << number << local << folder.toUtf8() << index;
      QTest::addRow("%s, address", name)
          << number << remote << QByteArray("https://127.0.0.1:9/v/a%20b.m3u8?token=x") << index;
    }
  }
  void loadfileForms() {
    QFETCH(unsigned long, apiVersion);
    QFETCH(QUrl, media);
    QFETCH(QByteArray, argument);
    QFETCH(bool, withIndex);
    standIn_.setApiVersion(apiVersion);
    auto player = component_->createPlayer(player_tests::testConfiguration());
    player->open(media, true, MediaFormat::Detect);
    player->open(media, false, MediaFormat::Hls);
    // The HLS item opens once its playlists were read.
    QTRY_COMPARE(loadfiles().size(), 2);
    const QList<QStringList> loads = loadfiles();
    const QString hls =
        QStringLiteral("demuxer=lavf,demuxer-lavf-format=hls,demuxer-lavf-hacks=no,"
                       "access-references=yes");
    const QStringList options{QStringLiteral("pause=no"), QStringLiteral("pause=yes,") + hls};
    for (qsizetype n = 0; n < loads.size(); ++n) {
      QStringList expected{"loadfile", QString::fromUtf8(argument), "replace"};
      if (withIndex) expected << "-1";
      expected << options[n];
      QCOMPARE(loads[n], expected);
    }
    player->dispose();
  }

  // Every instance is confined before it starts: what an item names goes over http(s) only, a
  // playlist is never read as a plain list, and items refer to nothing else.
  void theOptionsThatConfineAnItem() {
    auto player = component_->createPlayer(player_tests::testConfiguration());
    QMap<QString, QString> options;
    for (const QStringList& option : standIn_.lines(QStringLiteral("option")))
      options.insert(option.value(0), option.value(1));
    QCOMPARE(options.value("demuxer-lavf-o"),
             QStringLiteral("protocol_whitelist=[http,https,tcp,tls,crypto]"));
    QCOMPARE(options.value("load-unsafe-playlists"), QStringLiteral("no"));
    QCOMPARE(options.value("access-references"), QStringLiteral("no"));
    // What the demuxer keeps is bounded.
    QCOMPARE(options.value("demuxer-max-bytes"), QStringLiteral("48MiB"));
    QCOMPARE(options.value("demuxer-max-back-bytes"), QStringLiteral("16MiB"));
    // All of them before the instance starts.
    const QStringList record = QString::fromUtf8(standIn_.record()).split(u'\n');
    const qsizetype started = record.indexOf(QStringLiteral("initialize"));
    QVERIFY(started > 0);
    for (qsizetype n = started; n < record.size(); ++n)
      QVERIFY2(!record[n].startsWith(QStringLiteral("option")), qPrintable(record[n]));
    player->dispose();
  }

  // An item that shows no frame within the open time-out is stopped and fails, saying so; one
  // that shows its first frame in time goes on.
  void anItemThatShowsNothingFails_data() {
    QTest::addColumn<bool>("firstFrame");
    QTest::newRow("no first frame") << false;
    QTest::newRow("a first frame at once") << true;
  }
  void anItemThatShowsNothingFails() {
    QFETCH(bool, firstFrame);
    standIn_.playItems(firstFrame ? 1 : 0);
    auto configuration = player_tests::testConfiguration();
    configuration.openTimeout = std::chrono::milliseconds(200);
    auto player = component_->createPlayer(configuration);
    QStringList failures;
    QObject::connect(player.get(), &video_player::Player::failed, this,
                     [&](const QString& text) { failures << text; });
    player->open(QUrl(QStringLiteral("http://127.0.0.1:9/lesson.mp4")), true, MediaFormat::Detect);
    if (firstFrame) {
      QTRY_VERIFY(!player->state().buffering);
      QTest::qWait(600);
      QCOMPARE(failures, QStringList());
    } else {
      QTRY_COMPARE(failures,
                   QStringList{"cannot play http://127.0.0.1:9/lesson.mp4: nothing to show after 0.2 s"});
      QVERIFY(commands().contains(QStringList{"stop"}));
      QCOMPARE(player->state().buffering, false);
    }
    player->dispose();
  }

  // Disposing returns at once, while the engine's teardown waits (for a thread of its own): the
  // teardown finishes on another thread.
  void disposingNeverWaitsForTheEngine() {
    auto player = component_->createPlayer(player_tests::testConfiguration());
    standIn_.holdTeardown(1);
    // Should dispose() wait for the teardown, this lets it go after 5 s, and the test fails.
    std::atomic<bool> letGo{false};
    std::promise<void> done;
    std::thread safety([&, finished = done.get_future()] {
      if (finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
      letGo = true;
      standIn_.holdTeardown(0);
    });
    player->dispose();
    const bool returnedFirst = !letGo;
    QVERIFY(player->isDisposed());
    if (returnedFirst) {
      QTRY_COMPARE(standIn_.teardownsWaiting(), 1);
      // Alive until its teardown has finished.
      QCOMPARE(component_->livePlayers(), 1);
    }
    standIn_.holdTeardown(0);
    done.set_value();
    safety.join();
    QVERIFY2(returnedFirst, "dispose() waited for the engine's teardown");
    QTRY_COMPARE(standIn_.teardownsWaiting(), 0);
    QTRY_COMPARE(component_->livePlayers(), 0);
    QTRY_VERIFY(standIn_.lines(QStringLiteral("terminate")).size() == 1);
    QCOMPARE(standIn_.lines(QStringLiteral("terminate")).first(),
             QStringList{QStringLiteral("on another thread")});
  }

 private:
  QList<QStringList> commands() { return standIn_.lines(QStringLiteral("command")); }

  QList<QStringList> loadfiles() {
    QList<QStringList> loads;
    for (const QStringList& command : standIn_.lines(QStringLiteral("command")))
      if (command.value(0) == QLatin1String("loadfile")) loads << command;
    return loads;
  }

  QLibrary library_;
  StandIn standIn_;
  std::shared_ptr<video_player::VideoPlayer> component_;
};

QTEST_MAIN(MpvCommandsTest)
#include "mpv_commands_test.moc"
