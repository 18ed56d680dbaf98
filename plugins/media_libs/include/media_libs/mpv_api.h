#pragma once

// The entry points of the media library (libmpv), resolved from the library that the media
// libraries component loaded at run time. Only the native player layer includes this header; the
// application reaches the player through its component interface.

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace media_libs {

// X(member, symbol): every function of the library the player layer calls.
#define TAMREL_MPV_FUNCTIONS(X)                                        \
  X(clientApiVersion, mpv_client_api_version)                          \
  X(errorString, mpv_error_string)                                     \
  X(free, mpv_free)                                                    \
  X(create, mpv_create)                                                \
  X(initialize, mpv_initialize)                                        \
  X(terminateDestroy, mpv_terminate_destroy)                           \
  X(setOptionString, mpv_set_option_string)                            \
  X(commandAsync, mpv_command_async)                                   \
  X(setPropertyAsync, mpv_set_property_async)                          \
  X(observeProperty, mpv_observe_property)                             \
  X(requestLogMessages, mpv_request_log_messages)                      \
  X(waitEvent, mpv_wait_event)                                         \
  X(setWakeupCallback, mpv_set_wakeup_callback)                        \
  X(renderContextCreate, mpv_render_context_create)                    \
  X(renderContextSetUpdateCallback, mpv_render_context_set_update_callback) \
  X(renderContextUpdate, mpv_render_context_update)                    \
  X(renderContextRender, mpv_render_context_render)                    \
  X(renderContextReportSwap, mpv_render_context_report_swap)           \
  X(renderContextFree, mpv_render_context_free)

struct MpvApi {
#define TAMREL_MPV_MEMBER(member, symbol) decltype(&::symbol) member = nullptr;
  TAMREL_MPV_FUNCTIONS(TAMREL_MPV_MEMBER)
#undef TAMREL_MPV_MEMBER
};

// The entry points of the loaded library. Loads it first when no one has (the same as
// MediaLibraries::ensureInitialized); throws MediaLibraryMissing when it cannot be loaded, lacks
// one of the functions, or speaks another major version of the client interface.
const MpvApi& mpvApi();

}  // namespace media_libs
