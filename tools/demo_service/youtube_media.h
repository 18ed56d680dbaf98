#pragma once

#include <fake_student_api.h>

// Serves the YouTube lessons' MP4s under /media/youtube/ (360.mp4, 720.mp4), with byte ranges;
// makes them with ffmpeg first when they are missing. The demo resolver names these addresses.
void installYoutubeMedia(FakeStudentApi& api);
