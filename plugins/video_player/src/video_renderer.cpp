/*
 * Turns the engine's "new frame" signals into pictures on a native window. The engine's callback
 * reaches scheduleFrame(), which hops to this object's thread and runs frameDue_; a later call of
 * draw() makes the context current, creates the render context on first need, renders the picture
 * or a plain fill, blends shades and overlay over it and swaps. The OpenGL objects are made lazily
 * and belong to one context, so it has to be current whenever they are used or freed. Teardown can
 * start from the player or from the destructor, and both go through freeRenderContext().
 */
#include "video_renderer.h"

#include "video_window.h"

#include <video_player/video_player.h>

#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

namespace video_player {
namespace {

// Lets the engine look up OpenGL functions. The lookup uses the context current on the calling
// thread and gives null without one, so a render context can be created only after makeCurrent().
void* procAddress(void*, const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// One vertex shader for both layers: a position, and a colour (shades) or a place in the
// overlay image (its first two components).
constexpr const char* kVertex = R"(
attribute vec2 position;
attribute vec4 value;
varying vec4 at;
void main() {
  at = value;
  gl_Position = vec4(position, 0.0, 1.0);
})";
constexpr const char* kShadeFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 at;
void main() { gl_FragColor = at; })";
constexpr const char* kOverlayFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D overlay;
varying vec4 at;
void main() { gl_FragColor = texture2D(overlay, at.xy); })";

std::unique_ptr<QOpenGLShaderProgram> program(const char* fragment) {
  auto shader = std::make_unique<QOpenGLShaderProgram>();
  shader->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex);
  shader->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
  // Locations take effect at link time, so they are bound before link(). Both programs share 0 and
  // 1, which lets blend() serve either one.
  shader->bindAttributeLocation("position", 0);
  shader->bindAttributeLocation("value", 1);
  if (!shader->link()) return nullptr;
  shader->bind();
  // The shade program has no such uniform; Qt then finds no location and the call does nothing.
  shader->setUniformValue("overlay", 0);  // the texture unit of the overlay image
  shader->release();
  return shader;
}

// Device pixels to normalised device coordinates (y up).
float toX(float x, float width) { return x / width * 2.0f - 1.0f; }
// With a height of 200, y = 0 gives 1, y = 50 gives 0.5 and y = 200 gives -1.
float toY(float y, float height) { return 1.0f - y / height * 2.0f; }

}  // namespace

VideoRenderer::VideoRenderer(std::shared_ptr<MpvPlayer> player, std::function<void()> frameDue)
    : player_(std::move(player)), frameDue_(std::move(frameDue)) {
  // The render context goes before the player's instance does.
  teardownId_ = player_->onTeardown([this] {
    // The window last drawn in may be gone by now, hence the offscreen surface.
    if (!render_ || !context_ || !context_->makeCurrent(offscreen_.get())) return;
    freeRenderContext();
    context_->doneCurrent();
  });
}

VideoRenderer::~VideoRenderer() {
  // The callback captures `this`, so it is withdrawn before anything it uses is released.
  player_->removeTeardown(teardownId_);
  releaseAll();
}

QSurfaceFormat VideoRenderer::surfaceFormat() {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  // The picture needs neither depth nor stencil, nor an alpha channel in the window.
  format.setDepthBufferSize(0);
  format.setStencilBufferSize(0);
  format.setAlphaBufferSize(0);
  return format;
}

bool VideoRenderer::ensureContext(VideoWindow& window) {
  // A failed creation is remembered: later draws give up here, and the error is reported once
  // instead of at every frame.
  if (contextFailed_) return false;
  if (!context_) {
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(surfaceFormat());
    if (!context_->create()) {
      context_.reset();
      contextFailed_ = true;
      player_->reportError(QStringLiteral("the video output cannot start: no OpenGL"));
      // No picture can ever be drawn here: items play their sound rather than wait for one.
      player_->expectVideoOutput(false);
      return false;
    }
    // Where the context is made current when no window is at hand (teardown).
    offscreen_ = std::make_unique<QOffscreenSurface>();
    // Takes the format the context really got, which may differ from the one requested, so that
    // the two are compatible.
    offscreen_->setFormat(context_->format());
    offscreen_->create();
  }
  return context_->makeCurrent(&window);
}

void VideoRenderer::createRenderContext() {
  // Expects the OpenGL context to be current, which draw() sees to through ensureContext(). A
  // second call with a live render context does nothing.
  if (render_ || player_->isDisposed()) return;
  mpv_opengl_init_params gl{procAddress, nullptr};
  // In this mode the engine expects an update call after its callback; the step queued by
  // scheduleFrame() makes it.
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
    player_->reportError(QStringLiteral("the video output cannot start: %1")
                                   .arg(QString::fromUtf8(api.errorString(error))));
    return;
  }
  ++counters_.renderContexts;
  // Called on the engine's threads when a new frame is due; the frame is drawn on this one.
  api.renderContextSetUpdateCallback(
      render_, [](void* self) { static_cast<VideoRenderer*>(self)->scheduleFrame(); }, this);
  // Announced last, when the context exists and its callback is in place.
  player_->setVideoOutputReady(true);
}

