// Lesson videos: the HLS playlist of a video, asked for by its GUID in the "videoId" header. The
// service needs no token for it.

#include "fake_student_api.h"
#include "operations.h"

namespace {

CannedResponse playlistOf(const StudentApiData& data, const RecordedRequest& request) {
  const QString videoId = QString::fromUtf8(request.header("videoId")).trimmed();
  if (videoId.isEmpty()) {
    return CannedResponse::envelope(false, QStringLiteral("رقم الفيديو مطلوب"), {}, 400);
  }
  const auto found = data.videoPlaylists.constFind(videoId);
  if (found == data.videoPlaylists.cend()) {
    return CannedResponse::envelope(false, QStringLiteral("الفيديو غير موجود"), {}, 404);
  }
  CannedResponse answer;
  answer.body = *found;
  answer.contentType = "application/vnd.apple.mpegurl";
  return answer;
}

}  // namespace

void addVideoOperations(FakeStudentApi& api, StudentApiData& data) {
  api.addOperation("GET", FakeStudentApi::Family::Student, "GetVideo",
                   [&data](const RecordedRequest& r) { return playlistOf(data, r); });
}
