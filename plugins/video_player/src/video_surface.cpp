#include "video_surface.h"

#include <QDebug>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace video_player {
namespace {

void* procAddress(void*, const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

VideoSurface::VideoSurface(std::shared_ptr<MpvPlayer> player, Counters& counters,
                           QWidget* parent)
    : QOpenGLWidget(parent), player_(std::move(player)), counters_(counters) {
  // The view around the surface takes the mouse and the keys (its controls live there).
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // The render context goes before the player's instance does.
  teardownId_ = player_->onTeardown([this] {
    if (!render_) return;
    makeCurrent();
    freeRenderContext();
    doneCurrent();
  });
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    if (render_) player_->api().renderContextReportSwap(render_);
  });
}

VideoSurface::~VideoSurface() {
  player_->removeTeardown(teardownId_);
  disconnect(contextGoing_);
  if (render_) {
    makeCurrent();
    freeRenderContext();
    doneCurrent();
  }
}

void VideoSurface::initializeGL() {
  // Taken to another top-level window, the widget gets a new OpenGL context: the render context
  // goes with the old one and is made again in the new one.
  disconnect(contextGoing_);
  contextGoing_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    if (!render_) return;
    makeCurrent();
    freeRenderContext();
    doneCurrent();
  });
  createRenderContext();
}

void VideoSurface::createRenderContext() {
  if (render_ || player_->isDisposed()) return;
  mpv_opengl_init_params gl{procAddress, nullptr};
  int advancedControl = 1;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
      {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
      {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  const auto& api = player_->api();
  if (const int error = api.renderContextCreate(&render_, player_->handle(), params); error < 0) {
    render_ = nullptr;
    player_->errorStream().add(QStringLiteral("the video output cannot start: %1")
                                   .arg(QString::fromUtf8(api.errorString(error))));
    return;
  }
  ++counters_.renderContexts;
  // Called on the engine's threads when a new frame is due; the frame is drawn on this one.
  api.renderContextSetUpdateCallback(
      render_, [](void* self) { static_cast<VideoSurface*>(self)->scheduleUpdate(); }, this);
  player_->setVideoOutputReady(true);
}

void VideoSurface::freeRenderContext() {
  if (!render_) return;
  player_->setVideoOutputReady(false);
  player_->api().renderContextFree(std::exchange(render_, nullptr));
}

void VideoSurface::scheduleUpdate() {
  if (updateQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        updateQueued_ = false;
        if (render_ && (player_->api().renderContextUpdate(render_) & MPV_RENDER_UPDATE_FRAME))
          update();
      },
      Qt::QueuedConnection);
}

void VideoSurface::paintGL() {
  if (!render_) createRenderContext();
  const qreal ratio = devicePixelRatioF();
  if (!render_) {
    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(fill_.redF(), fill_.greenF(), fill_.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio),
                     int(height() * ratio), 0};
  int flipY = 1;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
      {MPV_RENDER_PARAM_FLIP_Y, &flipY},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  player_->api().renderContextRender(render_, params);
  ++counters_.frames;
}

}  // namespace video_player
