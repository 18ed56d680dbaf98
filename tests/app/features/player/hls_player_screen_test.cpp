// The HLS player page and its full-screen page over a stand-in video output: the playlist load
// and what the page shows while it runs and when it failed, the progress block, every control, the
// speed menu and the quality sheet, the full-screen page's way in and out, and the player disposed
// when the page goes.

#include "test_support.h"

#include "config/routes.h"
#include "fake_student_api.h"
#include "fake_video_player.h"
#include "features/player/data/repo/hls_player_repo.h"
#include "features/player/presentation/controllers/hls_player_controller.h"
#include "features/player/presentation/screens/hls_fullscreen_page.h"
#include "features/player/presentation/screens/hls_player_screen.h"
#include "features/player/presentation/system_ui.h"
#include "features/player/presentation/widgets/player_buttons.h"
#include "operations/operations.h"

#include <engine/components.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <plugins/registrations.h>

#include <QLabel>
#include <QMenu>
#include <QAbstractButton>
#include <QSlider>
#include <QtTest>

using framework::Router;
using testing::click;
using video_player::Milliseconds;
using namespace std::chrono_literals;

namespace {

const QString kVideoId = QStringLiteral("5d7a0c1e-2b3f-4a6d-9e8f-0a1b2c3d4e5f");
const QByteArray kPlaylist = "#EXTM3U\n#EXTINF:2.0,\nhttp://127.0.0.1:9/a.ts\n#EXT-X-ENDLIST\n";

QVariantMap lessonArguments(const QVariant& videoId = kVideoId) {
  return {{"courseId", 7}, {"videoId", videoId}, {"videoType", 1}, {"examVideoId", 3}};
}

QStringList gLog;
QtMessageHandler gPrevious = nullptr;
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  gLog << message;
  gPrevious(type, context, message);
}

}  // namespace

class HlsPlayerScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    addVideoOperations(api_, api_.data());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    gPrevious = qInstallMessageHandler(capture);
  }
  void cleanupTestCase() { qInstallMessageHandler(gPrevious); }

  void init() {
    testing::resetApplicationState();
    api_.hold(false);
    api_.clearRequests();
    api_.data().videoPlaylists = {{kVideoId, kPlaylist}};
    gLog.clear();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    video_ = std::make_shared<testing::FakeVideoComponent>();
    engine::ComponentRegistry::instance().publish(plugins::kVideoOutput, video_);
    systemUi_.clear();
    systemUiListener_ = SystemUi::listen([this](const QString& request) { systemUi_ << request; });
    app_ = std::make_unique<testing::AppWindow>();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  void cleanup() {
    // The page's playlist request ends before the page goes: one still under way at the end of
    // the run would keep its network thread going after the application is gone.
    if (framework::Registry::isRegistered<HlsPlayerController>()) {
      api_.hold(false);
      api_.releaseHeld();
      QTRY_VERIFY(!framework::Registry::find<HlsPlayerController>()->isLoading.peek());
    }
    app_.reset();
    testing::resetApplicationState();
  }

  void formatDuration_data() {
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << "00:00";
    QTest::newRow("59 s") << qint64(59'000) << "00:59";
    QTest::newRow("fractions dropped") << qint64(61'999) << "01:01";
    QTest::newRow("1 h 2 min 3 s") << qint64(3'723'000) << "01:02:03";
    QTest::newRow("10 h") << qint64(36'000'000) << "10:00:00";
  }
  void formatDuration() {
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(HlsPlayerScreen::formatDuration(Milliseconds(milliseconds)), text);
  }

  // The page opens the lesson: the playlist asked for, written, and opened in the player.
  void opensTheLessonsPlaylist() {
    openPlayer();
    auto* controller = framework::Registry::find<HlsPlayerController>();
    QCOMPARE(controller->videoId, kVideoId);
    QTRY_VERIFY(!controller->isLoading.peek());
    QCOMPARE(controller->errorText.peek(), std::optional<QString>());
    // The whole picture, black beside it.
    auto* view = app_->find<video_player::VideoView>("playerVideo");
    QCOMPARE(view->options().fit, video_player::VideoFit::Contain);
    QCOMPARE(view->options().fill, QColor(Qt::black));
    QCOMPARE(player().calls,
             QStringList{"open " + QUrl::fromLocalFile(HlsPlayerRepo::playlistPath()).toString() +
                         " as HLS"});
    QCOMPARE(api_.requestsTo(FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetVideo"))
                 .first()
                 .header("videoId"),
             kVideoId.toUtf8());
    QVERIFY(!app_->find<QWidget>("playerLoading")->isVisible());
    QVERIFY(!app_->find<QWidget>("playerError")->isVisible());
    const QString log = gLog.join('\n');
    QVERIFY(log.contains(QStringLiteral("🎬 videoId: ") + kVideoId));
    QVERIFY(log.contains(QStringLiteral("▶️ تم فتح الفيديو في المشغل")));
    // The player's events are written to the log.
    player().setPlaying(true);
    QVERIFY(gLog.join('\n').contains(QStringLiteral("PLAYING => true")));
  }

  // While the playlist loads the video area turns; when the load failed it says why.
  void loadingAndFailure() {
    api_.hold(true);
    openPlayer(lessonArguments(QStringLiteral("no-such-video")));
    auto* controller = framework::Registry::find<HlsPlayerController>();
    QTRY_COMPARE(api_.heldCount(), 1);
    QVERIFY(controller->isLoading.peek());
    QVERIFY(app_->find<QWidget>("playerLoading")->isVisible());
    api_.releaseHeld();
    QTRY_VERIFY(!controller->isLoading.peek());
    QCOMPARE(controller->errorText.peek(), std::optional<QString>(QStringLiteral("الفيديو غير موجود أو تم حذفه.")));
    auto* error = app_->find<QLabel>("playerError");
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("الفيديو غير موجود أو تم حذفه."));
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QVERIFY(!app_->find<QWidget>("playerLoading")->isVisible());
    QVERIFY(player().calls.isEmpty());
    // The controls change nothing then beyond asking the player.
    QCOMPARE(app_->find<QSlider>("progressSlider")->maximum(), 1);
  }

  // A lesson the player cannot open: the page says why, as for a failed load.
  void aPlayerFailureShowsOnThePage() {
    openPlayer();
    auto* controller = framework::Registry::find<HlsPlayerController>();
    QTRY_VERIFY(!controller->isLoading.peek());
    auto* error = app_->find<QLabel>("playerError");
    QVERIFY(!error->isVisible());
    player().fail(QStringLiteral("cannot play file:///tmp/playlist.m3u8: loading failed"));
    const QString text = QStringLiteral(
        "حدث خطأ أثناء تحميل الفيديو\n\nتفاصيل: cannot play file:///tmp/playlist.m3u8: loading failed");
    QCOMPARE(controller->errorText.peek(), std::optional<QString>(text));
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), text);
    QVERIFY(!app_->find<QWidget>("playerLoading")->isVisible());
  }

  // Without a media engine there is no player: the page says so and its controls do nothing.
  void withoutAPlayer() {
    video_->fails = true;
    openPlayer();
    auto* controller = framework::Registry::find<HlsPlayerController>();
    QVERIFY(!controller->player);
    QVERIFY(controller->errorText.peek().value_or(QString()).startsWith(
        QStringLiteral("حدث خطأ أثناء تحميل الفيديو\n\nتفاصيل: a required media library")));
    for (const char* name : {"playPauseButton", "replay10Button", "forward10Button",
                             "replayButton", "fullscreenButton"})
      click(app_->find<QWidget>(name));
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::videoPlayerScreen));
    QVERIFY(api_.requests().isEmpty());
  }

  void theProgressBlock() {
    openPlayer();
    auto* slider = app_->find<QSlider>("progressSlider");
    auto* position = app_->find<QLabel>("positionText");
    auto* duration = app_->find<QLabel>("durationText");
    // Before the first position: 0 of 1, both times at zero.
    QCOMPARE(slider->value(), 0);
    QCOMPARE(slider->maximum(), 1);
    QCOMPARE(position->text(), QStringLiteral("00:00"));
    QCOMPARE(duration->text(), QStringLiteral("00:00"));

    player().reach(59'400ms, 3'723'000ms);
    QCOMPARE(slider->maximum(), 3723);
    QCOMPARE(slider->value(), 59);
    QCOMPARE(position->text(), QStringLiteral("00:59"));
    QCOMPARE(duration->text(), QStringLiteral("01:02:03"));
    // A position past an unknown duration stays within the slider.
    player().reach(10h, 0ms);
    QCOMPARE(slider->maximum(), 1);
    QCOMPARE(slider->value(), 1);
    QCOMPARE(position->text(), QStringLiteral("10:00:00"));

    // Dragging seeks as it goes, in whole seconds.
    player().reach(10s, 100s);
    player().calls.clear();
    slider->setSliderDown(true);
    slider->setSliderPosition(30);
    slider->setSliderPosition(31);
    slider->setSliderDown(false);
    QCOMPARE(player().calls, (QStringList{"seek 30000", "seek 31000"}));

    // A click on the groove seeks to the position under the pointer, as dragging there does
    // (not a page step of 10 s towards it).
    player().reach(10s, 100s);
    player().calls.clear();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 4 / 5, slider->height() / 2));
    QCOMPARE(player().calls.size(), 1);
    const QString call = player().calls.first();
    QVERIFY2(call.startsWith("seek ") && qAbs(call.mid(5).toInt() - 80'000) <= 3'000, qPrintable(call));
    QVERIFY2(qAbs(slider->value() - 80) <= 3, qPrintable(QString::number(slider->value())));
  }

  void theMainControls_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("call");
    QTest::newRow("back 10 near the start") << "replay10Button" << qint64(4'000) << qint64(6'000) << "seek 0";
    QTest::newRow("back 10") << "replay10Button" << qint64(25'700) << qint64(60'000) << "seek 15000";
    QTest::newRow("forward 10") << "forward10Button" << qint64(20'300) << qint64(100'000) << "seek 30000";
    QTest::newRow("forward 10 near the end") << "forward10Button" << qint64(3'000) << qint64(6'000) << "seek 6000";
    // The duration not known yet: 10 s forward, not back to the start.
    QTest::newRow("forward 10, no duration") << "forward10Button" << qint64(5'000) << qint64(0) << "seek 15000";
    QTest::newRow("play or pause") << "playPauseButton" << qint64(0) << qint64(0) << "playOrPause";
  }
  void theMainControls() {
    QFETCH(QString, button);
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, call);
    openPlayer();
    player().current.position = Milliseconds(position);
    player().current.duration = Milliseconds(duration);
    player().calls.clear();
    auto* control = app_->find<QAbstractButton>(button);
    click(control);
    QCOMPARE(player().calls, QStringList{call});
    // Tab reaches it and Space presses it, as a click does.
    QVERIFY(control->focusPolicy() & Qt::TabFocus);
    player().calls.clear();
    QTest::keyClick(control, Qt::Key_Space);
    QCOMPARE(player().calls, QStringList{call});
  }

  // The play/pause button shows pause only while the player last said it plays.
  void thePlayPauseIcon() {
    openPlayer();
    auto* button = app_->find<ControlButton>("playPauseButton");
    QCOMPARE(button->playerIcon(), PlayerIcon::Play);
    player().setPlaying(true);
    QCOMPARE(button->playerIcon(), PlayerIcon::Pause);
    player().setPlaying(false);
    QCOMPARE(button->playerIcon(), PlayerIcon::Play);
  }

  void replayAndSpeed() {
    openPlayer();
    player().calls.clear();
    click(app_->find<QWidget>("replayButton"));
    QCOMPARE(player().calls, (QStringList{"seek 0", "play"}));

    player().calls.clear();
    click(app_->find<QWidget>("speedButton"));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = app_->find<QWidget>("speedButton")->findChild<QMenu*>("speedMenu")));
    QStringList entries;
    for (QAction* action : menu->actions()) {
      entries << action->text();
      QVERIFY(!action->isChecked());
    }
    QCOMPARE(entries, (QStringList{"1x", "1.5x", "2x"}));
    menu->actions().at(1)->trigger();
    menu->close();
    QCOMPARE(player().calls, QStringList{"rate 1.5"});
  }

  // The quality sheet lists four streams, the first marked; a choice only closes it.
  void theQualitySheet() {
    openPlayer();
    player().calls.clear();
    click(app_->find<QWidget>("qualityButton"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    auto* sheet = app_->find<QWidget>("qualitySheet");
    QCOMPARE(sheet->findChild<QLabel*>("qualityTitle")->text(), QStringLiteral("اختر الجودة"));
    QStringList names;
    for (auto* option : sheet->findChildren<QAbstractButton*>()) {
      auto* name = option->findChild<QLabel*>("qualityName");
      names << name->text();
      const bool marked = option->findChild<QWidget*>("qualitySelected") != nullptr;
      QCOMPARE(marked, name->text() == "1080p");
      QCOMPARE(name->font().bold(), marked);
    }
    QCOMPARE(names, (QStringList{"1080p", "720p", "480p", "360p"}));
    click(sheet->findChild<QAbstractButton*>("quality:480p"));
    QTRY_VERIFY(!framework::isBottomSheetOpen());
    QVERIFY(player().calls.isEmpty());
    click(app_->find<QWidget>("qualityButton"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    QVERIFY(app_->find<QWidget>("qualitySheet")->findChild<QAbstractButton*>("quality:1080p")
                ->findChild<QWidget*>("qualitySelected"));
  }

  // In and out of the full-screen page, by its button and by the back action.
  void theFullscreenPage_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("exit button") << false;
    QTest::newRow("back action (Esc)") << true;
  }
  void theFullscreenPage() {
    QFETCH(bool, byKey);
    openPlayer();
    QWidget* playerPage = Router::instance().currentPage();
    player().calls.clear();
    click(app_->find<QWidget>("fullscreenButton"));
    auto* page = qobject_cast<HlsFullscreenPage*>(Router::instance().currentPage());
    QVERIFY(page);
    QCOMPARE(Router::instance().depth(), 3);
    // The same player and output; after the page's first frame, immersive and landscape.
    auto* view = page->findChild<video_player::VideoView*>("fullscreenVideo");
    QCOMPARE(&view->controller(), framework::Registry::find<HlsPlayerController>()->videoController.get());
    QCOMPARE(view->options().fit, video_player::VideoFit::Contain);
    QVERIFY(!view->options().controls);
    QTRY_COMPARE(systemUi_, (QStringList{"mode immersive", "orientations landscape-left landscape-right"}));
    QCOMPARE(video_->fullscreen, QStringList{"enter"});

    systemUi_.clear();
    if (byKey) {
      QTest::keyClick(page, Qt::Key_Escape);
    } else {
      click(page->findChild<QWidget*>("fullscreenExitButton"));
    }
    QTRY_COMPARE(Router::instance().currentPage(), playerPage);
    QCOMPARE(systemUi_.mid(0, 2), (QStringList{"mode edge-to-edge", "orientations portrait-up portrait-down"}));
    // Asked again as the page goes.
    QTRY_COMPARE(systemUi_.size(), 4);
    QCOMPARE(systemUi_.mid(2), (QStringList{"mode edge-to-edge", "orientations portrait-up portrait-down"}));
    QCOMPARE(video_->fullscreen.first(), QStringLiteral("enter"));
    QCOMPARE(video_->fullscreen.last(), QStringLiteral("exit"));
    QVERIFY(!player().calls.contains("dispose"));
    QVERIFY(framework::Registry::isRegistered<HlsPlayerController>());
  }

  // Going back from the page disposes the player at once and leaves full screen.
  void goingBackDisposesThePlayer() {
    openPlayer();
    QTRY_VERIFY(!framework::Registry::find<HlsPlayerController>()->isLoading.peek());
    systemUi_.clear();
    click(app_->find<QWidget>("backButton"));
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QCOMPARE(player().calls.last(), QStringLiteral("dispose"));
    QVERIFY(!framework::Registry::isRegistered<HlsPlayerController>());
    QTRY_COMPARE(systemUi_, (QStringList{"mode edge-to-edge", "orientations portrait-up portrait-down"}));
  }

  // A page built without its binding's registration makes a controller of its own, gone with it.
  void aPageWithoutItsBinding() {
    Router::instance().push([] { return new HlsPlayerScreen; });
    QVERIFY(framework::Registry::isRegistered<HlsPlayerController>());
    QCOMPARE(video_->players.size(), size_t(1));
    Router::instance().back();
    QVERIFY(!framework::Registry::isRegistered<HlsPlayerController>());
    QVERIFY(video_->players.front()->disposed);
  }

  // The page keeps its widgets, and the controller its player, through resizes.
  void resizesKeepThePage() {
    openPlayer();
    QWidget* page = Router::instance().currentPage();
    QWidget* area = app_->find<QWidget>("videoArea");
    QWidget* videoView = app_->find<QWidget>("playerVideo");
    for (const QSize size : {QSize(1600, 900), QSize(1024, 600), QSize(1280, 720)}) {
      app_->window()->resize(size);
      QTRY_COMPARE(area->height(), qRound(size.height() * 0.35));
      QCOMPARE(Router::instance().currentPage(), page);
      QCOMPARE(app_->find<QWidget>("playerVideo"), videoView);
      QCOMPARE(app_->find<QWidget>("topBar")->width(), page->width());
    }
    QCOMPARE(video_->players.size(), size_t(1));
  }

 private:
  void openPlayer(const QVariantMap& arguments = lessonArguments()) {
    QVERIFY(Router::instance().open(Routes::videoPlayerScreen, arguments));
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::videoPlayerScreen));
  }
  testing::FakePlayer& player() { return *video_->players.at(0); }

  FakeStudentApi api_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::shared_ptr<testing::FakeVideoComponent> video_;
  std::unique_ptr<testing::AppWindow> app_;
  QStringList systemUi_;
  framework::Subscription systemUiListener_;
};

QTEST_MAIN(HlsPlayerScreenTest)
#include "hls_player_screen_test.moc"
