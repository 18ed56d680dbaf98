/*
 * Turns the resolver's JSON answer into MuxedStream values, then ranks and labels them.
 * muxedStreamsOf parses the answer and hands each format object to streamOf, which filters by
 * codecs, protocol and address before it reads quality, bitrate and frame rate. A format that
 * fails a filter is dropped, while a missing or odd number merely becomes 0 or Unknown. One table
 * ties the quality levels to their line counts and names.
 */
#include "muxed_stream.h"

#include "core/errors/app_error.h"
#include "core/utils/json_cast.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Level {
  VideoQuality quality;
  qint64 lines;
  const char* name;
};

// The entries must stand in the enum's order, because qualityName uses the enum value as index,
// and with rising line counts, because qualityForLines takes the first that is large enough. A new
// level needs its place in both the enum and this table.
constexpr std::array<Level, 12> kLevels{{
    {VideoQuality::Unknown, 0, "unknown"},
    {VideoQuality::Low144, 144, "low144"},
    {VideoQuality::Low240, 240, "low240"},
    {VideoQuality::Medium360, 360, "medium360"},
    {VideoQuality::Medium480, 480, "medium480"},
    {VideoQuality::High720, 720, "high720"},
    {VideoQuality::High1080, 1080, "high1080"},
    {VideoQuality::High1440, 1440, "high1440"},
    {VideoQuality::High2160, 2160, "high2160"},
    {VideoQuality::High2880, 2880, "high2880"},
    {VideoQuality::High3072, 3072, "high3072"},
    {VideoQuality::High4320, 4320, "high4320"},
}};

// A JSON number as it is; anything else gives none.
std::optional<double> numberAt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  // A number written as a string is refused too, so callers fall back to their default.
  if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
  return value.toDouble();
}

// The lines of a format's picture: its label ("720p", "1080p60") when it has one, else its
// height.
qint64 linesOf(const QJsonObject& format) {
  // Three or four digits and a "p" at the very start: "1080p60" gives 1080, while "medium" does
  // not match and leaves the choice to the height.
  static const QRegularExpression label(QStringLiteral("^(\\d{3,4})p"));
  const QRegularExpressionMatch match =
      label.match(json::textOf(format.value(QStringLiteral("format_note"))).value_or(QString()));
  if (match.hasMatch()) return match.captured(1).toLongLong();
  // A missing or negative height becomes 0, which qualityForLines maps to Unknown.
  return std::max<qint64>(0, json::lenientIntAt(format, QStringLiteral("height")).value_or(0));
}

// The bits per second of a format: its total rate (in kbit/s), else its video and audio rates
// added up.
qint64 bitrateOf(const QJsonObject& format) {
  // A total of 640 gives 640000 bits per second. Without a total, a video rate of 500 and an audio
  // rate of 128 give 628000.
  double kbits = numberAt(format, QStringLiteral("tbr")).value_or(0);
  if (kbits <= 0)
    kbits = numberAt(format, QStringLiteral("vbr")).value_or(0) +
            numberAt(format, QStringLiteral("abr")).value_or(0);
  // The upper bound keeps the product far inside the range of qint64; a rate beyond it counts as
  // not known.
  if (!(kbits > 0) || kbits > 1e9) return 0;
  return std::llround(kbits * 1000.0);
}

// The two codecs are named and neither is "none" (an absent codec is not known to be missing).
bool carriesPictureAndSound(const QJsonObject& format) {
  for (const QString& key : {QStringLiteral("vcodec"), QStringLiteral("acodec")}) {
    if (json::textOf(format.value(key)).value_or(QString()).compare(
            QLatin1String("none"), Qt::CaseInsensitive) == 0)
      return false;
  }
  return true;
}

// Fetched as one file over http(s), not as a playlist or in fragments.
bool isPlainDownload(const QJsonObject& format) {
  const std::optional<QString> protocol = json::textOf(format.value(QStringLiteral("protocol")));
  // A format that names no protocol passes here; the scheme of its address is still checked in
  // streamOf.
  return !protocol || *protocol == QLatin1String("https") || *protocol == QLatin1String("http");
}

std::optional<MuxedStream> streamOf(const QJsonObject& format) {
  if (!carriesPictureAndSound(format) || !isPlainDownload(format)) return std::nullopt;
  const QJsonValue address = format.value(QStringLiteral("url"));
  if (!address.isString()) return std::nullopt;
  // Strict parsing refuses a malformed address, where the tolerant mode would try to repair it.
  const QUrl url(address.toString(), QUrl::StrictMode);
  if (!url.isValid() || !isPlayableStreamUrl(url)) return std::nullopt;
  MuxedStream stream;
  stream.url = url;
  stream.quality = qualityForLines(linesOf(format));
  stream.bitrate = bitrateOf(format);
  const double fps = numberAt(format, QStringLiteral("fps")).value_or(0);
  // A rate outside the range between 0 and 1000 is stored as 0, and the label then reads "0fps".
  stream.framerate = fps > 0 && fps < 1000 ? fps : 0;
  return stream;
}

}  // namespace

VideoQuality qualityForLines(qint64 lines) {
  if (lines <= 0) return VideoQuality::Unknown;
  // The first level that is high enough wins: 720 gives High720, 721 gives High1080, and 5000 runs
  // past the end to Unknown.
  for (const Level& level : kLevels)
    if (level.lines >= lines) return level.quality;
  return VideoQuality::Unknown;
}

QString qualityName(VideoQuality quality) {
  return QString::fromLatin1(kLevels[std::size_t(quality)].name);
}

QString qualityText(VideoQuality quality) {
  return QStringLiteral("VideoQuality.") + qualityName(quality);
}

QString labelFor(const MuxedStream& stream) {
  const QString fps = QString::number(stream.framerate, 'g', 6);
  // For example, 655360 bits per second are 640 after the first division and "0.64" after the
  // second.
  const QString rate = QString::number(double(stream.bitrate) / 1024.0 / 1000.0, 'f', 2);
  return qualityText(stream.quality) + QStringLiteral(" • ") + fps + QStringLiteral("fps • ") +
         rate + QStringLiteral("Mbps");
}

bool isPlayableStreamUrl(const QUrl& url) {
  if (url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QHostAddress host(url.host());
  return !host.isNull() && host.isLoopback();
}

// An unreadable answer throws, whereas a readable one without a usable format gives an empty list.
QList<MuxedStream> muxedStreamsOf(const QByteArray& answer) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    throw AppError(QStringLiteral("Exception: the YouTube resolver's answer is not readable."));
  const QJsonObject video = document.object();
  const QJsonValue formats = video.value(QStringLiteral("formats"));
  QList<MuxedStream> streams;
  if (!formats.isArray()) {
    // A resolver that found a single file answers with that file alone.
    if (auto stream = streamOf(video)) streams.append(*stream);
    return streams;
  }
  for (const QJsonValue& format : formats.toArray()) {
    if (!format.isObject()) continue;
    if (auto stream = streamOf(format.toObject())) streams.append(*stream);
  }
  return streams;
}

QList<MuxedStream> rankedStreams(QList<MuxedStream> streams) {
  // Unknown is the lowest level, so the enum's order is the rank.
  std::stable_sort(streams.begin(), streams.end(), [](const MuxedStream& a, const MuxedStream& b) {
    // The bitrate only decides within one level: a 720 line stream comes before a 360 line one of
    // twice its bitrate.
    if (a.quality != b.quality) return a.quality > b.quality;
    return a.bitrate > b.bitrate;
  });
  return streams;
}