void VideoRenderer::freeRenderContext() {
  if (!render_) return;
  // The player learns that the output is going while the render context still exists. The exchange
  // then clears render_, so a repeated call, or a frame step still in the queue, finds null and
  // stops.
  player_->setVideoOutputReady(false);
  player_->api().renderContextFree(std::exchange(render_, nullptr));
}

void VideoRenderer::releaseAll() {
  if (!context_) return;
  // Textures, programs and buffers are deleted with their context current, then the context goes,
  // and last the surface it was current on.
  if (context_->makeCurrent(offscreen_.get())) {
    freeRenderContext();
    if (texture_) context_->functions()->glDeleteTextures(1, &texture_);
    shadeProgram_.reset();
    overlayProgram_.reset();
    vertexArray_.reset();
    vertices_.reset();
    context_->doneCurrent();
  }
  context_.reset();
  offscreen_.reset();
}

void VideoRenderer::forget(VideoWindow& window) {
  // A context that is current on another window is left alone.
  if (context_ && context_->surface() == &window) context_->doneCurrent();
}

void VideoRenderer::scheduleFrame() {
  // Merges bursts: if the engine calls three times before the queued step runs, the first call
  // finds false and queues it, and the other two find true and return.
  if (frameQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the update call, so a callback that arrives during it queues another step
        // instead of being lost.
        frameQueued_ = false;
        // The render context may have been freed while this step waited. An update without the
        // frame flag asks for no drawing.
        if (render_ && (player_->api().renderContextUpdate(render_) & MPV_RENDER_UPDATE_FRAME))
          frameDue_();
      },
      Qt::QueuedConnection);
}

void VideoRenderer::draw(VideoWindow& window, bool picture, const Layers& layers) {
  if (!window.isExposed() || !ensureContext(window)) return;
  // A view that draws only its fill does not cause a render context to be made.
  if (picture && !render_) createRenderContext();
  QOpenGLFunctions* gl = context_->functions();
  const qreal ratio = window.devicePixelRatio();
  // OpenGL counts device pixels: a window of 800 x 450 at ratio 1.5 gives a viewport of 1200 x
  // 675.
  const QSize size = window.size() * ratio;
  const GLuint target = context_->defaultFramebufferObject();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
  gl->glViewport(0, 0, size.width(), size.height());
  const bool drawsPicture = picture && render_;
  if (drawsPicture) {
    mpv_opengl_fbo fbo{int(target), size.width(), size.height(), 0};
    // The default framebuffer has its origin at the bottom left, so the picture has to be turned
    // over to stand upright.
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    player_->api().renderContextRender(render_, params);
    ++counters_.frames;
    // The engine leaves its own state behind: what is drawn next sets what it needs.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
    gl->glViewport(0, 0, size.width(), size.height());
  } else {
    const QColor fill = layers.fill;
    gl->glClearColor(fill.redF(), fill.greenF(), fill.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }
  // Any of these tests, if left on, could discard parts of the layers.
  gl->glDisable(GL_SCISSOR_TEST);
  gl->glDisable(GL_DEPTH_TEST);
  gl->glDisable(GL_STENCIL_TEST);
  if (layers.shades && !layers.shades->empty()) drawShades(*layers.shades, size, ratio);
  if (layers.overlay && !layers.overlay->parts.empty()) drawOverlay(*layers.overlay);
  context_->swapBuffers(&window);
  // Follows the swap it reports, and is left out for a plain fill, which the engine had no part
  // in.
  if (drawsPicture) player_->api().renderContextReportSwap(render_);
}

void VideoRenderer::blend(QOpenGLShaderProgram& shader, const std::vector<GLfloat>& data,
                          int valueSize) {
  if (!vertexArray_) {
    vertexArray_ = std::make_unique<QOpenGLVertexArrayObject>();
    vertexArray_->create();  // none on a context without them: the buffer is bound alone
    vertices_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
    vertices_->setUsagePattern(QOpenGLBuffer::StreamDraw);
    vertices_->create();
  }
  // Our own vertex array: the engine's keeps its own bindings.
  QOpenGLVertexArrayObject::Binder binder(vertexArray_.get());
  vertices_->bind();
  vertices_->allocate(data.data(), int(data.size() * sizeof(GLfloat)));
  // Bytes per vertex: a shade has 2 + 4 floats, so 24 bytes; an overlay vertex has 2 + 2, so 16.
  // The value starts after the two position floats, at byte 8.
  const int stride = (2 + valueSize) * int(sizeof(GLfloat));
  shader.bind();
  shader.enableAttributeArray(0);
  shader.enableAttributeArray(1);
  shader.setAttributeBuffer(0, GL_FLOAT, 0, 2, stride);
  shader.setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(GLfloat), valueSize, stride);
  QOpenGLFunctions* gl = context_->functions();
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied colours
  // One shade is 36 floats; divided by 6 per vertex that makes 6 vertices, or two triangles.
  gl->glDrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / (2 + valueSize)));
  // Blending, arrays, program and buffer are put back, so that they do not leak into the engine's
  // next render.
  gl->glDisable(GL_BLEND);
  shader.disableAttributeArray(0);
  shader.disableAttributeArray(1);
  shader.release();
  vertices_->release();
}

