/*
 * Makes sure that both MP4 renditions are on disk, running a generator program for an absent one,
 * and then registers each with the service under its file name.
 */
#include "youtube_media.h"

#include "fake_media_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

void installYoutubeMedia(FakeStudentApi& api) {
  const QDir folder(QStringLiteral(TAMREL_DEMO_YOUTUBE_DIR));
  struct Rendition {
    const char* name;
    const char* size;
  };
  for (const Rendition& rendition : {Rendition{"360.mp4", "640x360"}, Rendition{"720.mp4", "1280x720"}}) {
    const QString file = folder.filePath(QString::fromLatin1(rendition.name));
    if (!QFile::exists(file)) {
      std::fprintf(stderr, "tamrel_demo_service: making the YouTube lessons' %s with ffmpeg\n",
                   rendition.name);
      // Blocks until the program ends. Its exit code is not looked at; the result of
      // serveMediaFile() decides what is reported.
      QProcess::execute(QStringLiteral(TAMREL_MAKE_MP4),
                        {file, QStringLiteral("60"), QString::fromLatin1(rendition.size)});
    }
    // A failure is only reported, so the other rendition still gets its turn.
    if (!serveMediaFile(api, QStringLiteral("/media/youtube/") + QString::fromLatin1(rendition.name),
                        file)) {
      std::fprintf(stderr, "tamrel_demo_service: the YouTube lessons' %s is missing (%s)\n",
                   rendition.name, qPrintable(file));
    }
  }
  std::fprintf(stderr, "YouTube lessons: /media/youtube/360.mp4 and 720.mp4\n");
}
