// The video output in real windows (run under Xvfb): a frame of the test stream drawn in a view,
// the one render context moved between views as the application's pages change and to another
// window, and the window resized and taken to full screen, while the same instance keeps playing.

#include "player_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QScreen>
#include <QSignalSpy>
#include <QDir>
#include <QStackedWidget>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "leak_check.h"

using namespace std::chrono_literals;
using video_player::MediaFormat;
using video_player::Milliseconds;
using video_player::VideoFit;
using video_player::VideoView;

namespace {

// The share of the widget's pixels that are neither black nor the same colour as its top-left
// corner: a drawn frame of the test picture is mostly colourful, an empty view is all black.
double pictureShare(const QImage& image) {
  if (image.isNull()) return 0;
  qsizetype coloured = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (qGray(image.pixel(x, y)) > 40) ++coloured;
  return double(coloured) / (double(image.width() / 2 + 1) * double(image.height() / 2 + 1));
}

// What the screen shows of the widget: the picture is drawn in a native window of its own, which
// QWidget::grab() does not see.
QImage grab(QWidget* widget) {
  QWidget* window = widget->window();
  const QPoint origin = widget->mapTo(window, QPoint(0, 0));
  return widget->screen()
      ->grabWindow(window->winId(), origin.x(), origin.y(), widget->width(), widget->height())
      .toImage();
}

QString screenshotPath(const QString& name) {
  const QString folder = QStringLiteral(TAMREL_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  return QDir(folder).filePath(name);
}

}  // namespace

class VideoViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void drawsAFrameOfTheStream();
  void oneRenderContextMovesBetweenViewsAndWindowStates();
  void aViewShownAfterTheItemOpenedShowsItsPicture();
  void aViewInAnotherWindowTakesTheOutputAlong();
  void theControlsDriveThePlayer();
  void whatLiesOverTheViewIsDrawnOverThePicture();
  void theMouseGoesThroughThePicture();
  void disposingThePlayerUnderAShownView();

 private:
  // The application's shape: a window with a stack of pages, the player page below and the
  // full-screen page above.
  struct Pages {
    std::unique_ptr<QWidget> window;
    QStackedWidget* stack = nullptr;
    QWidget* playerPage = nullptr;
    QWidget* fullscreenPage = nullptr;
  };
  Pages makePages();
  // Shows the pages; then plays the stream in them until it is seen advancing.
  bool show(Pages& pages);
  bool showAndPlay(Pages& pages);
  bool advancing(Milliseconds by = 400ms);

  std::shared_ptr<video_player::VideoPlayer> component_;
  std::unique_ptr<FakeHlsServer> server_;
  std::shared_ptr<video_player::Player> player_;
  std::shared_ptr<video_player::VideoController> video_;
};

void VideoViewTest::initTestCase() {
  QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
           "runs in a real window (xvfb-run with QT_QPA_PLATFORM=xcb)");
  component_ = player_tests::registerComponents();
}

void VideoViewTest::init() {
  server_ = player_tests::startStreamServer();
  QVERIFY(server_);
  player_ = component_->createPlayer(player_tests::testConfiguration());
  video_ = component_->createVideoController(player_);
  // One output per player.
  QCOMPARE(component_->createVideoController(player_), video_);
}

void VideoViewTest::cleanup() {
  video_.reset();
  player_.reset();
  server_.reset();
  QTRY_COMPARE(component_->livePlayers(), 0);
}

