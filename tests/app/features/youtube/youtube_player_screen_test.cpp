// The YouTube lesson page over a stand-in video output and a stand-in yt-dlp: what it shows while
// the streams resolve, the best stream playing with the quality menu, every failure's text, a
// player failure and a later stream that plays, a quality change from where the video was, and
// leaving the page (the player disposed, the resolver's program killed).

#include "test_support.h"

#include "config/routes.h"
#include "fake_video_player.h"
#include "features/player/presentation/system_ui.h"
#include "features/youtube/presentation/controllers/windows_youtube_stream_state.h"
#include "features/youtube/presentation/screens/youtube_player_screen.h"
#include "stand_in_resolver.h"

#include <engine/components.h>
#include <framework/buttons.h>
#include <framework/router.h>
#include <plugins/registrations.h>

#include <QLabel>
#include <QMenu>
#include <QtTest>

using framework::Router;
using testing::FakePlayer;
using video_player::Milliseconds;
using namespace std::chrono_literals;

namespace {

const QString kUrl = QStringLiteral("https://youtu.be/aqz-KE-bpKQ");
const QString k360 = QStringLiteral("https://r1.googlevideo.com/videoplayback?itag=18");
const QString k720 = QStringLiteral("https://r1.googlevideo.com/videoplayback?itag=22");
// What the failure's label shows: the page's line and the reason, each set apart in the
// direction of its own first letter (an English reason keeps its full stop at its end in the
// Arabic page).
QString shownFailure(const QString& reason) {
  const auto isolated = [](const QString& line) { return QChar(0x2068) + line + QChar(0x2069); };
  return isolated(QStringLiteral("تعذر تشغيل فيديو اليوتيوب على Windows.")) + "\n\n" +
         isolated(reason);
}

const QByteArray kTwoStreams = "{\"id\": \"aqz-KE-bpKQ\", \"formats\": [\n"
        "  {\"url\": \"https://r1.googlevideo.com/videoplayback?itag=18\", \"vcodec\": \"avc1.42001E\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\", \"height\": 360, \"fps\": 30, \"tbr\": 654.321},\n"
        "  {\"url\": \"https://r1.googlevideo.com/videoplayback?itag=140\", \"vcodec\": \"none\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\"},\n"
        "  {\"url\": \"https://r1.googlevideo.com/videoplayback?itag=22\", \"vcodec\": \"avc1.64001F\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\", \"height\": 720, \"fps\": 30, \"tbr\": 1500}\n"
        "]}";
const QByteArray kNoMuxed = "{\"id\": \"R6MlUcmOul8\", \"formats\": [\n"
        "  {\"url\": \"https://r1.googlevideo.com/videoplayback?itag=137\", \"vcodec\": \"avc1\", \"acodec\": \"none\", \"protocol\": \"https\", \"height\": 1080},\n"
        "  {\"url\": \"https://r1.googlevideo.com/videoplayback?itag=140\", \"vcodec\": \"none\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\"}\n"
        "]}";

}  // namespace

class YoutubePlayerScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    video_ = std::make_shared<testing::FakeVideoComponent>();
    engine::ComponentRegistry::instance().publish(plugins::kVideoOutput, video_);
    systemUi_.clear();
    systemUiListener_ = SystemUi::listen([this](const QString& request) { systemUi_ << request; });
    answer(kTwoStreams);
    app_ = std::make_unique<testing::AppWindow>();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  void cleanup() {
    app_.reset();
    testing::resetApplicationState();
    qunsetenv("TAMREL_YOUTUBE_RESOLVER");
  }

  // The streams resolve; the best one plays and the menu lists them best first.
  void playsTheBestStream() {
    open({{"youtubeUrl", kUrl}, {"courseId", 4}, {"videoType", "Y"}, {"examVideoId", 0}});
    QTRY_COMPARE(player(0).calls, QStringList{"open " + k720});
    auto* quality = app_->find<framework::TextButton>("youtubeQuality");
    QVERIFY(quality->isVisible());
    QCOMPARE(quality->text(), QStringLiteral("VideoQuality.high720 • 30fps • 1.46Mbps  ▾"));
    QVERIFY(!app_->find<QWidget>("youtubeErrorPanel")->isVisible());
    QVERIFY(app_->find<QWidget>("youtubeVideo")->isVisible());
    QCOMPARE(app_->find<QLabel>("youtubeTitle")->text(), QStringLiteral("مشاهدة الفيديو"));
    // The program got the watch address rebuilt from the id.
    QCOMPARE(argumentsGiven().last(), QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));

    QMenu* menu = openMenu();
    QStringList entries;
    for (QAction* entry : menu->actions()) entries << entry->text() + (entry->isChecked() ? " *" : "");
    QCOMPARE(entries, (QStringList{"VideoQuality.high720 • 30fps • 1.46Mbps *",
                                   "VideoQuality.medium360 • 30fps • 0.64Mbps"}));
    menu->close();
  }

  // While the resolver runs: the empty video view, no menu, no error.
  void showsTheEmptyViewWhileResolving() {
    standIn("sleep 30 & wait");
    open({{"youtubeUrl", kUrl}});
    QTRY_VERIFY(QFile::exists(folder_->filePath("args")));
    QVERIFY(app_->find<QWidget>("youtubeVideo")->isVisible());
    QVERIFY(!app_->find<QWidget>("youtubeQuality")->isVisible());
    QVERIFY(!app_->find<QWidget>("youtubeErrorPanel")->isVisible());
    QVERIFY(player(0).calls.isEmpty());
  }

  void showsWhyItCannotPlay_data() {
    QTest::addColumn<QVariant>("url");
    QTest::addColumn<QString>("script");  // empty: the two streams
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("resolverRan");
    const QString invalid = QStringLiteral("Invalid argument(s): Invalid YouTube video ID or URL: ");
    QTest::newRow("empty address") << QVariant(QString()) << QString() << invalid + "\"\"" << false;
    QTest::newRow("no address given") << QVariant() << QString() << invalid + "\"\"" << false;
    QTest::newRow("option text") << QVariant("--exec=touch x") << QString()
                                 << invalid + "\"--exec=touch x\"" << false;
    QTest::newRow("lookalike host")
        << QVariant("https://youtube.com.evil.example/watch?v=aqz-KE-bpKQ") << QString()
        << invalid + "\"https://youtube.com.evil.example/watch?v=aqz-KE-bpKQ\"" << false;
    QTest::newRow("no muxed stream") << QVariant(kUrl) << QString("cat \"$DIR/nomuxed.json\"")
                                     << "Exception: No muxed stream available for this video."
                                     << true;
    QTest::newRow("the resolver's refusal")
        << QVariant(kUrl)
        << QString("echo 'ERROR: [youtube] aqz-KE-bpKQ: Video unavailable' >&2; exit 1")
        << "Exception: [youtube] aqz-KE-bpKQ: Video unavailable" << true;
  }
  void showsWhyItCannotPlay() {
    QFETCH(QVariant, url);
    QFETCH(QString, script);
    QFETCH(QString, error);
    QFETCH(bool, resolverRan);
    writeFile("nomuxed.json", kNoMuxed);
    if (!script.isEmpty()) standIn(script);
    open(url.isValid() ? QVariantMap{{"youtubeUrl", url}} : QVariantMap{});
    auto* text = app_->find<QLabel>("youtubeError");
    QTRY_VERIFY(text->isVisible());
    QCOMPARE(text->text(), shownFailure(error));
    QVERIFY(!app_->find<QWidget>("youtubeQuality")->isVisible());
    QCOMPARE(QFile::exists(folder_->filePath("args")), resolverRan);
    QVERIFY(player(0).calls.isEmpty());
  }

  // A stream that fails to load says so; another stream chosen from the menu plays and takes the
  // text away; a late failure of the earlier stream changes nothing.
  void aStreamThatPlaysClearsAnEarlierFailure() {
    open({{"youtubeUrl", kUrl}});
    QTRY_COMPARE(player(0).calls.size(), 1);
    player(0).fail(QStringLiteral("cannot play https://r1.googlevideo.com/videoplayback: loading failed"));
    auto* text = app_->find<QLabel>("youtubeError");
    QTRY_VERIFY(text->isVisible());
    QCOMPARE(text->text(), shownFailure("cannot play https://r1.googlevideo.com/videoplayback: loading failed"));
    QVERIFY(app_->find<QWidget>("youtubeQuality")->isVisible());

    choose(1);
    QCOMPARE(video_->players.size(), std::size_t(2));
    QVERIFY(player(0).disposed);
    QCOMPARE(player(1).calls, QStringList{"open " + k360});
    // Still failed until the new stream plays.
    QVERIFY(text->isVisible());
    player(0).fail(QStringLiteral("late"));
    player(1).setPlaying(true);
    QTRY_VERIFY(!app_->find<QWidget>("youtubeErrorPanel")->isVisible());
    QCOMPARE(app_->find<QWidget>("youtubeQuality")->property("text").toString().left(22),
             QStringLiteral("VideoQuality.medium360"));
    // A failure of the stream that plays now shows again.
    player(1).fail(QStringLiteral("broken"));
    QTRY_VERIFY(text->isVisible());
    QCOMPARE(text->text(), shownFailure("broken"));
  }

  // Another quality goes on from where the video was: opened paused, sought once its length is
  // known, then played.
  void aQualityChangeKeepsThePosition() {
    open({{"youtubeUrl", kUrl}});
    QTRY_COMPARE(player(0).calls.size(), 1);
    player(0).setPlaying(true);
    player(0).reach(4200ms, 10000ms);
    choose(1);
    QCOMPARE(player(1).calls, QStringList{"open " + k360});
    emit player(1).durationChanged(10000ms);
    QCOMPARE(player(1).calls, (QStringList{"open " + k360, "seek 4200", "play"}));
    emit player(1).durationChanged(10040ms);
    QCOMPARE(player(1).calls.size(), 3);
    // Choosing the playing stream's neighbour again starts it where this one is.
    player(1).reach(6000ms, 10000ms);
    choose(0);
    emit player(2).durationChanged(10000ms);
    QCOMPARE(player(2).calls, (QStringList{"open " + k720, "seek 6000", "play"}));
    QCOMPARE(video_->livePlayers(), 1);
  }

  // Leaving the page stops the player at once and kills the resolver still running.
  void leavingStopsEverything() {
    open({{"youtubeUrl", kUrl}});
    QTRY_COMPARE(player(0).calls.size(), 1);
    Router::instance().back();
    QCOMPARE(player(0).calls.last(), QStringLiteral("dispose"));
    QTRY_VERIFY(systemUi_.contains(QStringLiteral("orientations portrait-up")));

    standIn("sleep 30 & echo $! > \"$DIR/child\"; wait");
    open({{"youtubeUrl", kUrl}});
    QTRY_VERIFY(!readFile("child").trimmed().isEmpty());
    const qint64 pid = readFile("pid").trimmed().toLongLong();
    const qint64 child = readFile("child").trimmed().toLongLong();
    QVERIFY(testing::processRuns(pid));
    Router::instance().back();
    QVERIFY(player(1).disposed);
    QTRY_VERIFY(!testing::processRuns(pid));
    QTRY_VERIFY(!testing::processRuns(child));
    QCOMPARE(video_->livePlayers(), 0);
  }

 private:
  void open(const QVariantMap& arguments) {
    QVERIFY(Router::instance().open(Routes::youtubePlayerScreen, arguments));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::youtubePlayerScreen));
  }
  FakePlayer& player(std::size_t index) {
    if (index >= video_->players.size()) qFatal("no player %zu", index);
    return *video_->players[index];
  }
  QMenu* openMenu() {
    testing::click(app_->find<QWidget>("youtubeQuality"));
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = app_->window()->findChild<QMenu*>("youtubeQualityMenu")); });
    if (!menu) qFatal("no quality menu");
    return menu;
  }
  void choose(int entry) {
    QMenu* menu = openMenu();
    menu->actions().at(entry)->trigger();
    menu->close();
  }
  QStringList argumentsGiven() {
    return QString::fromUtf8(readFile("args")).split('\n', Qt::SkipEmptyParts);
  }
  void standIn(const QString& script) {
    qputenv("TAMREL_YOUTUBE_RESOLVER",
            testing::writeStandInResolver(folder_->path(), script).toUtf8());
  }
  void answer(const QByteArray& json) {
    writeFile("answer.json", json);
    standIn(QStringLiteral("cat \"$DIR/answer.json\""));
  }
  void writeFile(const QString& name, const QByteArray& content) {
    QVERIFY(testing::writeFolderFile(folder_->path(), name, content));
  }
  QByteArray readFile(const QString& name) { return testing::readFolderFile(folder_->path(), name); }

  std::unique_ptr<QTemporaryDir> folder_;
  std::shared_ptr<testing::FakeVideoComponent> video_;
  std::unique_ptr<testing::AppWindow> app_;
  QStringList systemUi_;
  framework::Subscription systemUiListener_;
};

QTEST_MAIN(YoutubePlayerScreenTest)
#include "youtube_player_screen_test.moc"
