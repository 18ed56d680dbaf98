#pragma once

// What the Qt engine offers the application module and the Qt components beyond the embedding
// interface: the view the application draws into, its asset folder, its frame hook and the end of
// the program.

#include <engine/engine.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace engine::qt {

// The view of the running engine (the application builds its root view inside it); null when no
// engine runs, as in the application's own tests.
TAMREL_ENGINE_EXPORT QWidget* view();

// The asset folder of the running engine's project (absolute); empty when no engine runs.
TAMREL_ENGINE_EXPORT QString assetsPath();

// Runs callback right after the next frame of the running engine's view; frames are rendered
// once the application has content in the view. Returns false (and does nothing) when no engine
// runs.
TAMREL_ENGINE_EXPORT bool onNextFrame(std::function<void()> callback);

// The native window that a host without Qt made the view a child of (an HWND on Windows, an X11
// window id on Linux): the host's top-level window. 0 while the view is still parked, when it
// sits in a Qt window of the host's, or when no engine runs.
TAMREL_ENGINE_EXPORT quintptr hostWindow();

// A component's handler of the host's top-level window messages, which the host offers the engine
// before it handles them (ViewController::handleTopLevelWindowMessage). The first handler that
// answers gives the message's result.
using TopLevelMessageHandler = std::function<std::optional<std::intptr_t>(
    NativeWindow window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam)>;
// Adds a handler for the owner; removeTopLevelMessageHandlers(owner) removes the owner's.
TAMREL_ENGINE_EXPORT void addTopLevelMessageHandler(const void* owner,
                                                    TopLevelMessageHandler handler);
TAMREL_ENGINE_EXPORT void removeTopLevelMessageHandlers(const void* owner);

// Whether the running engine has rendered a frame with the application's content.
TAMREL_ENGINE_EXPORT bool hasRenderedContent();

// Runs callback once the application's first content is on screen: the window that shows the
// view exposed and painted after the first content frame (at the latest two seconds after that
// frame). Work that can wait waits for this, so that it never holds back the first picture.
// Returns false (and does nothing) when no engine runs.
TAMREL_ENGINE_EXPORT bool onContentShown(std::function<void()> callback);

// Ends the program with the exit code: Qt's event loop when one runs; under a host that runs its
// own message loop (Windows), the quit message ends that loop and the host ends as after a close.
TAMREL_ENGINE_EXPORT void exitApplication(int exitCode);

}  // namespace engine::qt
