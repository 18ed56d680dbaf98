/*
 * Finds a video's streams by running an external program and parsing what it prints.
 * getMuxedStreams sets up a Run, starts its process and deadline, and suspends; the program's end,
 * a failed start, the deadline, too much output or close() then completes the run through
 * Run::end, and the first of them counts. The resumed coroutine releases the run and either throws
 * or passes the output to muxedStreamsOf. `runs_` lists the runs still under way, so that close()
 * can end them.
 */
#include "youtube_stream_resolver.h"

#include "core/errors/app_error.h"
#include "core/utils/shown_text.h"
#include "features/youtube/data/youtube_video_id.h"

#include <tamrel/build_settings.h>
#include <framework/task.h>

#include <QDebug>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcYoutube, "tamrel.youtube")

// How much of the program's error output is kept: its last lines say why it failed.
constexpr qsizetype kErrorTail = 8 * 1024;

// Finished only means that the program ended by itself; its exit code is judged afterwards.
enum class Outcome { Finished, FailedToStart, TimedOut, TooLarge, Closed };

// The reason the program gave for a failure: its last "ERROR:" line, else its last line.
QString failureReason(const QByteArray& errorOutput) {
  const QStringList lines =
      QString::fromUtf8(errorOutput).split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                           Qt::SkipEmptyParts);
  // Searched from the end, so the latest error wins: "ERROR: a", "ERROR: b", "done" gives "b". The
  // 6 below is the length of "ERROR:".
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    if (it->startsWith(QLatin1String("ERROR:")))
      return it->mid(6).trimmed();
  }
  return lines.isEmpty() ? QString() : lines.last().trimmed();
}

}  // namespace

// Shared by the waiting coroutine and `runs_`; the signal handlers hold it weakly and so do not
// keep it alive.
struct YoutubeStreamResolver::Run {
  QProcess* process = nullptr;
  QTimer* deadline = nullptr;
  QByteArray output;
  QByteArray errorOutput;
  framework::Completer<Outcome> done;

  // Kills the program (its whole process group, where it made one) and ends the run.
  void end(Outcome outcome) {
    // Later outcomes are ignored, among them the finished signal that follows a kill.
    if (done.isCompleted()) return;
    deadline->stop();
    if (process->state() != QProcess::NotRunning) {
#ifdef Q_OS_UNIX
      // A negative number addresses the process group, whose id is the child's pid because of
      // setpgid in getMuxedStreams. The check matters: with pid 0 the call would signal the
      // application's own group.
      if (const qint64 pid = process->processId(); pid > 0) ::kill(-pid_t(pid), SIGKILL);
#endif
      process->kill();
    }
    // Completed last, because the coroutine waiting for it goes on to release the timer and the
    // process.
    done.complete(outcome);
  }

  // The process and the timer go once the program has ended (a killed program is reaped by its
  // QProcess first).
  void release() {
    deadline->deleteLater();
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
    } else {
      // Destroying a QProcess that is still running blocks until the program has ended, so
      // deletion waits for the finished signal.
      QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
  }
};

YoutubeResolverOptions YoutubeResolverOptions::fromSettings() {
  YoutubeResolverOptions options;
  const QString program = tamrel::youtubeResolver();
  // An empty setting keeps the default program of the options.
  if (!program.isEmpty()) options.program = program;
  return options;
}