VideoViewTest::Pages VideoViewTest::makePages() {
  Pages pages;
  pages.window = std::make_unique<QWidget>();
  pages.window->resize(640, 400);
  auto* layout = new QVBoxLayout(pages.window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  pages.stack = new QStackedWidget(pages.window.get());
  layout->addWidget(pages.stack);
  pages.playerPage = new QWidget;
  pages.playerPage->setStyleSheet(QStringLiteral("background: #202020"));
  auto* playerLayout = new QVBoxLayout(pages.playerPage);
  // The video area of the player page: a part of the page's height, the picture covering it.
  VideoView* pageView =
      video_->createView({.fit = VideoFit::Cover, .controls = true}, pages.playerPage);
  pageView->setObjectName(QStringLiteral("pageView"));
  pageView->setFixedHeight(180);
  playerLayout->addWidget(pageView);
  playerLayout->addStretch();
  pages.fullscreenPage = new QWidget;
  auto* fullscreenLayout = new QVBoxLayout(pages.fullscreenPage);
  fullscreenLayout->setContentsMargins(0, 0, 0, 0);
  VideoView* fullView =
      video_->createView({.fit = VideoFit::Contain, .controls = false}, pages.fullscreenPage);
  fullView->setObjectName(QStringLiteral("fullView"));
  fullscreenLayout->addWidget(fullView);
  pages.stack->addWidget(pages.playerPage);
  pages.stack->addWidget(pages.fullscreenPage);
  return pages;
}

bool VideoViewTest::show(Pages& pages) {
  pages.window->show();
  return QTest::qWaitForWindowExposed(pages.window.get());
}

bool VideoViewTest::showAndPlay(Pages& pages) {
  if (!show(pages)) return false;
  player_->open(server_->playlistUrl(), true, MediaFormat::Hls);
  return player_tests::playsPast(*player_, 300ms) && advancing(100ms);
}

bool VideoViewTest::advancing(Milliseconds by) {
  const Milliseconds from = player_->state().position;
  const std::uint64_t frames = video_->framesDrawn();
  const bool advanced = QTest::qWaitFor(
      [&] {
        return player_->state().playing && player_->state().position > from + by &&
               video_->framesDrawn() > frames + 3;
      },
      15000);
  if (!advanced) {
    const auto& state = player_->state();
    qWarning("not advancing: playing %d buffering %d completed %d position %lld (from %lld), "
             "frames %llu (from %llu)",
             state.playing, state.buffering, state.completed, qint64(state.position.count()),
             qint64(from.count()), qulonglong(video_->framesDrawn()), qulonglong(frames));
  }
  return advanced;
}

void VideoViewTest::drawsAFrameOfTheStream() {
  Pages pages = makePages();
  QVERIFY(show(pages));
  auto* view = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  QVERIFY(view->isDrawing());
  QCOMPARE(video_->currentView(), view);

  player_->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QVERIFY(player_tests::playsPast(*player_, 1000ms));
  QVERIFY(advancing());
  const QImage frame = grab(view);
  QVERIFY2(pictureShare(frame) > 0.6, qPrintable(QString::number(pictureShare(frame))));
  QVERIFY(grab(pages.window.get()).save(screenshotPath(QStringLiteral("video_view_page.png"))));
  QCOMPARE(video_->renderContextsCreated(), 1);
}

void VideoViewTest::oneRenderContextMovesBetweenViewsAndWindowStates() {
  Pages pages = makePages();
  auto* pageView = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  auto* fullView = pages.window->findChild<VideoView*>(QStringLiteral("fullView"));
  QVERIFY(showAndPlay(pages));
  QVERIFY(advancing());
  const std::uint64_t instance = player_->instanceId();
  const std::uint64_t created = component_->playersCreated();

  // What must hold after every step: the same instance plays on, drawn in the expected view.
  const auto samePlayback = [&](VideoView* drawing) {
    return drawing->isDrawing() && video_->currentView() == drawing && advancing() &&
           pictureShare(grab(drawing)) > 0.5 && player_->instanceId() == instance &&
           component_->playersCreated() == created && component_->livePlayers() == 1 &&
           video_->renderContextsCreated() == 1;
  };

  // The full-screen page goes on top, and the window to full screen.
  pages.stack->setCurrentWidget(pages.fullscreenPage);
  component_->enterFullscreen(fullView);
  QVERIFY(component_->isFullscreen(pages.window.get()));
  QVERIFY(samePlayback(fullView));
  QVERIFY(!pageView->isDrawing());
  QVERIFY(grab(pages.window.get()).save(screenshotPath(QStringLiteral("video_view_full.png"))));

  // Back to the player page, out of full screen.
  component_->exitFullscreen(fullView);
  QVERIFY(!component_->isFullscreen(pages.window.get()));
  pages.stack->setCurrentWidget(pages.playerPage);
  QVERIFY(samePlayback(pageView));

  // Resized, larger and smaller.
  for (const QSize size : {QSize(1000, 700), QSize(420, 300)}) {
    pages.window->resize(size);
    QTRY_COMPARE(pageView->width(), pages.playerPage->contentsRect().width() -
                                        pages.playerPage->layout()->contentsMargins().left() -
                                        pages.playerPage->layout()->contentsMargins().right());
    QVERIFY(samePlayback(pageView));
  }

  // The full-screen page is removed while it draws: the output goes back to the player page.
  pages.stack->setCurrentWidget(pages.fullscreenPage);
  QVERIFY(samePlayback(fullView));
  delete pages.fullscreenPage;
  QVERIFY(samePlayback(pageView));
}

void VideoViewTest::aViewShownAfterTheItemOpenedShowsItsPicture() {
  // An item opened before any view of the output shows waits for one, so that its picture is
  // drawn from the start.
  QSignalSpy segments(server_.get(), &FakeHlsServer::segmentRequested);
  player_->open(server_->playlistUrl(), true, MediaFormat::Hls);
  QTest::qWait(500);
  QVERIFY(player_->state().buffering);
  QVERIFY(!player_->state().playing);
  QCOMPARE(segments.size(), 0);

  Pages pages = makePages();
  QVERIFY(show(pages));
  auto* view = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  QVERIFY(player_tests::playsPast(*player_, 300ms));
  QVERIFY(advancing(200ms));
  QTRY_VERIFY(pictureShare(grab(view)) > 0.6);
}

void VideoViewTest::aViewInAnotherWindowTakesTheOutputAlong() {
  Pages pages = makePages();
  auto* pageView = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  QVERIFY(showAndPlay(pages));
  const std::uint64_t instance = player_->instanceId();

  // The output's OpenGL context draws in any window: the same render context and the same
  // instance go on drawing in another top-level window.
  {
    std::unique_ptr<VideoView> other(video_->createView({.controls = false}));
    other->resize(320, 180);
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other.get()));
    QTRY_VERIFY(other->isDrawing());
    QVERIFY(advancing(100ms));
    QTRY_VERIFY(pictureShare(grab(other.get())) > 0.6);
    QCOMPARE(video_->renderContextsCreated(), 1);
    // Time enough of the short stream left for the way back.
    player_->seek(0ms);
    QTRY_VERIFY(player_->state().position < 1000ms);
  }
  // That window closed, the output comes back to the page.
  QTRY_VERIFY(pageView->isDrawing());
  QVERIFY(advancing(100ms));
  QTRY_VERIFY(pictureShare(grab(pageView)) > 0.5);
  QCOMPARE(video_->renderContextsCreated(), 1);
  QCOMPARE(player_->instanceId(), instance);
}

