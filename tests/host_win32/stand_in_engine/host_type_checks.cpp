// Compile-time checks of the host's window classes, built with the host in the test build.

#include "host_window.h"
#include "win32_window.h"

#include <type_traits>

// A window object owns its window: copying it would let two objects destroy one window.
static_assert(!std::is_copy_constructible_v<Win32Window>);
static_assert(!std::is_copy_assignable_v<Win32Window>);
static_assert(!std::is_copy_constructible_v<HostWindow>);
