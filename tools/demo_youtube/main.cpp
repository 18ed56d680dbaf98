// The demo run's YouTube resolver: answers as `yt-dlp --dump-single-json` would, from its last
// argument (the watch address after "--"), with streams that the demo service serves. The program
// is named by the setting TAMREL_YOUTUBE_RESOLVER, which scripts/run sets; the demo service's
// address comes from TAMREL_API_BASE_URL, which the program hands down to it.
//
//   aqz-KE-bpKQ, eRsGyueVLvQ  360p and 720p MP4s (and an audio-only and a video-only stream)
//   R6MlUcmOul8               no muxed stream: an audio-only and a video-only one
//   any other id              "ERROR: [youtube] <id>: Video unavailable", exit code 1

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "ERROR: %s\n", message.toUtf8().constData());
  return 1;
}

QJsonObject format(const QString& id, const QString& url, int height, const QString& vcodec,
                   const QString& acodec, double kbits, const QString& note) {
  QJsonObject entry{{"format_id", id},   {"url", url},       {"ext", "mp4"},
                    {"protocol", "http"}, {"vcodec", vcodec}, {"acodec", acodec},
                    {"tbr", kbits},       {"format_note", note}};
  if (height > 0) {
    entry.insert("height", height);
    entry.insert("width", height * 16 / 9);
    entry.insert("fps", 25);
  }
  return entry;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  const qsizetype end = arguments.indexOf(QStringLiteral("--"));
  if (end < 0 || end + 1 >= arguments.size()) return fail(QStringLiteral("You must provide at least one URL."));
  const QUrl watch(arguments.at(end + 1));
  const QString id = QUrlQuery(watch).queryItemValue(QStringLiteral("v"));
  if (id.isEmpty()) return fail(QStringLiteral("Unsupported URL: ") + watch.toString());

  const QString base = qEnvironmentVariable("TAMREL_API_BASE_URL");
  if (base.isEmpty()) return fail(QStringLiteral("the demo service's address (TAMREL_API_BASE_URL) is not set"));
  const QString media = base + QStringLiteral("/media/youtube/");

  QJsonArray formats{
      format("140", media + "audio.m4a", 0, "none", "mp4a.40.2", 96, "medium"),
      format("136", media + "720.mp4", 720, "avc1.64001f", "none", 1200, "720p"),
  };
  if (id == QLatin1String("aqz-KE-bpKQ") || id == QLatin1String("eRsGyueVLvQ")) {
    formats.append(format("18", media + "360.mp4", 360, "avc1.42001E", "mp4a.40.2", 650, "360p"));
    formats.append(format("22", media + "720.mp4", 720, "avc1.64001F", "mp4a.40.2", 1600, "720p"));
  } else if (id != QLatin1String("R6MlUcmOul8")) {
    return fail(QStringLiteral("[youtube] %1: Video unavailable").arg(id));
  }
  const QJsonObject answer{{"id", id},
                           {"title", QStringLiteral("درس تجريبي")},
                           {"webpage_url", watch.toString()},
                           {"extractor", "youtube"},
                           {"formats", formats}};
  std::fputs(QJsonDocument(answer).toJson(QJsonDocument::Compact).constData(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