void VideoViewTest::theControlsDriveThePlayer() {
  Pages pages = makePages();
  auto* view = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  QVERIFY(showAndPlay(pages));

  auto* playPause = view->findChild<QToolButton*>(QStringLiteral("videoPlayPause"));
  QVERIFY(playPause);
  QTest::mouseMove(view, view->rect().center());
  QTRY_VERIFY(playPause->isVisible());
  playPause->click();
  QTRY_COMPARE_WITH_TIMEOUT(player_->state().playing, false, 10000);
  playPause->click();
  QTRY_COMPARE_WITH_TIMEOUT(player_->state().playing, true, 10000);

  // Keys: space pauses; the default full-screen handler takes the window to full screen and back.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Space);
  QTRY_COMPARE_WITH_TIMEOUT(player_->state().playing, false, 10000);
  // A click on the seek bar (whole seconds of the 6 s stream) seeks to the second under the
  // pointer, not a page step towards it.
  auto* bar = view->findChild<QSlider*>(QStringLiteral("videoSeekBar"));
  QVERIFY(bar && bar->isVisible());
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 5, bar->height() / 2));
  QCOMPARE(bar->maximum(), 6);
  QVERIFY2(bar->value() == 3 || bar->value() == 4, qPrintable(QString::number(bar->value())));
  QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player_->state().position.count() - bar->value() * 1000) < 300,
                            qPrintable(QString::number(player_->state().position.count())), 10000);
  auto* fullscreen = view->findChild<QToolButton*>(QStringLiteral("videoFullscreen"));
  fullscreen->click();
  QVERIFY(component_->isFullscreen(view));
  QTest::keyClick(view, Qt::Key_Escape);
  QVERIFY(!component_->isFullscreen(view));

  // A view with handlers of its own calls them instead.
  int entered = 0;
  VideoView* custom = video_->createView(
      {.controls = true, .onEnterFullscreen = [&] { ++entered; }}, pages.playerPage);
  custom->show();
  custom->findChild<QToolButton*>(QStringLiteral("videoFullscreen"))->click();
  QCOMPARE(entered, 1);
  QVERIFY(!component_->isFullscreen(view));
}

