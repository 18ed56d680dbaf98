// The YouTube lesson page with the real player and video output in a real window (under Xvfb):
// the real yt-dlp resolving a test MP4 served on 127.0.0.1 and the page playing it; the best of
// two streams playing, another quality going on from where the video was, and leaving the page
// stopping the sound; the failure text in place of the video. Its screenshots go to the build
// folder.

#include "test_support.h"

#include "demo_service.h"

#include "config/routes.h"
#include "fake_media_file.h"
#include "fake_student_api.h"
#include "features/youtube/presentation/controllers/windows_youtube_stream_state.h"
#include "features/youtube/presentation/screens/youtube_player_screen.h"
#include "stand_in_resolver.h"

#include <framework/router.h>
#include <video_player/video_player.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "leak_check.h"

using framework::Router;
using video_player::Milliseconds;
using namespace std::chrono_literals;

namespace {

// The share of pixels of the screen's picture of a widget that are not dark: a drawn frame of
// the test picture is mostly colourful.
double pictureShare(QWidget* widget) {
  const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
  const QImage image = widget->screen()
                           ->grabWindow(widget->window()->winId(), origin.x(), origin.y(),
                                        widget->width(), widget->height())
                           .toImage();
  qsizetype coloured = 0, all = 0;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3, ++all)
      if (qGray(image.pixel(x, y)) > 40) ++coloured;
  return all ? double(coloured) / double(all) : 0;
}

