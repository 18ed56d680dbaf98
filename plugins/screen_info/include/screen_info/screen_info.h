#pragma once

// Display geometry.

#include <engine/engine.h>

#include <QRect>

namespace screen_info {

class ScreenInfo : public engine::Component {
 public:
  // The primary display's area that windows may use, in logical pixels.
  virtual QRect primaryAvailableGeometry() const = 0;
};

}  // namespace screen_info
