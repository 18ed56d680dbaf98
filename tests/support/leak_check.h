#pragma once

// The leak check of AddressSanitizer builds, run early by programs that must run it while a
// library is still loaded: the OpenGL driver is unloaded with the application's last context, and
// a leak reported after that has no library name to be suppressed by. g++ says it sanitizes with
// __SANITIZE_ADDRESS__, clang with __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define TAMREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMREL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TAMREL_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing {

// Reports leaks now (and ends the program with the sanitizer's exit code when there are any);
// nothing in other builds.
inline void checkLeaksNow() {
#if defined(TAMREL_ADDRESS_SANITIZER)
  __lsan_do_leak_check();
#endif
}

}  // namespace testing
