#pragma once

// The lesson video's HLS playlist: the "GetVideo" operation of the Student API, and the load of
// the player page (ask for the playlist, check it, write it to the playlist file), which ends in
// the file to open or in the text telling the student why the lesson cannot open.

#include "core/services/remote/student_api.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// How a playlist load ended: exactly one of the two is set.
struct PlaylistLoad {
  std::optional<QString> file;       // the playlist file, written; open it in the player
  std::optional<QString> errorText;  // why the lesson cannot open
};

class HlsPlayerRepo {
 public:
  HlsPlayerRepo() = delete;

  // GET "GetVideo" with exactly one header, "videoId" = the video's GUID (no default headers, no
  // token). The answer comes back unjudged; on success its body is the HLS playlist.
  static QCoro::Task<ApiAnswer> getVideo(QString videoId);

  // Asks for the playlist, logs the answer, judges it and, when it is a playlist, writes it to
  // playlistPath() byte for byte, replacing the earlier lesson's file in one step. Every failure
  // (a refused status, no playlist, no answer, a file that cannot be written) ends in errorText
  // and writes nothing; it never throws.
  static QCoro::Task<PlaylistLoad> loadPlaylist(QString videoId);

  // "playlist.m3u8" in a folder of this process that only its user can enter, made in the
  // temporary folder on first use and removed when the process ends. Empty when the folder
  // cannot be made.
  static QString playlistPath();
};