void VideoRenderer::drawShades(const std::vector<VideoShade>& shades, QSize size, qreal ratio) {
  if (!shadeProgram_) shadeProgram_ = program(kShadeFragment);
  if (!shadeProgram_) return;
  const float width = float(size.width()), height = float(size.height());
  std::vector<GLfloat> data;  // x, y, r, g, b, a per vertex; two triangles per shade
  for (const VideoShade& shade : shades) {
    // The extent is in logical pixels and capped at the window height; zero or less means the full
    // height. At ratio 2 in a window 720 device pixels high, an extent of 60 becomes 120, so a
    // bottom shade runs from y = 720 up to y = 600.
    const float extent = shade.extent > 0 ? std::min(height, float(shade.extent * ratio)) : height;
    const bool top = shade.edge == Qt::TopEdge;
    const float edgeY = top ? 0.0f : height;
    const float farY = top ? extent : height - extent;
    // Premultiplied: the colour at the edge, nothing at the far side.
    const float a = float(shade.color.alphaF());
    // White at alpha 0.5 becomes (0.5, 0.5, 0.5, 0.5). The far vertices are all zero, and
    // interpolation between them makes the fade.
    const float edge[4] = {float(shade.color.redF()) * a, float(shade.color.greenF()) * a,
                           float(shade.color.blueF()) * a, a};
    const auto vertex = [&](float x, float y, bool atEdge) {
      data.insert(data.end(), {toX(x, width), toY(y, height)});
      for (const float c : edge) data.push_back(atEdge ? c : 0.0f);
    };
    vertex(0, edgeY, true), vertex(width, edgeY, true), vertex(0, farY, false);
    vertex(width, edgeY, true), vertex(width, farY, false), vertex(0, farY, false);
  }
  blend(*shadeProgram_, data, 4);
}

void VideoRenderer::drawOverlay(const OverlayImage& overlay) {
  if (!overlayProgram_) overlayProgram_ = program(kOverlayFragment);
  if (!overlayProgram_ || overlay.image.isNull()) return;
  QOpenGLFunctions* gl = context_->functions();
  gl->glActiveTexture(GL_TEXTURE0);
  if (!texture_) gl->glGenTextures(1, &texture_);
  gl->glBindTexture(GL_TEXTURE_2D, texture_);
  const QImage& image = overlay.image;
  // The texture keeps its content between frames, so an unchanged overlay costs no upload while
  // the video plays.
  if (uploadedVersion_ != overlay.version || textureSize_ != image.size()) {
    // The engine may have left other unpack settings. Rows of four-byte pixels are multiples of 4,
    // so this alignment adds no padding.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#ifdef GL_UNPACK_ROW_LENGTH
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#endif
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // New storage is allocated only when the size changes; otherwise the pixels are replaced in
    // place.
    if (textureSize_ != image.size()) {
      gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, image.constBits());
      textureSize_ = image.size();
    } else {
      gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA,
                          GL_UNSIGNED_BYTE, image.constBits());
    }
    uploadedVersion_ = overlay.version;
  }
  // Parts are scaled by the image's own size, so the image as a whole spans the viewport.
  const float width = float(image.width()), height = float(image.height());
  std::vector<GLfloat> data;  // x, y, u, v per vertex; two triangles per part
  for (const QRect& part : overlay.parts) {
    const float l = float(part.left()), t = float(part.top());
    // Width is added because QRect::right() is one less than the true edge. A part at (10, 20)
    // sized 30 x 40 in a 100 x 200 image ends at (40, 60): position (-0.2, 0.4), texture place
    // (0.4, 0.3).
    const float r = l + float(part.width()), b = t + float(part.height());
    const auto vertex = [&](float x, float y) {
      data.insert(data.end(), {toX(x, width), toY(y, height), x / width, y / height});
    };
    vertex(l, t), vertex(r, t), vertex(l, b);
    vertex(r, t), vertex(r, b), vertex(l, b);
  }
  blend(*overlayProgram_, data, 2);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace video_player
