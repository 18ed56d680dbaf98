#pragma once

namespace engine {
class Engine;
}

// Registers every native platform component with the engine, in the fixed order the application
// relies on. Shared by the Linux and the Windows host.
void registerPlugins(engine::Engine* engine);
