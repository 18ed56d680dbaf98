#pragma once

// The streams of a YouTube video that carry picture and sound together (muxed streams), read from
// the resolver's answer, and how the page ranks and labels them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// The quality levels of a stream, lowest first; Unknown ranks below every other one.
enum class VideoQuality {
  Unknown,
  Low144,
  Low240,
  Medium360,
  Medium480,
  High720,
  High1080,
  High1440,
  High2160,
  High2880,
  High3072,
  High4320,
};

// The level of a picture that is `lines` high (or labelled "<lines>p"): the lowest level that
// holds it; Unknown for 0 and for more than 4320.
VideoQuality qualityForLines(qint64 lines);
// The level's name: "unknown", "low144", ..., "high4320".
QString qualityName(VideoQuality quality);
// The level's text form as the resolver gives it: "VideoQuality." and the name.
QString qualityText(VideoQuality quality);

struct MuxedStream {
  QUrl url;
  VideoQuality quality = VideoQuality::Unknown;
  qint64 bitrate = 0;      // bits per second
  double framerate = 0;    // frames per second
  bool operator==(const MuxedStream&) const = default;
};

// The menu label of a stream: the level's text form, " • ", the frame rate and "fps • ", then the
// bitrate divided by 1024 and by 1000 with two decimals and "Mbps"
// ("VideoQuality.medium360 • 30fps • 0.64Mbps").
QString labelFor(const MuxedStream& stream);

// Whether a stream address may reach the player: https, or http on the loopback address only
// (the tests' and the demo's local servers).
bool isPlayableStreamUrl(const QUrl& url);

// The muxed streams of a resolver's answer (the JSON object that `yt-dlp --dump-single-json`
// writes): each entry of "formats" (or the answer itself when it has none) whose video and audio
// codecs are both other than "none", fetched over plain http(s) (no playlist or fragment
// protocol), at an address isPlayableStreamUrl accepts. Entries that are not objects or lack an
// address are left out. Throws AppError when the answer is not a JSON object.
QList<MuxedStream> muxedStreamsOf(const QByteArray& answer);

// The streams best first: by quality level (Unknown last), then by bitrate, higher first; equal
// ones keep their order.
QList<MuxedStream> rankedStreams(QList<MuxedStream> streams);