YoutubeStreamResolver::YoutubeStreamResolver(YoutubeResolverOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

YoutubeStreamResolver::~YoutubeStreamResolver() { close(); }

// "--ignore-config" keeps a user's own configuration from changing the output, and "--" keeps the
// address from being read as an option. The encoded address is plain ASCII, so the Latin-1
// conversion loses nothing.
QStringList YoutubeStreamResolver::argumentsFor(const QUrl& watchUrl) {
  return {QStringLiteral("--ignore-config"), QStringLiteral("--no-playlist"),
          QStringLiteral("--dump-single-json"), QStringLiteral("--no-warnings"),
          QStringLiteral("--"), QString::fromLatin1(watchUrl.toEncoded())};
}

int YoutubeStreamResolver::runningCount() const { return int(runs_.size()); }

void YoutubeStreamResolver::close() {
  // The list is emptied first, so a coroutine that resumes during the loop cannot change what is
  // being iterated.
  for (const std::shared_ptr<Run>& run : std::exchange(runs_, {})) {
    run->end(Outcome::Closed);
    run->release();
  }
}

QCoro::Task<QList<MuxedStream>> YoutubeStreamResolver::getMuxedStreams(QString videoId) {
  // Checked before any process exists, and also when the address is overridden.
  if (!isYoutubeVideoId(videoId)) throw std::invalid_argument("not a YouTube video id");
  const QUrl watch =
      options_.watchUrlOverride.isEmpty() ? youtubeWatchUrl(videoId) : options_.watchUrlOverride;

  auto run = std::make_shared<Run>();
  // Both belong to the resolver: destroying it ends them. The program is killed before that.
  run->process = new QProcess(this);
  run->deadline = new QTimer(this);
  run->deadline->setSingleShot(true);
  QProcess* process = run->process;
  process->setProgram(options_.program);
  process->setArguments(argumentsFor(watch));
  // A program that tries to read input meets its end at once instead of waiting for the deadline.
  process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
  // A group of its own, so that killing it also ends what it started.
  process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
  const std::weak_ptr<Run> weak = run;
  const qint64 cap = options_.answerCap;
  connect(process, &QProcess::readyReadStandardOutput, this, [weak, cap] {
    const std::shared_ptr<Run> self = weak.lock();
    if (!self || self->done.isCompleted()) return;
    self->output += self->process->readAllStandardOutput();
    // Checked after each piece that arrives, so an endless answer is stopped early and does not
    // fill the memory.
    if (self->output.size() > cap) self->end(Outcome::TooLarge);
  });
  connect(process, &QProcess::readyReadStandardError, this, [weak] {
    const std::shared_ptr<Run> self = weak.lock();
    if (!self || self->done.isCompleted()) return;
    self->errorOutput += self->process->readAllStandardError();
    if (self->errorOutput.size() > kErrorTail)
      self->errorOutput = self->errorOutput.right(kErrorTail);
  });
  connect(process, &QProcess::finished, this, [weak, cap] {
    const std::shared_ptr<Run> self = weak.lock();
    if (!self || self->done.isCompleted()) return;
    // Takes what is still buffered when the program ends; without it the JSON could be cut short.
    // The cap applies to this rest as well.
    self->output += self->process->readAllStandardOutput();
    if (self->output.size() > cap) return self->end(Outcome::TooLarge);
    self->end(Outcome::Finished);
  });
  connect(process, &QProcess::errorOccurred, this, [weak](QProcess::ProcessError error) {
    const std::shared_ptr<Run> self = weak.lock();
    // Other errors need nothing here: a crash is also followed by finished, and its exit status is
    // checked below.
    if (self && error == QProcess::FailedToStart) self->end(Outcome::FailedToStart);
  });
  connect(run->deadline, &QTimer::timeout, this, [weak] {
    if (const std::shared_ptr<Run> self = weak.lock()) self->end(Outcome::TimedOut);
  });

  // Listed before the program starts, so close() can find the run from the first moment.
  runs_.push_back(run);
  qCDebug(lcYoutube).noquote() << "resolving video" << videoId << "with" << options_.program;
  run->deadline->start(options_.deadline);
  process->start();

  const Outcome outcome = co_await run->done;
  // Here the resolver may be closing (a Closed run): nothing of it is touched then.
  if (outcome == Outcome::Closed) throw YoutubeResolverClosed{};
  std::erase(runs_, run);
  run->release();

  const QString program = options_.program;
  switch (outcome) {
    case Outcome::FailedToStart:
      throw AppError(QStringLiteral("Exception: the YouTube resolver (%1) could not be started.")
                         .arg(shownText(program)));
    case Outcome::TimedOut:
      throw AppError(QStringLiteral("Exception: the YouTube resolver did not answer within %1 s.")
                         .arg(options_.deadline.count() / 1000.0));
    case Outcome::TooLarge:
      throw AppError(QStringLiteral("Exception: the YouTube resolver's answer is too large."));
    case Outcome::Finished:
    case Outcome::Closed:
      break;
  }
  // `process` is still valid after release(), as deleteLater waits for the event loop and nothing
  // suspends in between. The exit status comes first because an exit code means nothing after a
  // crash.
  if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
    const QString reason = failureReason(run->errorOutput);
    qCDebug(lcYoutube).noquote() << "the resolver failed:" << shownText(reason);
    throw AppError(reason.isEmpty()
                       ? QStringLiteral("Exception: the YouTube resolver failed (exit code %1).")
                             .arg(process->exitCode())
                       : QStringLiteral("Exception: ") + reason);
  }
  // Can still throw AppError, when the program succeeded but did not print a JSON object.
  co_return muxedStreamsOf(run->output);
}
