#pragma once

// What the Qt engine offers the application module and the Qt components beyond the embedding
// interface: the view the application draws into, its asset folder and its frame hook.

#include <engine/engine.h>

#include <QString>

#include <functional>

class QWidget;

namespace engine::qt {

// The view of the running engine (the application builds its root view inside it); null when no
// engine runs, as in the application's own tests.
TAMREL_ENGINE_EXPORT QWidget* view();

// The asset folder of the running engine's project (absolute); empty when no engine runs.
TAMREL_ENGINE_EXPORT QString assetsPath();

// Runs callback right after the next frame of the running engine's view. Returns false (and does
// nothing) when no engine runs.
TAMREL_ENGINE_EXPORT bool onNextFrame(std::function<void()> callback);

}  // namespace engine::qt
