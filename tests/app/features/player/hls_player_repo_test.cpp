// The lesson playlist against the local fake Student API: what "GetVideo" sends, the text the
// student reads for every way the load can fail (and that no file is written then), and the
// playlist file: the answer's bytes exactly, in a folder only this user can enter, replaced
// whole by the next lesson.

#include "test_support.h"

#include "core/services/local/session_service.h"
#include "core/services/remote/api_service.h"
#include "fake_student_api.h"
#include "features/player/data/repo/hls_player_repo.h"
#include "operations/operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QtTest>

namespace {

const QString kVideoId = QStringLiteral("0b8e1f2a-6c3d-4e5f-8a9b-1c2d3e4f5a6b");
const QString kGetVideo = FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetVideo");

// The tests compare these bytes and never play them, so the segment address in it does not have to
// answer.
const QByteArray kPlaylist =
    "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n"
    "#EXTINF:2.0,\nhttp://127.0.0.1:9/hls/index0.ts\n#EXT-X-ENDLIST\n";

// Holds the messages of the current test: init() empties it before each one, and theLog() empties
// it once more between its two loads.
QStringList gLog;
QtMessageHandler gPrevious = nullptr;
// Each message still goes on to the handler installed before this one, so the test run prints it
// as usual. gPrevious is called unchecked and must be set by then, which initTestCase() does from
// the return value of qInstallMessageHandler().
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  gLog << message;
  gPrevious(type, context, message);
}

CannedResponse answerOf(int status, const QByteArray& body, const QByteArray& contentType) {
  CannedResponse answer;
  answer.status = status;
  answer.body = body;
  answer.contentType = contentType;
  return answer;
}

// Runs the load to its end before returning, so a test can look at the result, the file and gLog
// straight away.
PlaylistLoad load(const QString& videoId = kVideoId) {
  return testing::run(HlsPlayerRepo::loadPlaylist(videoId));
}

// The marker text keeps a missing file apart from an empty one, which would read as an empty
// array.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// listen() without a port number lets the system pick a free one. The server closes when it goes
// out of scope on return, so a connection to that port is then refused.
quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

}  // namespace

// Lets CannedResponse be a column of a test table and be read back by QFETCH. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CannedResponse)

class HlsPlayerRepoTest : public QObject {
  Q_OBJECT

