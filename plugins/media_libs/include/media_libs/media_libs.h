#pragma once

// The media player's native libraries: loads the media library (libmpv) the player is built on.

#include <engine/engine.h>

#include <QString>

#include <stdexcept>

namespace media_libs {

class MediaLibraryMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MediaLibraries : public engine::Component {
 public:
  // Makes sure the media library can be loaded, once; a later call does nothing. Throws
  // MediaLibraryMissing when it cannot. The library itself is mapped into the process by the
  // first player at the latest.
  virtual void ensureInitialized() = 0;
  virtual bool isInitialized() const = 0;
};

}  // namespace media_libs
