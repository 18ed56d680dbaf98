#pragma once

// Draws a player's pictures: the libmpv render API on one OpenGL context that belongs to the
// video output, made current on the native window of whichever view shows the output. The one
// render context therefore lives as long as the output, across views and top-level windows.
// Over the picture it draws the view's shades (gradients, no texture) and the overlay image,
// only where that image is not transparent: under software OpenGL each full-size textured pass
// costs about as much as the picture.

#include "mpv_player.h"
#include "video_overlay.h"

#include <QColor>
#include <QObject>
#include <QSurfaceFormat>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLBuffer;
class QOpenGLContext;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

namespace video_player {

struct VideoShade;
class VideoWindow;

class VideoRenderer final : public QObject {
 public:
  struct Counters {
    std::uint64_t frames = 0;
    int renderContexts = 0;
  };

  // `frameDue` runs on the UI thread when the engine has a new picture to draw.
  VideoRenderer(std::shared_ptr<MpvPlayer> player, std::function<void()> frameDue);
  ~VideoRenderer() override;

  // The surface format of the windows drawn in (and of the context).
  static QSurfaceFormat surfaceFormat();

  struct Layers {
    QColor fill;
    const std::vector<VideoShade>* shades = nullptr;
    const OverlayImage* overlay = nullptr;
  };
  // Draws into the window, when it is exposed: the current picture (or the fill without one, or
  // when `picture` is false), then the layers over it.
  void draw(VideoWindow& window, bool picture, const Layers& layers);
  // The window is going: the context lets go of it.
  void forget(VideoWindow& window);

  const Counters& counters() const { return counters_; }

 private:
  bool ensureContext(VideoWindow& window);
  void createRenderContext();
  void freeRenderContext();  // needs the context current
  void releaseAll();
  void scheduleFrame();
  // Draws triangles of (x, y, value...) vertices, blended over what is drawn.
  void blend(QOpenGLShaderProgram& shader, const std::vector<float>& data, int valueSize);
  void drawShades(const std::vector<VideoShade>& shades, QSize size, qreal ratio);
  void drawOverlay(const OverlayImage& overlay);

  std::shared_ptr<MpvPlayer> player_;
  std::function<void()> frameDue_;
  Counters counters_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> offscreen_;
  bool contextFailed_ = false;
  mpv_render_context* render_ = nullptr;
  int teardownId_ = 0;
  std::atomic<bool> frameQueued_{false};

  std::unique_ptr<QOpenGLShaderProgram> shadeProgram_;
  std::unique_ptr<QOpenGLShaderProgram> overlayProgram_;
  std::unique_ptr<QOpenGLVertexArrayObject> vertexArray_;
  std::unique_ptr<QOpenGLBuffer> vertices_;
  unsigned texture_ = 0;
  QSize textureSize_;
  std::uint64_t uploadedVersion_ = 0;
};

}  // namespace video_player