 private slots:
  // The server starts first because the address put into the environment is that of the running
  // fake.
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    addVideoOperations(api_, api_.data());
    gPrevious = qInstallMessageHandler(capture);
  }

  // Qt Test calls this before each test function and before each row of a table. It does not call
  // addVideoOperations(), so a test that replaces an answer with setResponse() has to put the
  // usual ones back itself.
  void init() {
    api_.clearRequests();
    gLog.clear();
    QFile::remove(HlsPlayerRepo::playlistPath());
    // QFile::remove() cannot delete a folder, and failuresWithoutAnAnswer() leaves one at this
    // path. When the path is already gone, this call does nothing.
    QDir(HlsPlayerRepo::playlistPath()).removeRecursively();
  }

  void cleanupTestCase() { qInstallMessageHandler(gPrevious); }

  // One header, "videoId", and nothing of the session: no token even while signed in.
  void getVideoSendsOnlyTheVideoIdHeader() {
    // The token is set so that sending it would show up in the headers or the log. It is cleared
    // before the first comparison, because a failing QCOMPARE returns at once and would leave the
    // session signed in for later tests.
    currentToken = QStringLiteral("session-token");
    api_.data().videoPlaylists.insert(kVideoId, kPlaylist);
    const ApiAnswer answer = testing::run(HlsPlayerRepo::getVideo(kVideoId));
    currentToken.clear();
    QCOMPARE(answer.statusCode(), 200);
    QCOMPARE(answer.bytes(), kPlaylist);
    const QList<RecordedRequest> sent = api_.requestsTo(kGetVideo);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("GET"));
    QCOMPARE(sent[0].rawTarget, QByteArray("/Tamrel/Student/Api/GetVideo"));
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;
    // The whole list is compared, so a second header fails here even if "videoId" is right.
    QCOMPARE(sent[0].callerHeaders(), (HeaderList{{"videoId", kVideoId.toUtf8()}}));
    QVERIFY(!gLog.join('\n').contains(QStringLiteral("session-token")));
  }

  // Every answer that is not a playlist, and the text the student reads for it.
  void failedAnswers_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QString>("errorText");
    // The text for a 500 is built from parts: this one, then ": " and the server's message if
    // there is one, then contactSupport. The other statuses have texts that show nothing of the
    // body.
    const QString serverFailed = QStringLiteral("تعذّر تحميل الفيديو.\nخطأ في السيرفر (500)");
    const QString contactSupport = QStringLiteral("\n\nالرجاء التواصل مع الدعم الفني.");
    const QByteArray json = "application/json";
    QTest::newRow("500, JSON message")
        << answerOf(500, R"({"message":"قاعدة البيانات متوقفة"})", json)
        << serverFailed + QStringLiteral(": قاعدة البيانات متوقفة") + contactSupport;
    QTest::newRow("500, JSON number message")
        << answerOf(500, R"({"message":7})", json) << serverFailed + ": 7" + contactSupport;
    // JSON without a message adds nothing: the raw object is not shown in its place. A null
    // message counts as none, while the number 7 above is shown as "7".
    QTest::newRow("500, JSON without message")
        << answerOf(500, R"({"status":false})", json) << serverFailed + contactSupport;
    QTest::newRow("500, JSON null message")
        << answerOf(500, R"({"message":null})", json) << serverFailed + contactSupport;
    QTest::newRow("500, plain text") << answerOf(500, "Internal Server Error", "text/plain")
                                     << serverFailed + ": Internal Server Error" + contactSupport;
    // A list has no "message" to look up, so the body is shown as it came, like plain text.
    QTest::newRow("500, JSON list")
        << answerOf(500, R"([1,"x"])", json) << serverFailed + R"(: [1,"x"])" + contactSupport;
    // Of the 5000 characters the first 300 are kept and a single "…" marks the cut.
    QTest::newRow("500, huge page is cut")
        << answerOf(500, QByteArray(5000, 'e'), "text/html")
        << serverFailed + ": " + QString(300, u'e') + QStringLiteral("…") + contactSupport;
    QTest::newRow("404") << answerOf(404, R"({"status":false})", json)
                         << QStringLiteral("الفيديو غير موجود أو تم حذفه.");
    QTest::newRow("403") << answerOf(403, "", "text/plain")
                         << QStringLiteral("ليس لديك صلاحية لمشاهدة هذا الفيديو.");
    for (const int status : {401, 503, 400}) {
      QTest::addRow("%d", status)
          << answerOf(status, "no", "text/plain")
          << QStringLiteral("تعذّر تحميل الفيديو (code: %1).\nالرجاء المحاولة مرة أخرى.")
                 .arg(status);
    }
    // Status 200 is not enough: the body must also begin with the #EXTM3U tag in capitals,
    // whatever its content type says.
    const QString notPlaylist = QStringLiteral("الفيديو غير متوفر أو تالف. يرجى المحاولة لاحقاً.");
    QTest::newRow("200, a page") << answerOf(200, "<html>video</html>", "text/html")
                                 << notPlaylist;
    QTest::newRow("200, empty") << answerOf(200, "", "application/vnd.apple.mpegurl")
                                << notPlaylist;
    QTest::newRow("200, lower-case tag")
        << answerOf(200, "#extm3u\n#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl")
        << notPlaylist;
    // The tag is right here, so it is the stated charset that fails: the bytes ff fe are not
    // UTF-8. Similar bytes without a charset are accepted, see
    // thePlaylistIsWrittenAsReceived_data().
    QTest::newRow("200, not UTF-8 as it says")
        << answerOf(200, "#EXTM3U\n\xff\xfe\n", "application/vnd.apple.mpegurl; charset=utf-8")
        << QStringLiteral("خطأ في تنسيق البيانات المستلمة.\n\nتفاصيل: the answer is not valid text");
  }
  void failedAnswers() {
    QFETCH(CannedResponse, answer);
    QFETCH(QString, errorText);
    api_.setResponse("GET", kGetVideo, answer);
    const PlaylistLoad result = load();
    // Restored before the checks, since a failing one leaves the function and the canned answer
    // would reach the next test.
    addVideoOperations(api_, api_.data());
    QCOMPARE(result.errorText.value_or(QStringLiteral("<none>")), errorText);
    QVERIFY(!result.file);
    QVERIFY(!QFileInfo::exists(HlsPlayerRepo::playlistPath()));
  }

  // The fake's own answers: an unknown video, and the demo lesson's playlist.
  void theServiceAnswersByVideoId() {
    QCOMPARE(load(QStringLiteral("no-such-video")).errorText.value_or(QString()),
             QStringLiteral("الفيديو غير موجود أو تم حذفه."));
    QVERIFY(!QFileInfo::exists(HlsPlayerRepo::playlistPath()));
    api_.data().videoPlaylists.insert(kVideoId, kPlaylist);
    const PlaylistLoad found = load();
    QCOMPARE(found.file.value_or(QString()), HlsPlayerRepo::playlistPath());
    QCOMPARE(fileBytes(HlsPlayerRepo::playlistPath()), kPlaylist);
  }

  // Failures without an answer, or of the file: the kind of failure, then its details.
  void failuresWithoutAnAnswer() {
    const QString connectionFailed =
        QStringLiteral("فشل الاتصال بالإنترنت. تحقق من اتصالك وحاول مرة أخرى.\n\nتفاصيل: ");
    const QString serverFailed = QStringLiteral("خطأ في الاتصال بالسيرفر. حاول مرة أخرى.\n\nتفاصيل: ");

    // The load reads the address anew, so changing the variable is enough to redirect it. It is
    // set back before the comparison can return early.
    qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:" + QByteArray::number(closedPort()));
    PlaylistLoad result = load();
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    QCOMPARE(result.errorText.value_or(QString()), connectionFailed + "Connection refused");

    CannedResponse silent;
    silent.noAnswer = true;
    api_.setResponse("GET", kGetVideo, silent);
    // The deadline of 300 ms is what the message gives as 0.3 seconds. The usual one returns right
    // after the load, so the following loads are not cut short.
    ApiService::setDeadlineForTesting(300);
    result = load();
    ApiService::setDeadlineForTesting(ApiService::kDeadlineMs);
    QCOMPARE(result.errorText.value_or(QString()),
             serverFailed + "لم يردّ الخادم خلال 0.3 ثانية");

    // Forgets the requests made so far, so that the empty list checked below speaks for the next
    // load alone. A line break in the id would end the header and begin another, so the load has
    // to stop before sending.
    api_.clearRequests();
    result = load(QStringLiteral("abc\r\nX-Injected: 1"));
    QCOMPARE(result.errorText.value_or(QString()),
             serverFailed + "في ترويسة الطلب فاصل أسطر، فلم يُرسل شيء");
    QVERIFY(api_.requests().isEmpty());
    QVERIFY(!QFileInfo::exists(HlsPlayerRepo::playlistPath()));

    // A playlist that cannot be written: a folder stands where the file goes.
    addVideoOperations(api_, api_.data());
    api_.data().videoPlaylists.insert(kVideoId, kPlaylist);
    QVERIFY(QDir().mkpath(HlsPlayerRepo::playlistPath()));
    result = load();
    QVERIFY(!result.file);
    // Only the beginning is compared, because the reason after it comes from the file operation
    // and can differ between systems.
    QVERIFY2(result.errorText.value_or(QString())
                 .startsWith(QStringLiteral("حدث خطأ أثناء تحميل الفيديو\n\nتفاصيل: the playlist "
                                            "file cannot be written: ")),
             qPrintable(result.errorText.value_or(QString())));
    QVERIFY(QFileInfo(HlsPlayerRepo::playlistPath()).isDir());
    QVERIFY(gLog.join('\n').contains(QStringLiteral("💥 getVideo error: the playlist file")));
  }

  // The file holds the answer's bytes exactly, whatever their charset says.
  void thePlaylistIsWrittenAsReceived_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("plain") << kPlaylist << QByteArray("application/vnd.apple.mpegurl");
    // Blank lines before the tag are skipped when the answer is checked, yet they and the CRLF
    // endings must still be in the file.
    QTest::newRow("blank lines first, CRLF")
        << QByteArray("\r\n\r\n#EXTM3U\r\n#EXTINF:2.0,\r\nhttp://h/a.ts\r\n#EXT-X-ENDLIST\r\n")
        << QByteArray("application/vnd.apple.mpegurl");
    // Read as ISO-8859-1 (no charset): written back as UTF-8, the Arabic would be garbled.
    QTest::newRow("UTF-8 without a charset")
        << QByteArray("#EXTM3U\n#EXTINF:2.0,الدرس الأول\nhttp://h/a.ts\n")
        << QByteArray("application/vnd.apple.mpegurl");
    QTest::newRow("not UTF-8, no charset")
        << QByteArray("#EXTM3U\n#EXTINF:2.0,\xe9\xff\nhttp://h/a.ts\n") << QByteArray("text/plain");
    // The three mark bytes must not hide the tag behind them, and they stay in the file.
    QTest::newRow("byte order mark")
        << QByteArray("\xef\xbb\xbf#EXTM3U\nhttp://h/a.ts\n")
        << QByteArray("application/x-mpegurl; charset=utf-8");
  }
  void thePlaylistIsWrittenAsReceived() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    api_.setResponse("GET", kGetVideo, answerOf(200, body, contentType));
    const PlaylistLoad result = load();
    addVideoOperations(api_, api_.data());
    QVERIFY(!result.errorText);
    QCOMPARE(result.file.value_or(QString()), HlsPlayerRepo::playlistPath());
    QCOMPARE(fileBytes(*result.file), body);
  }

  // One file for every lesson, in a private folder of this process; the next lesson replaces it
  // whole, leaving nothing else behind.
  void thePlaylistFileAndItsFolder() {
    const QString path = HlsPlayerRepo::playlistPath();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("playlist.m3u8"));
    const QFileInfo folder(QFileInfo(path).path());
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(folder.dir().canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    // Masks out the owner's bits: what is left must be empty, so neither the group nor others have
    // any right on the folder.
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // The owner of the home folder stands for the user running the test.
    QCOMPARE(folder.ownerId(), QFileInfo(QDir::homePath()).ownerId());

    const QByteArray second = "#EXTM3U\n#EXTINF:2.0,\nhttp://h/b.ts\n#EXT-X-ENDLIST\n";
    // The first playlist is 50 copies long, so writing the short second one over it without
    // truncating would leave a tail that the byte comparison finds.
    api_.data().videoPlaylists.insert(QStringLiteral("first"), QByteArray(kPlaylist).repeated(50));
    api_.data().videoPlaylists.insert(QStringLiteral("second"), second);
    QVERIFY(load(QStringLiteral("first")).file);
    QVERIFY(load(QStringLiteral("second")).file);
    QCOMPARE(fileBytes(path), second);
    // Hidden entries are listed too, so a temporary file left over from the replacement would
    // show.
    QCOMPARE(QDir(folder.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("playlist.m3u8")});

    // The folder is made again when it went.
    QVERIFY(QDir(folder.filePath()).removeRecursively());
    QVERIFY(load(QStringLiteral("second")).file);
    QCOMPARE(fileBytes(HlsPlayerRepo::playlistPath()), second);
  }

  // What the load logs: the answer's status, headers, length and a preview of at most 500
  // characters, without the query of signed addresses or cookies.
  void theLog() {
    const QByteArray head = "#EXTM3U\nhttp://cdn.example/s/a.ts?token=SIGNED-SECRET&exp=9\n";
    // Fills the body up to exactly 500 bytes: head has 60, so 440 "#" follow. This is the longest
    // body whose preview is not cut.
    const QByteArray exact = head + QByteArray(500 - head.size(), '#');
    CannedResponse answer = answerOf(200, exact, "application/vnd.apple.mpegurl");
    answer.headers = {{"Set-Cookie", "session=COOKIE-SECRET"}};
    api_.setResponse("GET", kGetVideo, answer);
    QVERIFY(load().file);
    QString log = gLog.join('\n');
    QVERIFY(log.contains(QStringLiteral("📡 Response Status: 200")));
    QVERIFY(log.contains(QStringLiteral("📄 Response Body Length: 500")));
    QVERIFY(log.contains(QStringLiteral("📦 Response Headers: {")));
    QVERIFY(log.contains(QStringLiteral("📄 Response Preview: #EXTM3U\nhttp://cdn.example/s/a.ts\n")));
    // The preview must end with the last "#": either the next message follows after the newline
    // put in by join(), or the log ends there.
    QVERIFY(log.contains(QString::fromLatin1(QByteArray(500 - head.size(), '#')) + '\n') ||
            log.endsWith(QString::fromLatin1(QByteArray(500 - head.size(), '#'))));
    QVERIFY(!log.contains(QStringLiteral("...")));
    QVERIFY(log.contains(QStringLiteral("✅ تم حفظ الملف في: ") + HlsPlayerRepo::playlistPath()));
    QVERIFY(log.contains(QStringLiteral("📁 حجم الملف: 500 bytes")));
    for (const char* secret : {"SIGNED-SECRET", "COOKIE-SECRET"}) QVERIFY(!log.contains(secret));

    gLog.clear();
    // One character over the limit: the "X" is dropped and "..." takes its place. The limit counts
    // the body as received. Without its 26-character query it would be 475 long and would not be
    // cut at all.
    api_.setResponse("GET", kGetVideo,
                     answerOf(200, exact + "X", "application/vnd.apple.mpegurl"));
    QVERIFY(load().file);
    log = gLog.join('\n');
    QVERIFY(log.contains(QStringLiteral("📄 Response Body Length: 501")));
    QVERIFY(log.contains(QString::fromLatin1(QByteArray(500 - head.size(), '#')) + "..."));
    QVERIFY(!log.contains(QString::fromLatin1(QByteArray(500 - head.size(), '#')) + "X"));
    addVideoOperations(api_, api_.data());
  }

 private:
  // One server for the whole run, so its canned answers and videoPlaylists carry over from one
  // test to the next.
  FakeStudentApi api_;
};

// Supplies main() with an application object and runs the private slots. The .moc file is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(HlsPlayerRepoTest)
#include "hls_player_repo_test.moc"
