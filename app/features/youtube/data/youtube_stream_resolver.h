#pragma once

// The YouTube stream resolver: runs the yt-dlp program (or a program that speaks like it) for one
// video id and reads the video's muxed streams from its JSON answer.
//
// The program is started with an argument list, never through a shell:
//   yt-dlp --ignore-config --no-playlist --dump-single-json --no-warnings -- <watch address>
// where the watch address is rebuilt from a checked video id (youtube_video_id.h). Each run has a
// deadline and a cap on its answer; past either it is killed. close() kills every run at once
// (the page that asked went away), and the resolver kills them when it is destroyed.

#include "features/youtube/data/muxed_stream.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

struct YoutubeResolverOptions {
  // The program to run: a name looked up on PATH or a path (the setting TAMREL_YOUTUBE_RESOLVER).
  QString program = QStringLiteral("yt-dlp");
  std::chrono::milliseconds deadline{60000};
  qint64 answerCap = 16 * 1024 * 1024;  // bytes of standard output
  // For tests only: the address handed to the program in place of the rebuilt watch address.
  QUrl watchUrlOverride;

  // The options of the running program: the setting's program and the built-in limits.
  static YoutubeResolverOptions fromSettings();
};

class YoutubeStreamResolver : public QObject {
  Q_OBJECT

 public:
  explicit YoutubeStreamResolver(YoutubeResolverOptions options = YoutubeResolverOptions::fromSettings(),
                                 QObject* parent = nullptr);
  ~YoutubeStreamResolver() override;

  // The program's arguments for a watch address.
  static QStringList argumentsFor(const QUrl& watchUrl);

  // The muxed streams of the video, in the order of the answer. `videoId` must pass
  // isYoutubeVideoId (std::invalid_argument otherwise). Throws AppError with the text to show
  // when the program cannot start, fails, runs past its deadline, answers too much or answers
  // something unreadable, and YoutubeResolverClosed when close() ended the run.
  QCoro::Task<QList<MuxedStream>> getMuxedStreams(QString videoId);

  // Kills every run; their tasks end with YoutubeResolverClosed. The resolver can run again.
  void close();
  int runningCount() const;

  const YoutubeResolverOptions& options() const { return options_; }

 private:
  struct Run;
  YoutubeResolverOptions options_;
  std::vector<std::shared_ptr<Run>> runs_;
};

// The end of a run that close() killed.
struct YoutubeResolverClosed {};
