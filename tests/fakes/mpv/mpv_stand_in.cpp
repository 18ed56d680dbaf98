// A stand-in for the media library (libmpv), loaded by the player layer through
// TAMREL_MPV_LIBRARY: it plays nothing and records what it is asked, so a test can read the exact
// commands and options the player sends, for a client interface version the test chooses.
//
// Each command, option and property is one line of the record, its parts separated by tabs:
//   create / option NAME VALUE / initialize / command ARG... / set NAME / observe NAME /
//   terminate (on the creating thread|on another thread)
// Every asynchronous request is answered at once with success; a loadfile opens nothing unless the
// test asks for items to play, when it is answered as an item whose first frame shows at once.
// The test reaches the record and the settings through the tamrel_mpv_stand_in_* functions below.

#include <mpv/client.h>
#include <mpv/render.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mpv_handle {
  std::thread::id creator;
  std::deque<mpv_event> events;
  mpv_event current{};
  void (*wakeup)(void*) = nullptr;
  void* wakeupData = nullptr;
};

namespace {

std::mutex gMutex;
std::condition_variable gReleased;
std::vector<std::string> gRecord;
std::string gRecordText;
unsigned long gVersion = MPV_CLIENT_API_VERSION;
bool gHoldTeardown = false;
bool gPlayItems = false;
int gTeardownsWaiting = 0;

void record(std::string line) {
  const std::lock_guard lock(gMutex);
  gRecord.push_back(std::move(line));
}

// Queues an event and wakes the client up, as the engine does from its own threads.
void post(mpv_handle* handle, mpv_event event) {
  void (*wakeup)(void*) = nullptr;
  void* data = nullptr;
  {
    const std::lock_guard lock(gMutex);
    handle->events.push_back(event);
    wakeup = handle->wakeup;
    data = handle->wakeupData;
  }
  if (wakeup) wakeup(data);
}

}  // namespace

extern "C" {

// ---- what the test calls -----------------------------------------------------------------------

__attribute__((visibility("default"))) void tamrel_mpv_stand_in_set_api_version(
    unsigned long version) {
  const std::lock_guard lock(gMutex);
  gVersion = version;
}

// The record so far, one line per call; valid until the next call of this function.
__attribute__((visibility("default"))) const char* tamrel_mpv_stand_in_record() {
  const std::lock_guard lock(gMutex);
  gRecordText.clear();
  for (const std::string& line : gRecord) gRecordText += line + '\n';
  return gRecordText.c_str();
}

__attribute__((visibility("default"))) void tamrel_mpv_stand_in_clear() {
  const std::lock_guard lock(gMutex);
  gRecord.clear();
}

// With `play` set, each loadfile is followed by the events of an item that starts and shows its
// first frame.
__attribute__((visibility("default"))) void tamrel_mpv_stand_in_play_items(int play) {
  const std::lock_guard lock(gMutex);
  gPlayItems = play != 0;
}

// While held, mpv_terminate_destroy does not return (as when the engine waits for a thread of
// its own); releasing lets every waiting call return.
__attribute__((visibility("default"))) void tamrel_mpv_stand_in_hold_teardown(int hold) {
  {
    const std::lock_guard lock(gMutex);
    gHoldTeardown = hold != 0;
  }
  gReleased.notify_all();
}

// Calls of mpv_terminate_destroy waiting now because the teardown is held.
__attribute__((visibility("default"))) int tamrel_mpv_stand_in_teardowns_waiting() {
  const std::lock_guard lock(gMutex);
  return gTeardownsWaiting;
}

// ---- the media library's functions -------------------------------------------------------------

unsigned long mpv_client_api_version() {
  const std::lock_guard lock(gMutex);
  return gVersion;
}

const char* mpv_error_string(int error) { return error < 0 ? "stand-in error" : "success"; }

void mpv_free(void*) {}

mpv_handle* mpv_create() {
  record("create");
  auto* handle = new mpv_handle;
  handle->creator = std::this_thread::get_id();
  return handle;
}

int mpv_initialize(mpv_handle*) {
  record("initialize");
  return 0;
}

void mpv_terminate_destroy(mpv_handle* handle) {
  std::unique_lock lock(gMutex);
  ++gTeardownsWaiting;
  gReleased.wait(lock, [] { return !gHoldTeardown; });
  --gTeardownsWaiting;
  gRecord.push_back(std::this_thread::get_id() == handle->creator
                        ? "terminate\ton the creating thread"
                        : "terminate\ton another thread");
  lock.unlock();
  delete handle;
}

int mpv_set_option_string(mpv_handle*, const char* name, const char* data) {
  record(std::string("option\t") + name + '\t' + data);
  return 0;
}

int mpv_command_async(mpv_handle* handle, uint64_t reply, const char** args) {
  std::string line = "command";
  for (const char** arg = args; *arg; ++arg) line += std::string("\t") + *arg;
  record(std::move(line));
  mpv_event event{};
  event.event_id = MPV_EVENT_COMMAND_REPLY;
  event.reply_userdata = reply;
  post(handle, event);
  bool play = false;
  {
    const std::lock_guard lock(gMutex);
    play = gPlayItems && std::string(args[0]) == "loadfile";
  }
  if (play) {
    for (const mpv_event_id id :
         {MPV_EVENT_START_FILE, MPV_EVENT_FILE_LOADED, MPV_EVENT_PLAYBACK_RESTART}) {
      mpv_event item{};
      item.event_id = id;
      post(handle, item);
    }
  }
  return 0;
}

int mpv_set_property_async(mpv_handle* handle, uint64_t reply, const char* name, mpv_format,
                           void*) {
  record(std::string("set\t") + name);
  mpv_event event{};
  event.event_id = MPV_EVENT_SET_PROPERTY_REPLY;
  event.reply_userdata = reply;
  post(handle, event);
  return 0;
}

int mpv_observe_property(mpv_handle*, uint64_t, const char* name, mpv_format) {
  record(std::string("observe\t") + name);
  return 0;
}

int mpv_request_log_messages(mpv_handle*, const char*) { return 0; }

mpv_event* mpv_wait_event(mpv_handle* handle, double) {
  const std::lock_guard lock(gMutex);
  handle->current = mpv_event{};
  if (!handle->events.empty()) {
    handle->current = handle->events.front();
    handle->events.pop_front();
  }
  return &handle->current;
}

void mpv_set_wakeup_callback(mpv_handle* handle, void (*callback)(void*), void* data) {
  const std::lock_guard lock(gMutex);
  handle->wakeup = callback;
  handle->wakeupData = data;
}

// No pictures: a render context cannot be made.
int mpv_render_context_create(mpv_render_context**, mpv_handle*, mpv_render_param*) {
  return MPV_ERROR_NOT_IMPLEMENTED;
}
void mpv_render_context_set_update_callback(mpv_render_context*, mpv_render_update_fn, void*) {}
uint64_t mpv_render_context_update(mpv_render_context*) { return 0; }
int mpv_render_context_render(mpv_render_context*, mpv_render_param*) {
  return MPV_ERROR_NOT_IMPLEMENTED;
}
void mpv_render_context_report_swap(mpv_render_context*) {}
void mpv_render_context_free(mpv_render_context*) {}

}  // extern "C"
