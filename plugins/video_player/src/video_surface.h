#pragma once

// Where a player's picture is drawn: the libmpv render API in an OpenGL widget. The surface
// holds the player's one render context and is moved, whole, between the views that show it;
// within one top-level window its OpenGL context, and so the render context, stays.

#include "mpv_player.h"

#include <QOpenGLWidget>

#include <atomic>

namespace video_player {

class VideoSurface final : public QOpenGLWidget {
 public:
  struct Counters {
    std::uint64_t frames = 0;
    int renderContexts = 0;
  };

  VideoSurface(std::shared_ptr<MpvPlayer> player, Counters& counters, QWidget* parent = nullptr);
  ~VideoSurface() override;

  void setFill(const QColor& fill) { fill_ = fill; }

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void createRenderContext();
  // Needs the OpenGL context current.
  void freeRenderContext();
  void scheduleUpdate();

  std::shared_ptr<MpvPlayer> player_;
  Counters& counters_;
  mpv_render_context* render_ = nullptr;
  int teardownId_ = 0;
  QColor fill_ = Qt::black;
  std::atomic<bool> updateQueued_{false};
  QMetaObject::Connection contextGoing_;
};

}  // namespace video_player
