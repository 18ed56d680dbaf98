// Watches the screen from outside a program while it starts: `bench_screen_probe MS X,Y [X,Y ...]
// -- PROGRAM [ARGS]` starts PROGRAM, then for MS milliseconds reads the pixels at the given points
// of the X display and prints one line each time one of them changes:
//
//   CHANGE <ms since start> <point index> <rrggbb> <resident KiB of PROGRAM>
//
// after a line "START <ms>" with the start on the monotonic clock, for comparing with what the
// program itself logs,
// and finally ends PROGRAM. Plain xcb, so that the probe costs the measured program nothing.

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Point {
  int x;
  int y;
};

long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The colour of one pixel of the root window as 0xRRGGBB; -1 when it cannot be read.
long pixel(xcb_connection_t* c, xcb_window_t root, Point p) {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(p.x),
                       static_cast<int16_t>(p.y), 1, 1, ~0u),
      nullptr);
  if (!image) return -1;
  long value = -1;
  if (xcb_get_image_data_length(image) >= 4) {
    const uint8_t* data = xcb_get_image_data(image);  // 32 bits per pixel: B, G, R, unused
    value = (long(data[2]) << 16) | (long(data[1]) << 8) | long(data[0]);
  }
  std::free(image);
  return value;
}

}  // namespace

int main(int argc, char* argv[]) {
  int separator = 0;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--") == 0) separator = i;
  if (argc < 5 || separator < 3 || separator + 1 >= argc) {
    std::fprintf(stderr, "usage: %s MS X,Y [X,Y ...] -- PROGRAM [ARGS]\n", argv[0]);
    return 2;
  }
  const long durationMs = std::atol(argv[1]);
  std::vector<Point> points;
  for (int i = 2; i < separator; ++i) {
    Point p{};
    if (std::sscanf(argv[i], "%d,%d", &p.x, &p.y) != 2) return 2;
    points.push_back(p);
  }

  // A display that has just lost its last client may be resetting: try again for a moment.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  for (int attempt = 0; xcb_connection_has_error(c) && attempt < 40; ++attempt) {
    xcb_disconnect(c);
    usleep(50 * 1000);
    c = xcb_connect(nullptr, nullptr);
  }
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "screen_probe: no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::vector<long> last(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) last[i] = pixel(c, root, points[i]);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::printf("START %.1f\n", std::chrono::duration<double, std::milli>(
                                  start.time_since_epoch()).count());
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[separator + 1], argv + separator + 1);
    _exit(127);
  }
  const auto elapsedMs = [&start] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  while (elapsedMs() < durationMs) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const long now = pixel(c, root, points[i]);
      if (now != last[i]) {
        last[i] = now;
        std::printf("CHANGE %.1f %zu %06lx %ld\n", elapsedMs(), i, now, residentKiB(child));
        std::fflush(stdout);
      }
    }
    if (waitpid(child, nullptr, WNOHANG) == child) {
      std::printf("EXITED %.1f\n", elapsedMs());
      xcb_disconnect(c);
      return 0;
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  xcb_disconnect(c);
  return 0;
}