void VideoViewTest::whatLiesOverTheViewIsDrawnOverThePicture() {
  Pages pages = makePages();
  auto* view = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  // A shade along the bottom edge, a child of the view, and a widget of the page stacked above
  // the view that covers part of it.
  view->setShades({{.edge = Qt::BottomEdge, .extent = 24, .color = Qt::black}});
  auto* badge = new QLabel(view);
  badge->setStyleSheet(QStringLiteral("background: white"));
  badge->setGeometry(10, 10, 60, 30);
  auto* box = new QLabel(pages.playerPage);
  box->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0)"));
  QVERIFY(showAndPlay(pages));
  box->setGeometry(QRect(view->geometry().topRight() - QPoint(100, -20), QSize(140, 40)));
  box->show();
  box->raise();

  const auto colourAt = [&](QPoint point) { return QColor(grab(view).pixel(point)); };
  const QPoint inBadge(40, 25), inBox = view->mapFrom(pages.playerPage, box->geometry().center());
  QTRY_COMPARE(colourAt(inBadge), QColor(Qt::white));
  QTest::qWait(200);
  QVERIFY(grab(pages.window.get()).save(screenshotPath(QStringLiteral("video_view_overlays.png"))));
  QTRY_COMPARE(colourAt(inBox), QColor(Qt::red));
  const QImage frame = grab(view);
  const QImage bottom = frame.copy(0, frame.height() - 2, frame.width(), 2);
  QVERIFY2(pictureShare(bottom) < 0.05, qPrintable(QString::number(pictureShare(bottom))));
  QVERIFY(pictureShare(frame.copy(0, 50, frame.width(), 40)) > 0.5);
  QVERIFY(grab(pages.window.get()).save(screenshotPath(QStringLiteral("video_view_overlays.png"))));

  // A change of what lies over the picture is drawn at once, while the picture plays on.
  badge->hide();
  QTRY_VERIFY(colourAt(inBadge) != QColor(Qt::white));
  QVERIFY(advancing());

  // A modal layer over the whole window dims the picture too, and takes it along when it goes.
  auto* barrier = new QLabel(pages.window.get());
  barrier->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 220)"));
  barrier->setGeometry(pages.window->rect());
  barrier->show();
  QTRY_VERIFY(pictureShare(grab(view)) < 0.1);
  delete barrier;
  QTRY_VERIFY(pictureShare(grab(view)) > 0.5);
}

// Real pointer events from the display: they reach the widgets over the picture and the view.
void VideoViewTest::theMouseGoesThroughThePicture() {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty()) QSKIP("xdotool is missing (scripts/setup installs it)");
  const auto clickAt = [&](QWidget* widget, int clicks = 1) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                                       QString::number(at.y()), QStringLiteral("click"),
                                       QStringLiteral("--repeat"), QString::number(clicks),
                                       QStringLiteral("1")}) == 0;
  };
  Pages pages = makePages();
  auto* view = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  auto* button = new QPushButton(QStringLiteral("over"), view);
  button->setGeometry(20, 20, 80, 30);
  QSignalSpy pressed(button, &QPushButton::clicked);
  QVERIFY(showAndPlay(pages));
  pages.window->activateWindow();

  QVERIFY(clickAt(button));
  QTRY_COMPARE(pressed.size(), 1);
  auto* playPause = view->findChild<QToolButton*>(QStringLiteral("videoPlayPause"));
  QTRY_VERIFY(playPause->isVisible());
  QVERIFY(clickAt(playPause));
  QTRY_COMPARE_WITH_TIMEOUT(player_->state().playing, false, 10000);
  // A double click on the picture itself reaches the view: full screen.
  auto* spot = new QWidget(view);
  spot->setAttribute(Qt::WA_TransparentForMouseEvents);
  spot->setGeometry(view->width() / 2 - 5, 60, 10, 10);
  QVERIFY(clickAt(spot, 2));
  QTRY_VERIFY(component_->isFullscreen(view));
}

void VideoViewTest::disposingThePlayerUnderAShownView() {
  Pages pages = makePages();
  auto* view = pages.window->findChild<VideoView*>(QStringLiteral("pageView"));
  QVERIFY(showAndPlay(pages));

  // As the player page's controller closes: the player goes first, the views after it.
  player_->dispose();
  QTRY_COMPARE(component_->livePlayers(), 0);
  const std::uint64_t frames = video_->framesDrawn();
  QTest::qWait(300);
  QCOMPARE(video_->framesDrawn(), frames);
  pages.stack->setCurrentWidget(pages.fullscreenPage);
  pages.window->resize(500, 300);
  QTest::qWait(100);
  // The output itself may also go before its views.
  video_.reset();
  pages.stack->setCurrentWidget(pages.playerPage);
  QTest::qWait(100);
  QVERIFY(view->isVisible());
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  VideoViewTest test;
  const int result = QTest::qExec(&test, argc, argv);
  // Checked now, while the OpenGL driver is still loaded (it is unloaded with the application's
  // last context): what the driver keeps is then named by its library, and suppressed as such.
  testing::checkLeaksNow();
  return result;
}

#include "video_view_test.moc"
