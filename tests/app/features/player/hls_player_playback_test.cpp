// The player page as a student uses it, in a real window (under Xvfb) with the real player and
// video output: the lesson's playlist from the fake Student API, its segments from a local HLS
// server; the picture on the page and on the full-screen page; the same playback, in the same
// media engine instance, through resizes and full screen; seeking, speed and going back; and the
// demo service's lesson.

#include "test_support.h"

#include "demo_service.h"

#include "config/routes.h"
#include "fake_hls_server.h"
#include "fake_student_api.h"
#include "features/player/presentation/controllers/hls_player_controller.h"
#include "features/player/presentation/screens/hls_fullscreen_page.h"
#include "operations/operations.h"

#include <engine/components.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <plugins/registrations.h>
#include <video_player/video_player.h>

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QtTest>

#include "leak_check.h"

using framework::Router;
using video_player::Milliseconds;
using namespace std::chrono_literals;

namespace {

const QString kVideoId = QStringLiteral("9b2e4c6a-8d0f-4a1b-b3c5-d7e9f1a3b5c7");
// A lesson whose playlist names a segment that its server does not have.
const QString kBrokenVideoId = QStringLiteral("3f1d5b7e-9a2c-4e6f-8b0d-1c3e5a7f9b2d");

// What the screen shows of a widget (the picture lies in a native window of its own).
QImage onScreen(QWidget* widget) {
  QWidget* window = widget->window();
  const QPoint origin = widget->mapTo(window, QPoint(0, 0));
  return widget->screen()
      ->grabWindow(window->winId(), origin.x(), origin.y(), widget->width(), widget->height())
      .toImage();
}

// The share of pixels that are not dark: a drawn frame of the test picture is mostly colourful.
double pictureShare(const QImage& image) {
  qsizetype coloured = 0, all = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2, ++all)
      if (qGray(image.pixel(x, y)) > 40) ++coloured;
  return all ? double(coloured) / double(all) : 0;
}

// The middle of the video area, where its whole picture shows (the area is wider than the picture:
// black beside it).
QImage videoAreaMiddle(QWidget* area) {
  const QImage shown = onScreen(area);
  const int width = std::min(shown.width(), shown.height());
  return shown.copy((shown.width() - width) / 2, 0, width, shown.height());
}

// The columns where the picture shows along the middle rows of an image: the first and the last
// column that is not dark.
std::pair<int, int> pictureColumns(const QImage& image) {
  int first = image.width(), last = -1;
  for (int y = image.height() * 2 / 5; y < image.height() * 3 / 5; y += 4)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 40) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

bool save(QWidget* window, const QString& name) {
  const QString folder = QStringLiteral(TAMREL_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  return onScreen(window).save(QDir(folder).filePath(name));
}

// A real click from the display when xdotool is there (it goes through the picture's window),
// else one sent to the widget.
void clickOnScreen(QWidget* widget) {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  if (xdotool.isEmpty() ||
      QProcess::execute(xdotool, {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                  "click", "1"}) != 0)
    testing::click(widget);
}

}  // namespace

class HlsPlayerPlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "runs in a real window (xvfb-run with QT_QPA_PLATFORM=xcb)");
    QVERIFY(api_.start());
    addVideoOperations(api_, api_.data());
    stream_ = std::make_unique<FakeHlsServer>(QStringLiteral(TAMREL_TEST_HLS_STREAM));
    QVERIFY2(stream_->start(), "the test stream cannot be served (was it made?)");
    api_.data().videoPlaylists.insert(kVideoId, stream_->absolutePlaylist());
    api_.data().videoPlaylists.insert(
        kBrokenVideoId, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" +
                            stream_->http().baseUrl().toUtf8() + "/hls/missing0.ts\n#EXT-X-ENDLIST\n");
  }

  void init() {
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    testing::resetApplicationState();
    stream_->clearRequests();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    // The real player and video output, as the host registers them.
    video_ = video_player::registerDirectly();
    app_ = std::make_unique<testing::AppWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(app_->window()));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  void cleanup() {
    app_.reset();
    testing::resetApplicationState();
    QTRY_COMPARE(video_->livePlayers(), 0);
  }

  // The lesson plays in the page: picture, position, duration, progress block.
  void playsTheLessonInThePage() {
    openLesson();
    QVERIFY(playsOn());
    QVERIFY2(qAbs(player()->state().duration.count() - 6000) <= 200,
             qPrintable(QString::number(player()->state().duration.count())));
    QTRY_COMPARE(app_->find<QLabel>("durationText")->text(), QStringLiteral("00:06"));
    QCOMPARE(app_->find<QSlider>("progressSlider")->maximum(), 6);
    QTRY_VERIFY(pictureShare(videoAreaMiddle(app_->find<QWidget>("videoArea"))) > 0.4);
    QVERIFY(!stream_->segmentRequests().isEmpty());
    QVERIFY(save(app_->window(), QStringLiteral("player_page.png")));
  }

  // The video area (the window's width, 35% of its height) shows the whole 16:9 picture, as high
  // as the area and centred, with black beside it: none of it is cut away.
  void showsTheWholePicture() {
    openLesson();
    QVERIFY(playsOn());
    auto* area = app_->find<QWidget>("videoArea");
    QCOMPARE(area->height(), qRound(720 * 0.35));
    const int width = qRound(area->height() * 16.0 / 9.0);
    const int left = (area->width() - width) / 2;
    std::pair<int, int> columns;
    QTRY_VERIFY2((columns = pictureColumns(onScreen(area)),
                  qAbs(columns.first - left) <= 12 && qAbs(columns.second - (left + width - 1)) <= 12),
                 qPrintable(QStringLiteral("picture from %1 to %2, expected %3 to %4")
                                .arg(columns.first).arg(columns.second).arg(left).arg(left + width - 1)));
    QVERIFY(save(app_->window(), QStringLiteral("player_whole_picture.png")));
  }

  // The video area's bottom corners are rounded over the picture: the page's colour outside the
  // rounding, the picture inside it.
  void roundsTheVideoAreasBottomCorners() {
    openLesson();
    QVERIFY(playsOn());
    auto* area = app_->find<QWidget>("videoArea");
    const QColor page = app_->find<QWidget>("hlsPlayerScreen")->palette().color(QPalette::Window);
    QTRY_VERIFY(pictureShare(videoAreaMiddle(area)) > 0.4);
    const QImage shown = onScreen(area);
    const int bottom = shown.height() - 1, right = shown.width() - 1;
    for (const QPoint corner : {QPoint(0, bottom), QPoint(right, bottom)})
      QCOMPARE(QColor(shown.pixel(corner)), page);
    // Away from the corners the picture (here under the view's controls bar) reaches the edge.
    QVERIFY(QColor(shown.pixel(shown.width() / 2, bottom)) != page);
  }

  // While the playlist loads the spinner shows over the video area, and the load's error text
  // when it failed: both drawn over the view's picture window.
  void loadingAndErrorShowOverTheVideo() {
    api_.hold(true);
    openLesson(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    auto* spinner = app_->find<QWidget>("playerLoading");
    QTRY_VERIFY(spinner->isVisible());
    QTRY_VERIFY(pictureShare(onScreen(spinner)) > 0.02);
    api_.hold(false);
    api_.releaseHeld();
    auto* error = app_->find<QLabel>("playerError");
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("الفيديو غير موجود أو تم حذفه."));
    QTRY_VERIFY(pictureShare(onScreen(error)) > 0.05);
    QVERIFY(!spinner->isVisible());
    QVERIFY(save(app_->window(), QStringLiteral("player_error.png")));
  }

  // A playlist the player cannot open: the page says why, over the video area.
  void aLessonThePlayerCannotOpenSaysWhy() {
    openLesson(kBrokenVideoId);
    auto* error = app_->find<QLabel>("playerError");
    QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 20000);
    QVERIFY2(error->text().startsWith(QStringLiteral("حدث خطأ أثناء تحميل الفيديو\n\nتفاصيل: cannot play ")),
             qPrintable(error->text()));
    QCOMPARE(error->text(),
             framework::Registry::find<HlsPlayerController>()->errorText.peek().value_or(QString()));
    QVERIFY(!app_->find<QWidget>("playerLoading")->isVisible());
    QCOMPARE(player()->state().playing, false);
    QTRY_VERIFY(pictureShare(onScreen(error)) > 0.05);
    QVERIFY(save(app_->window(), QStringLiteral("player_open_failed.png")));
  }

  // Resizes and the full-screen page keep the same playback in the same engine instance.
  void resizesAndFullScreenKeepThePlayback() {
    openLesson();
    QVERIFY(playsOn());
    const std::uint64_t instance = player()->instanceId();
    const std::uint64_t created = video_->playersCreated();
    auto* controller = framework::Registry::find<HlsPlayerController>();
    const auto samePlayback = [&](const char* step) {
      const bool same = playsOn() && player()->instanceId() == instance &&
                        video_->playersCreated() == created && video_->livePlayers() == 1 &&
                        controller->videoController->renderContextsCreated() == 1;
      if (!same) qWarning("playback changed at: %s", step);
      return same;
    };
    // Time enough of the short stream for every step.
    const auto rewind = [&] {
      player()->seek(0ms);
      return QTest::qWaitFor([&] { return player()->state().position < 1000ms; }, 5000);
    };

    for (const QSize size : {QSize(1500, 860), QSize(1024, 600)}) {
      app_->window()->resize(size);
      QTRY_COMPARE(app_->find<QWidget>("videoArea")->height(), qRound(size.height() * 0.35));
      QVERIFY(samePlayback("resize"));
    }
    app_->window()->resize(1280, 720);
    QVERIFY(rewind());

    // A theme change and a change of the system's language keep the page and its video view.
    const QPointer<QWidget> page = Router::instance().currentPage();
    const QPointer<QWidget> view = app_->find<QWidget>("playerVideo");
    QEvent theme(QEvent::ThemeChange);
    QApplication::sendEvent(app_->find<QWidget>("appRoot"), &theme);
    const QLocale previous;
    for (const QLocale& language : {QLocale(QLocale::English, QLocale::UnitedStates), previous}) {
      QLocale::setDefault(language);
      QEvent change(QEvent::LocaleChange);
      QApplication::sendEvent(app_->find<QWidget>("appRoot"), &change);
      QVERIFY(samePlayback("theme and language"));
    }
    QCOMPARE(Router::instance().currentPage(), page.data());
    QCOMPARE(app_->find<QWidget>("playerVideo"), view.data());
    QVERIFY(rewind());

    clickOnScreen(app_->find<QWidget>("fullscreenButton"));
    QTRY_VERIFY(qobject_cast<HlsFullscreenPage*>(Router::instance().currentPage()));
    QTRY_VERIFY(video_->isFullscreen(app_->window()));
    auto* fullView = Router::instance().currentPage()->findChild<video_player::VideoView*>();
    QTRY_VERIFY(fullView->isDrawing());
    QVERIFY(samePlayback("full-screen page"));
    QTRY_VERIFY(pictureShare(onScreen(fullView)) > 0.4);
    QVERIFY(save(app_->window(), QStringLiteral("player_fullscreen.png")));

    clickOnScreen(Router::instance().currentPage()->findChild<QWidget*>("fullscreenExitButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::videoPlayerScreen));
    QTRY_VERIFY(!video_->isFullscreen(app_->window()));
    QVERIFY(rewind());
    QVERIFY(samePlayback("back on the page"));
    QTRY_VERIFY(pictureShare(videoAreaMiddle(app_->find<QWidget>("videoArea"))) > 0.4);
  }

  // Seeking with the slider and the buttons, and the speed menu, on the real player.
  void seeksAndSpeed() {
    openLesson();
    QVERIFY(playsOn());
    auto* slider = app_->find<QSlider>("progressSlider");
    slider->setSliderDown(true);
    slider->setSliderPosition(3);
    slider->setSliderDown(false);
    QTRY_VERIFY(player()->state().position >= 3000ms && player()->state().position < 4500ms);
    clickOnScreen(app_->find<QWidget>("replay10Button"));
    QTRY_VERIFY(player()->state().position < 1500ms);

    clickOnScreen(app_->find<QWidget>("speedButton"));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = app_->find<QWidget>("speedButton")->findChild<QMenu*>("speedMenu")));
    menu->actions().at(2)->trigger();
    menu->close();
    QTRY_COMPARE(player()->state().rate, 2.0);

    // Forward 10 within the last 10 s goes to the end.
    clickOnScreen(app_->find<QWidget>("forward10Button"));
    QTRY_VERIFY(player()->state().completed);
  }

  // Back from the page: the sound stops at once, no segment is asked for any more.
  void goingBackStopsPlaybackAndSegmentRequests() {
    openLesson();
    QVERIFY(playsOn());
    clickOnScreen(app_->find<QWidget>("backButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_COMPARE(video_->livePlayers(), 0);
    QTest::qWait(300);
    const int requests = stream_->requestCount();
    QTest::qWait(2500);
    QCOMPARE(stream_->requestCount(), requests);
  }

  // The demo service's lesson, made with ffmpeg, plays from its own playlist.
  void theDemoLessonPlays() {
    testing::DemoService demo;
    QVERIFY(demo.start(QStringLiteral(TAMREL_DEMO_SERVICE)));
    openLesson(QString::fromLatin1(kDemoLessonVideoId));
    QVERIFY(playsOn());
    QVERIFY(qAbs(player()->state().duration.count() - 30000) <= 500);
    Router::instance().back();
    QVERIFY(demo.stop());
  }

 private:
  void openLesson(const QString& videoId = kVideoId) {
    QVERIFY(Router::instance().open(Routes::videoPlayerScreen,
                                    {{"courseId", 7}, {"videoId", videoId}, {"videoType", 1},
                                     {"examVideoId", 3}}));
  }
  std::shared_ptr<video_player::Player> player() const {
    return framework::Registry::find<HlsPlayerController>()->player;
  }
  // Playing, with the position and the frames drawn moving on.
  bool playsOn() {
    auto* controller = framework::Registry::find<HlsPlayerController>();
    const Milliseconds from = controller->player->state().position;
    const std::uint64_t frames = controller->videoController->framesDrawn();
    return QTest::qWaitFor(
        [&] {
          const auto& state = controller->player->state();
          return state.playing && state.position > from + 300ms &&
                 controller->videoController->framesDrawn() > frames + 3;
        },
        20000);
  }

  FakeStudentApi api_;
  std::unique_ptr<FakeHlsServer> stream_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::shared_ptr<video_player::VideoPlayer> video_;
  std::unique_ptr<testing::AppWindow> app_;
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  HlsPlayerPlaybackTest test;
  const int result = QTest::qExec(&test, argc, argv);
  // Checked now, while the OpenGL driver is still loaded: what it keeps is named by its library.
  testing::checkLeaksNow();
  return result;
}

#include "hls_player_playback_test.moc"
