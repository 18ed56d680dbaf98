// The stream resolver against a stand-in yt-dlp (a script that answers as the test says: canned
// JSON, a failure, bad JSON, too much, nothing at all) and once against the real yt-dlp, which
// resolves a test MP4 served on 127.0.0.1.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "fake_media_file.h"
#include "fake_student_api.h"
#include "features/youtube/data/youtube_stream_resolver.h"
#include "stand_in_resolver.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace std::chrono_literals;

namespace {

// The id starts with a hyphen, as an option would, so the tests also cover an id that a command
// line could misread. The canned JSON, the expected messages and the watch address repeat this
// text literally; change them together.
const QString kId = QStringLiteral("-abcdefghij");

}  // namespace

// Most tests hand options() a shell script, let the resolver run it as its program, and then judge
// two things: the streams or the exception that came back, and the files left in the test's
// folder. "args" and "pid" tell what the program was given and which process it was; "child" is
// written only by the scripts that start a second process.
class YoutubeResolverTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test and each data row. The fresh folder matters because
  // reportsEachFailure takes the mere existence of "child" as the sign that a second process was
  // started.
  void init() { folder_ = std::make_unique<QTemporaryDir>(); }

  // The canned answer's muxed streams, in its order; the program got exactly the argument list.
  void readsTheMuxedStreamsOfTheAnswer() {
    // Format 140 has "none" as its vcodec, so it is sound only and must be dropped; 18 and 22
    // carry both codecs and remain.
    writeFile("answer.json", "{\"id\": \"-abcdefghij\", \"formats\": [\n"
        "        {\"format_id\": \"140\", \"url\": \"https://r1.googlevideo.com/a\", \"vcodec\": \"none\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\"},\n"
        "        {\"format_id\": \"18\", \"url\": \"https://r1.googlevideo.com/18\", \"vcodec\": \"avc1.42001E\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\", \"height\": 360, \"fps\": 30, \"tbr\": 654.321},\n"
        "        {\"format_id\": \"22\", \"url\": \"https://r1.googlevideo.com/22\", \"vcodec\": \"avc1.64001F\", \"acodec\": \"mp4a.40.2\", \"protocol\": \"https\", \"height\": 720, \"fps\": 30, \"tbr\": 1500}\n"
        "    ]}");
    YoutubeStreamResolver resolver(options("cat \"$DIR/answer.json\""));
    const QList<MuxedStream> streams = testing::run(resolver.getMuxedStreams(kId));
    QCOMPARE(streams.size(), 2);
    QCOMPARE(streams[0].url, QUrl("https://r1.googlevideo.com/18"));
    // The answer gives tbr in thousands of bits per second, fraction included: 654.321 becomes
    // 654321.
    QCOMPARE(streams[0].bitrate, qint64(654321));
    QCOMPARE(streams[1].quality, VideoQuality::High720);
    // The file holds one argument per line; skipping empty parts drops what follows the last line
    // break.
    QCOMPARE(QString::fromUtf8(readFile("args")).split(u'\n', Qt::SkipEmptyParts),
             YoutubeStreamResolver::argumentsFor(
                 QUrl("https://www.youtube.com/watch?v=-abcdefghij")));
    QCOMPARE(resolver.runningCount(), 0);
  }

  void reportsEachFailure_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    // Only the ERROR line may reach the message, without its "ERROR: " prefix; the warning before
    // it and the "done" after it must not.
    QTest::newRow("non-zero exit with a reason")
        << "echo \"WARNING: [youtube] slow\" >&2; echo \"ERROR: [youtube] -abcdefghij: Video unavailable\" >&2; echo \"done\" >&2; exit 1"
        << "Exception: [youtube] -abcdefghij: Video unavailable";
    QTest::newRow("non-zero exit without a word") << "exit 3"
                                                  << "Exception: the YouTube resolver failed (exit code 3).";
    QTest::newRow("bad JSON") << "echo '{\"formats\": [' "
                              << "Exception: the YouTube resolver's answer is not readable.";
    QTest::newRow("nothing") << "true" << "Exception: the YouTube resolver's answer is not readable.";
    // 2,000,000 bytes against the cap of 64 * 1024 = 65,536 set in options().
    QTest::newRow("oversized answer") << "head -c 2000000 /dev/zero | tr '\\0' x"
                                      << "Exception: the YouTube resolver's answer is too large.";
    // The sleep runs as a child of the script, whose number goes to "child", and the wait keeps
    // the script itself alive. Ending the script alone would therefore leave a process behind.
    QTest::newRow("a hang") << "sleep 30 & echo $! > \"$DIR/child\"; wait"
                            << "Exception: the YouTube resolver did not answer within 0.8 s.";
  }
  void reportsEachFailure() {
    QFETCH(QString, script);
    QFETCH(QString, text);
    // Only the hang meets the short deadline; the others have time enough on a loaded machine.
    const bool hangs = script.contains(QLatin1String("sleep"));
    // The 800 ms here is what the hang row expects to read as "0.8 s", so the two change together.
    YoutubeStreamResolver resolver(options(script, hangs ? 800ms : 20000ms));
    try {
      testing::run(resolver.getMuxedStreams(kId));
      QFAIL("resolved");
    } catch (const AppError& error) {
      QCOMPARE(error.message(), text);
    }
    QCOMPARE(resolver.runningCount(), 0);
    // What the program started ended with it.
    if (QFile::exists(folder_->filePath("child"))) {
      const qint64 child = readFile("child").trimmed().toLongLong();
      // The test retries because a killed process may take a moment to vanish after the resolver
      // has already reported the failure.
      QTRY_VERIFY(!testing::processRuns(child));
    }
    QTRY_VERIFY(!testing::processRuns(readFile("pid").trimmed().toLongLong()));
  }

  void reportsAProgramThatCannotStart() {
    YoutubeResolverOptions missing;
    // The folder is new and empty, so this path surely names nothing.
    missing.program = folder_->filePath("no-such-program");
    YoutubeStreamResolver resolver(missing);
    QVERIFY_THROWS_EXCEPTION(AppError, testing::run(resolver.getMuxedStreams(kId)));
  }

  // Nothing but a checked id is taken.
  void refusesWhatIsNoVideoId() {
    // Were a text accepted, this silent script would end in an unreadable answer, an AppError and
    // not the std::invalid_argument expected below.
    YoutubeStreamResolver resolver(options("exit 0"));
    // One text looks like an option, one is a link that contains a valid id, and one is empty. The
    // link shows that an id is not picked out of a longer text.
    for (const QString& text : {QString("--exec=true"), QString("https://youtu.be/" + kId), QString()})
      QVERIFY_THROWS_EXCEPTION(std::invalid_argument, testing::run(resolver.getMuxedStreams(text)));
    // With no "args" file the program was never started, so the refusal came before the launch.
    QVERIFY(!QFile::exists(folder_->filePath("args")));
  }

  // Closing kills the program at once (and what it started); the run ends as closed.
  void closeKillsTheProgram() {
    // The 60 s deadline lies far beyond the waits of this test, so only close() can be what ends
    // the run. The resolver is on the heap so that it can be destroyed before the processes are
    // checked.
    auto resolver = std::make_unique<YoutubeStreamResolver>(
        options("sleep 30 & echo $! > \"$DIR/child\"; wait", 60s));
    bool closed = false, ended = false;
    // The lambda captures nothing and takes references as parameters: parameters are kept in the
    // coroutine's frame, while captures would go with the temporary lambda at the end of this
    // statement. The flags and the resolver must outlive the run.
    [](YoutubeStreamResolver& r, bool& c, bool& e) -> QCoro::Task<> {
      try {
        co_await r.getMuxedStreams(kId);
      } catch (const YoutubeResolverClosed&) {
        // Two flags tell the outcomes apart: ended is set however the run finishes, closed only by
        // this exception.
        c = true;
      } catch (...) {
      }
      e = true;
    }(*resolver, closed, ended);
    // The shell creates the file before echo fills it, so existence alone is not enough to read a
    // number from it.
    QTRY_VERIFY(QFile::exists(folder_->filePath("child")) &&
                !readFile("child").trimmed().isEmpty());
    const qint64 pid = readFile("pid").trimmed().toLongLong();
    const qint64 child = readFile("child").trimmed().toLongLong();
    // Both processes must be seen alive first, or the checks that they are gone would prove
    // nothing.
    QVERIFY(testing::processRuns(pid) && testing::processRuns(child));
    resolver->close();
    // No event loop runs between close() and this line, so close() itself must have resumed the
    // waiting coroutine.
    QVERIFY(ended && closed);
    QCOMPARE(resolver->runningCount(), 0);
    resolver.reset();
    QTRY_VERIFY(!testing::processRuns(pid));
    QTRY_VERIFY(!testing::processRuns(child));
  }

  // The real yt-dlp on a test MP4 served with Content-Type video/mp4: one stream, at that address.
  void theRealProgramResolvesALocalFile() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    if (program.isEmpty()) QSKIP("yt-dlp is not installed (scripts/setup installs it)");
    FakeStudentApi server;
    QVERIFY(server.start());
    QVERIFY2(serveMediaFile(server, "/media/lesson.mp4", QStringLiteral(TAMREL_TEST_MP4_360)),
             "the test MP4 is missing (was it made?)");
    YoutubeResolverOptions real;
    real.program = program;
    real.watchUrlOverride = QUrl(server.baseUrl() + "/media/lesson.mp4");
    YoutubeStreamResolver resolver(real);
    const QList<MuxedStream> streams = testing::run(resolver.getMuxedStreams(kId));
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams[0].url, real.watchUrlOverride);
    // A bare file address yields no known quality, unlike the 720-high format of the canned
    // answer, which becomes High720.
    QCOMPARE(streams[0].quality, VideoQuality::Unknown);
    // The request in the server's log proves that the program really fetched the file.
    QVERIFY(!server.requestsTo("/media/lesson.mp4").isEmpty());
  }

 private:
  // Each call writes the script into the current folder as the program to run, so init() must have
  // made the folder first.
  YoutubeResolverOptions options(const QString& script,
                                 std::chrono::milliseconds deadline = 800ms) {
    YoutubeResolverOptions options;
    options.program = testing::writeStandInResolver(folder_->path(), script);
    options.deadline = deadline;
    options.answerCap = 64 * 1024;
    return options;
  }
  void writeFile(const QString& name, const QByteArray& content) {
    QVERIFY(testing::writeFolderFile(folder_->path(), name, content));
  }
  QByteArray readFile(const QString& name) { return testing::readFolderFile(folder_->path(), name); }

  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_GUILESS_MAIN(YoutubeResolverTest)
#include "youtube_resolver_test.moc"
