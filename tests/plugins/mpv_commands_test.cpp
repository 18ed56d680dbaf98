// What the player asks of the media library, read from a stand-in library that records it
// (tests/fakes/mpv, loaded through TAMREL_MPV_LIBRARY): the form of loadfile for each version of
// the client interface, the media argument (a local path in UTF-8), and the options that confine
// what an item may reach.

#include "player_fixture.h"

#include <QLibrary>
#include <QTest>

using video_player::MediaFormat;

namespace {

// The stand-in's own functions, from the library the player layer loaded.
struct StandIn {
  void (*setApiVersion)(unsigned long) = nullptr;
  const char* (*record)() = nullptr;
  void (*clear)() = nullptr;

  bool resolve(QLibrary& library) {
    setApiVersion = reinterpret_cast<decltype(setApiVersion)>(
        library.resolve("tamrel_mpv_stand_in_set_api_version"));
    record = reinterpret_cast<decltype(record)>(library.resolve("tamrel_mpv_stand_in_record"));
    clear = reinterpret_cast<decltype(clear)>(library.resolve("tamrel_mpv_stand_in_clear"));
    return setApiVersion && record && clear;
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
  void init() { standIn_.clear(); }

  void loadfileForms_data() {
    QTest::addColumn<unsigned long>("apiVersion");
    QTest::addColumn<QUrl>("media");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("withIndex");
    // A lesson's playlist under a folder with an Arabic name: its path in UTF-8 on every system.
    const QString folder = QStringLiteral("/tmp/دروس/playlist.m3u8");
    const QUrl local = QUrl::fromLocalFile(folder);
    const QUrl remote(QStringLiteral("https://cdn.example/v/a b.m3u8?token=x"));
    for (const auto& [name, number, index] :
         {std::tuple{"2.0", version(2, 0), false}, std::tuple{"2.2", version(2, 2), false},
          std::tuple{"2.3 (libmpv 0.38)", version(2, 3), true},
          std::tuple{"2.5", version(2, 5), true}}) {
      QTest::addRow("%s, local path", name) << number << local << folder.toUtf8() << index;
      QTest::addRow("%s, address", name)
          << number << remote << QByteArray("https://cdn.example/v/a%20b.m3u8?token=x") << index;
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
    const QList<QStringList> loads = loadfiles();
    QCOMPARE(loads.size(), 2);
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
    // All of them before the instance starts.
    const QStringList record = QString::fromUtf8(standIn_.record()).split(u'\n');
    const qsizetype started = record.indexOf(QStringLiteral("initialize"));
    QVERIFY(started > 0);
    for (qsizetype n = started; n < record.size(); ++n)
      QVERIFY2(!record[n].startsWith(QStringLiteral("option")), qPrintable(record[n]));
    player->dispose();
  }

 private:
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