// The whole screen, with the menus that are open.
bool saveScreen(const QString& name) {
  const QString folder = QStringLiteral(TAMREL_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  return QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

}  // namespace

class YoutubePlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "runs in a real window (xvfb-run with QT_QPA_PLATFORM=xcb)");
    QVERIFY(server_.start());
    QVERIFY2(serveMediaFile(server_, "/media/360.mp4", QStringLiteral(TAMREL_TEST_MP4_360)) &&
                 serveMediaFile(server_, "/media/720.mp4", QStringLiteral(TAMREL_TEST_MP4_720)),
             "the test MP4s are missing (were they made?)");
  }

  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    video_ = video_player::registerDirectly();
    app_ = std::make_unique<testing::AppWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(app_->window()));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  void cleanup() {
    app_.reset();
    testing::resetApplicationState();
    QTRY_COMPARE(video_->livePlayers(), 0);
    qunsetenv("TAMREL_YOUTUBE_RESOLVER");
  }

  // The real yt-dlp resolves the local MP4 (the watch address replaced by it) and the page plays
  // it; the window going stops it.
  void playsWhatTheRealProgramResolved() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    if (program.isEmpty()) QSKIP("yt-dlp is not installed (scripts/setup installs it)");
    YoutubeResolverOptions real;
    real.program = program;
    real.watchUrlOverride = QUrl(server_.baseUrl() + "/media/720.mp4");
    QWidget window;
    window.resize(960, 600);
    auto* view = new WindowsYoutubeStreamView(QStringLiteral("aqz-KE-bpKQ"), real, &window);
    view->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowsYoutubeStreamState& state = view->state();
    QTRY_VERIFY_WITH_TIMEOUT(state.streams.peek().size() == 1, 30000);
    QCOMPARE(state.streams.peek().first().url, real.watchUrlOverride);
    QVERIFY(playsOn(state));
    QTRY_VERIFY(pictureShare(view->videoView()) > 0.3);
    const std::shared_ptr<video_player::Player> player = state.player;
    delete view;
    QVERIFY(player->isDisposed());
    QTRY_COMPARE(video_->livePlayers(), 0);  // the engine goes down on a thread of its own
  }

  // The best stream plays; the menu's other quality goes on from where the video was; going back
  // stops the sound at once.
  void aQualityChangeKeepsThePosition() {
    answerWithBothStreams();
    open();
    WindowsYoutubeStreamState& state = page()->streamView()->state();
    QVERIFY(playsOn(state));
    QCOMPARE(state.selected.peek()->url, QUrl(server_.baseUrl() + "/media/720.mp4"));
    QTRY_VERIFY(pictureShare(page()->streamView()->videoView()) > 0.3);
    QTRY_VERIFY(state.player->state().position > 2500ms);

    QMenu* menu = openMenu();
    QVERIFY(saveScreen(QStringLiteral("youtube_quality_menu.png")));
    const std::shared_ptr<video_player::Player> first = state.player;
    menu->actions().at(1)->trigger();
    menu->close();
    const Milliseconds left = first->state().position;
    QVERIFY(first->isDisposed());
    QCOMPARE(state.selected.peek()->url, QUrl(server_.baseUrl() + "/media/360.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(state.player->state().playing, 20000);
    const Milliseconds resumed = state.player->state().position;
    QVERIFY2(resumed >= left - 300ms && resumed < left + 2000ms,
             qPrintable(QStringLiteral("left at %1 ms, went on at %2 ms")
                            .arg(left.count())
                            .arg(resumed.count())));
    QVERIFY(playsOn(state));
    QTRY_COMPARE(video_->livePlayers(), 1);

    const std::shared_ptr<video_player::Player> second = state.player;
    Router::instance().back();
    // At once, before the page itself goes.
    QVERIFY(second->isDisposed());
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_COMPARE(video_->livePlayers(), 0);
  }

  // The demo service's YouTube lessons through the demo resolver: one plays its 720p MP4, one has
  // no muxed stream.
  void theDemoLessonsResolveThroughTheDemoResolver() {
    testing::DemoService demo;
    QVERIFY(demo.start(QStringLiteral(TAMREL_DEMO_SERVICE)));
    qputenv("TAMREL_YOUTUBE_RESOLVER", TAMREL_DEMO_RESOLVER);
    open(QStringLiteral("https://youtu.be/eRsGyueVLvQ"));
    WindowsYoutubeStreamState& state = page()->streamView()->state();
    QVERIFY(playsOn(state));
    QCOMPARE(state.streams.peek().size(), 2);
    QCOMPARE(state.selected.peek()->quality, VideoQuality::High720);
    Router::instance().back();
    open(QStringLiteral("R6MlUcmOul8"));
    auto* text = app_->find<QLabel>("youtubeError");
    QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), 20000);
    QVERIFY(text->text().endsWith(QStringLiteral("Exception: No muxed stream available for this video.\u2069")));
    Router::instance().back();
    QVERIFY(demo.stop());
  }

  // A stream the player cannot load shows the failure in place of the video.
  void aStreamThatCannotLoadSaysWhy() {
    testing::writeFolderFile(
        folder_->path(), "answer.json",
        QStringLiteral("{\"formats\": [{\"url\": \"%1/media/missing.mp4\", \"protocol\": \"http\", \"height\": 360}]}")
            .arg(server_.baseUrl())
            .toUtf8());
    qputenv("TAMREL_YOUTUBE_RESOLVER",
            testing::writeStandInResolver(folder_->path(), "cat \"$DIR/answer.json\"").toUtf8());
    open();
    auto* text = app_->find<QLabel>("youtubeError");
    QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), 20000);
    QVERIFY2(text->text().startsWith(QStringLiteral("\u2068تعذر تشغيل فيديو اليوتيوب على Windows.\u2069\n\n\u2068cannot play ")),
             qPrintable(text->text()));
    QVERIFY(saveScreen(QStringLiteral("youtube_error.png")));
  }

 private:
  void answerWithBothStreams() {
    const QString base = server_.baseUrl();
    testing::writeFolderFile(
        folder_->path(), "answer.json",
        QStringLiteral("{\"formats\": [\n"
        "          {\"url\": \"%1/media/360.mp4\", \"protocol\": \"http\", \"vcodec\": \"avc1\", \"acodec\": \"mp4a\", \"height\": 360, \"fps\": 25, \"tbr\": 700},\n"
        "          {\"url\": \"%1/media/720.mp4\", \"protocol\": \"http\", \"vcodec\": \"avc1\", \"acodec\": \"mp4a\", \"height\": 720, \"fps\": 25, \"tbr\": 1400}]}")
            .arg(base)
            .toUtf8());
    qputenv("TAMREL_YOUTUBE_RESOLVER",
            testing::writeStandInResolver(folder_->path(), "cat \"$DIR/answer.json\"").toUtf8());
  }
  void open(const QString& url = QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ")) {
    QVERIFY(Router::instance().open(Routes::youtubePlayerScreen,
                                    {{"youtubeUrl", url}, {"courseId", 101}, {"videoType", "Y"},
                                     {"examVideoId", 0}}));
    QTRY_VERIFY(page());
  }
  static YoutubePlayerScreen* page() {
    return qobject_cast<YoutubePlayerScreen*>(Router::instance().currentPage());
  }
  QMenu* openMenu() {
    testing::click(app_->find<QWidget>("youtubeQuality"));
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = app_->window()->findChild<QMenu*>("youtubeQualityMenu")); });
    if (!menu) qFatal("no quality menu");
    (void)QTest::qWaitForWindowExposed(menu);
    return menu;
  }
  // Playing, with the position and the frames drawn moving on.
  static bool playsOn(WindowsYoutubeStreamState& state) {
    if (!QTest::qWaitFor([&] { return state.player && state.player->state().playing; }, 30000))
      return false;
    const Milliseconds from = state.player->state().position;
    const std::uint64_t frames = state.videoController->framesDrawn();
    return QTest::qWaitFor(
        [&] {
          return state.player->state().playing && state.player->state().position > from + 300ms &&
                 state.videoController->framesDrawn() > frames + 3;
        },
        20000);
  }

  FakeStudentApi server_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::shared_ptr<video_player::VideoPlayer> video_;
  std::unique_ptr<testing::AppWindow> app_;
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  YoutubePlaybackTest test;
  const int result = QTest::qExec(&test, argc, argv);
  // Checked now, while the OpenGL driver is still loaded: what it keeps is named by its library.
  testing::checkLeaksNow();
  return result;
}

#include "youtube_playback_test.moc"
