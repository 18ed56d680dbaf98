// tamrel_media_check LIBRARY: loads the media library as the player layer does and checks every
// entry point and the version of its client interface; exit code 0 when it can be used, 1 with
// the reason on the standard error otherwise. Start-up runs it beside the program, so that the
// program itself maps the library and its many dependencies only when the first player is made.

#include "mpv_library.h"

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tamrel_media_check LIBRARY\n");
    return 2;
  }
  QLibrary library;
  media_libs::MpvApi api;
  const QString error = media_libs::loadMpvLibrary(library, QString::fromLocal8Bit(argv[1]), api);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return 1;
  }
  return 0;
}
