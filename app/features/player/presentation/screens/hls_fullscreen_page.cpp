/*
 * Shows an existing video output alone on black and changes the system UI around it. Once the page
 * is up it asks for the immersive mode and then for landscape. The exit button and the Escape and
 * Back keys go through exit(), which restores edge-to-edge and portrait before it pops the page.
 * The destructor requests the same again, so a page removed in another way restores them too.
 */
#include "hls_fullscreen_page.h"

#include "features/player/presentation/player_style.h"
#include "features/player/presentation/system_ui.h"
#include "features/player/presentation/widgets/player_icons.h"

#include <framework/frames.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QKeyEvent>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

const QList<Orientation> kPortrait{Orientation::PortraitUp, Orientation::PortraitDown};
const QList<Orientation> kLandscape{Orientation::LandscapeLeft, Orientation::LandscapeRight};

}  // namespace

HlsFullscreenPage::HlsFullscreenPage(
    std::shared_ptr<video_player::VideoController> videoController, QWidget* parent)
    : QWidget(parent), videoController_(std::move(videoController)) {
  setObjectName(QStringLiteral("hlsFullscreenPage"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  video_player::VideoView* view = videoController_->createView(
      {.fit = video_player::VideoFit::Contain, .fill = Qt::black, .controls = false});
  view->setObjectName(QStringLiteral("fullscreenVideo"));
  layout->addWidget(view);

  // The view is the parent, so the button lies over the picture and its position counts from the
  // view's top-left corner.
  auto* exitButton = new framework::IconButton(
      playerIcon(PlayerIcon::FullscreenExit, Qt::white), player_style::fullscreenExit, view);
  exitButton->setObjectName(QStringLiteral("fullscreenExitButton"));
  exitButton->setAccessibleName(QStringLiteral("الخروج من ملء الشاشة"));
  // The button sizes itself; its place follows the window's size.
  bind(exitButton, [exitButton] {
    exitButton->move(qRound(ScreenScaler::scaledWidth(12)), qRound(ScreenScaler::scaledHeight(24)));
  });
  connect(exitButton, &QAbstractButton::clicked, this, &HlsFullscreenPage::exit);

  // After the first frame: the immersive mode, then the landscape orientations.
  QPointer<HlsFullscreenPage> self(this);
  // The page may be gone before the next frame; the guarded pointer then reads null and the
  // landscape request is never made.
  framework::Frames::onNextFrame([self] {
    if (!self) return;
    framework::spawn([]() -> QCoro::Task<> {
      co_await SystemUi::setMode(SystemUiMode::Immersive);
      co_await SystemUi::setPreferredOrientations(kLandscape);
    }());
  });
}

HlsFullscreenPage::~HlsFullscreenPage() {
  // Asked again, without waiting, whichever way the page went.
  framework::spawn(SystemUi::setMode(SystemUiMode::EdgeToEdge));
  framework::spawn(SystemUi::setPreferredOrientations(kPortrait));
}

void HlsFullscreenPage::exit() {
  // The page is passed as a parameter because the coroutine keeps its own copy of it, while a
  // capture would die with the temporary lambda at the first suspension. The guarded pointer also
  // turns null if the page is deleted during the two waits.
  framework::spawn([](QPointer<HlsFullscreenPage> self) -> QCoro::Task<> {
    co_await SystemUi::setMode(SystemUiMode::EdgeToEdge);
    co_await SystemUi::setPreferredOrientations(kPortrait);
    // The page pops itself only while it is still the one shown.
    if (self && framework::Router::instance().currentPage() == self) framework::Router::instance().back();
  }(this));
}

void HlsFullscreenPage::keyPressEvent(QKeyEvent* event) {
  // The back action leaves through exit(), never by a plain pop.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    exit();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HlsFullscreenPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setFocus();  // for the back action
}

void openHlsFullscreenPage(std::shared_ptr<video_player::VideoController> videoController) {
  // The lambda holds its own share of the output, which keeps it alive until the page takes one.
  framework::Router::instance().push(
      [videoController] { return new HlsFullscreenPage(videoController); });
}
