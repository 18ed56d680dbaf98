// The YouTube lesson's data: the address parser, the resolver's argument list, the muxed filter,
// the ranking and the menu label.

#include "core/errors/app_error.h"
#include "features/youtube/data/muxed_stream.h"
#include "features/youtube/data/youtube_stream_resolver.h"
#include "features/youtube/data/youtube_video_id.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Lets a MuxedStream be stored in a QVariant, which is how a test table keeps its cells: the
// "stream" column of labelsAStream_data and the list column of the ranking test both rest on it.
// It stands at global scope, since the macro specialises a Qt template and cannot be used inside
// the namespace below.
Q_DECLARE_METATYPE(MuxedStream)

namespace {

// Eleven characters with both letter cases and "-" in it, so a row that changes its length or one
// character tests exactly that rule.
const QString kId = QStringLiteral("aqz-KE-bpKQ");

// Wraps the entries as one resolver answer, in the bytes muxedStreamsOf parses. The entries pass
// through unchecked, so a test can put in something that is no object.
QByteArray answerWith(const QJsonArray& formats) {
  return QJsonDocument(QJsonObject{{"id", kId}, {"formats", formats}}).toJson();
}

// Builds an entry that counts as playable unless an argument spoils it. Keys in `more` are
// inserted last and replace the ones set here, which is how the HLS and DASH rows swap "https" for
// their own protocol.
QJsonObject format(const QString& url, const QString& vcodec, const QString& acodec,
                   const QJsonObject& more = {}) {
  QJsonObject object{{"url", url}, {"vcodec", vcodec}, {"acodec", acodec}, {"protocol", "https"}};
  for (auto it = more.begin(); it != more.end(); ++it) object.insert(it.key(), it.value());
  return object;
}

// The name becomes the path of the address, so the ranking test can read it back and compare short
// names. The frame rate is the same for each stream and cannot influence the order.
MuxedStream stream(VideoQuality quality, qint64 bitrate, const QString& name) {
  return {QUrl(QStringLiteral("https://r1.googlevideo.com/") + name), quality, bitrate, 30};
}

}  // namespace

// QtTest runs each private slot as a test, and one with a namesake ending in _data once for each
// row that function adds. QFETCH finds a cell by the column's name, so the variable's name and
// type must match the addColumn call.
class YoutubeDataTest : public QObject {
  Q_OBJECT

 private slots:
  void parsesLessonAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");  // empty: none
    const QString none;
    QTest::newRow("bare id") << kId << kId;
    QTest::newRow("bare id with spaces") << "  " + kId + "\n" << kId;
    // A leading "-" is legal in an id, so the parser cannot turn away option text by its first
    // character alone.
    QTest::newRow("bare id starting with -") << "-abcdefghij" << "-abcdefghij";
    QTest::newRow("watch") << "https://www.youtube.com/watch?v=" + kId << kId;
    // The id is neither the first parameter nor the last, and a fragment follows, so cutting the
    // text after "v=" would not be enough.
    QTest::newRow("watch, more parameters")
        << "https://www.youtube.com/watch?feature=share&v=" + kId + "&t=42s#x" << kId;
    QTest::newRow("watch without scheme") << "youtube.com/watch?v=" + kId << kId;
    QTest::newRow("watch over http") << "http://youtube.com/watch?v=" + kId << kId;
    QTest::newRow("mobile") << "https://m.youtube.com/watch?v=" + kId << kId;
    QTest::newRow("music") << "https://music.youtube.com/watch?v=" + kId + "&list=RD" << kId;
    QTest::newRow("short link") << "https://youtu.be/" + kId << kId;
    QTest::newRow("short link with time") << "https://youtu.be/" + kId + "?t=10" << kId;
    QTest::newRow("short link without scheme") << "youtu.be/" + kId << kId;
    QTest::newRow("embed") << "https://www.youtube.com/embed/" + kId + "?autoplay=1" << kId;
    QTest::newRow("embed, no cookies") << "https://www.youtube-nocookie.com/embed/" + kId << kId;
    QTest::newRow("shorts") << "https://www.youtube.com/shorts/" + kId << kId;
    QTest::newRow("live") << "https://www.youtube.com/live/" + kId << kId;
    QTest::newRow("upper-case host") << "https://WWW.YouTube.com/watch?v=" + kId << kId;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("10 characters") << "aqz-KE-bpK" << none;
    QTest::newRow("12 characters") << "aqz-KE-bpKQx" << none;
    // The length is right at 11, so the "." alone has to cause the refusal.
    QTest::newRow("character outside the set") << "aqz-KE-bp.Q" << none;
    QTest::newRow("option text") << "--exec=rm -rf ~" << none;
    // Also 11 characters long: only the "=" tells it from an id. The next row brings the same text
    // in through the v parameter, which has to pass the same check.
    QTest::newRow("option of 11 characters") << "--exec=true" << none;
    QTest::newRow("watch with an option as id") << "https://www.youtube.com/watch?v=--exec=true" << none;
    QTest::newRow("watch with a long id") << "https://www.youtube.com/watch?v=" + kId + "x" << none;
    QTest::newRow("watch without id") << "https://www.youtube.com/watch?list=PL1" << none;
    // Begins with an accepted host, while the next row's host ends with one: comparing only the
    // start or only the end of the host would let one of them through.
    QTest::newRow("lookalike host") << "https://youtube.com.evil.example/watch?v=" + kId << none;
    QTest::newRow("host with prefix") << "https://notyoutube.com/watch?v=" + kId << none;
    QTest::newRow("short link lookalike") << "https://youtu.be.evil.example/" + kId << none;
    // The host itself is accepted here, so the part before "@" must be the reason for refusing.
    QTest::newRow("user information") << "https://evil@www.youtube.com/watch?v=" + kId << none;
    QTest::newRow("other scheme") << "file://www.youtube.com/watch?v=" + kId << none;
    QTest::newRow("javascript") << "javascript:alert('" + kId + "')" << none;
    QTest::newRow("channel") << "https://www.youtube.com/channel/UC1234567890" << none;
    QTest::newRow("short link, deeper path") << "https://youtu.be/" + kId + "/more" << none;
  }
  void parsesLessonAddresses() {
    QFETCH(QString, text);
    QFETCH(QString, id);
    const std::optional<QString> parsed = parseYoutubeVideoId(text);
    QCOMPARE(parsed.value_or(QString()), id);
    // An empty but present result would equal "none" in the comparison above; this check also
    // holds the parser and the validator to the same idea of an id.
    if (parsed) QVERIFY(isYoutubeVideoId(*parsed));
  }

  // The program gets fixed options, "--", then the watch address rebuilt from the id: nothing of
  // the lesson's own text reaches it.
  void passesTheRebuiltWatchAddressAfterTheOptions() {
    // The whole list is compared, so an added, dropped or moved option fails the test. The id
    // starts with "-" on purpose: it must appear only inside the address, after the "--" that ends
    // the options.
    const QStringList expected{"--ignore-config",   "--no-playlist", "--dump-single-json",
                               "--no-warnings",     "--",
                               "https://www.youtube.com/watch?v=-abcdefghij"};
    QCOMPARE(YoutubeStreamResolver::argumentsFor(youtubeWatchUrl(QStringLiteral("-abcdefghij"))),
             expected);
    QCOMPARE(youtubeWatchUrl(kId).toString(), "https://www.youtube.com/watch?v=" + kId);
  }

  void keepsOnlyMuxedStreamsAtPlayableAddresses_data() {
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<bool>("kept");
    const QString url = QStringLiteral("https://r1.googlevideo.com/videoplayback?itag=18");
    QTest::newRow("muxed") << format(url, "avc1.42001E", "mp4a.40.2") << true;
    // Only a codec named "none" rules an entry out; a missing codec name does not.
    QTest::newRow("codecs not named") << QJsonObject{{"url", url}} << true;
    QTest::newRow("audio only") << format(url, "none", "opus") << false;
    QTest::newRow("video only") << format(url, "vp9", "none") << false;
    QTest::newRow("storyboard") << format(url, "none", "none") << false;
    // The address would be playable over https, so the protocol field has to decide, here and in
    // the DASH row.
    QTest::newRow("HLS playlist")
        << format(url, "avc1", "mp4a", {{"protocol", "m3u8_native"}}) << false;
    QTest::newRow("DASH fragments")
        << format(url, "avc1", "mp4a", {{"protocol", "http_dash_segments"}}) << false;
    QTest::newRow("plain http elsewhere")
        << format("http://r1.googlevideo.com/v.mp4", "avc1", "mp4a", {{"protocol", "http"}}) << false;
    // Plain http is accepted for this machine itself, which the playback test needs to play its
    // MP4s from a local server.
    QTest::newRow("http on the loopback address")
        << format("http://127.0.0.1:8080/v.mp4", "avc1", "mp4a", {{"protocol", "http"}}) << true;
    // The helper still sets the protocol field to "https", so the scheme of the address must be
    // checked as well.
    QTest::newRow("file") << format("file:///etc/passwd", "avc1", "mp4a") << false;
    QTest::newRow("address with user information")
        << format("https://user@r1.googlevideo.com/v.mp4", "avc1", "mp4a") << false;
    QTest::newRow("address not a text") << QJsonObject{{"url", 5}, {"vcodec", "avc1"}} << false;
    QTest::newRow("no address") << QJsonObject{{"vcodec", "avc1"}, {"acodec", "mp4a"}} << false;
  }
  void keepsOnlyMuxedStreamsAtPlayableAddresses() {
    QFETCH(QJsonObject, entry);
    QFETCH(bool, kept);
    // A refused entry gives an empty list, not an exception: an answer without muxed streams is
    // still a valid answer.
    QCOMPARE(muxedStreamsOf(answerWith({entry})).size(), kept ? 1 : 0);
  }

  void readsEachStreamsQualityRateAndFrames() {
    // The rate is in thousands of bits: tbr 1234.5 becomes 1234500. Without tbr the video and
    // audio rates are added, (500 + 96) * 1000 = 596000. A tbr or fps given as text counts as 0,
    // even "30". A height of 5000 leaves the level unknown but keeps the stream.
    const QList<MuxedStream> streams = muxedStreamsOf(answerWith(
        {format("https://a.example/1", "avc1", "mp4a",
                {{"format_note", "720p"}, {"height", 720}, {"tbr", 1234.5}, {"fps", 30}}),
         format("https://a.example/2", "avc1", "mp4a",
                {{"height", 360}, {"vbr", 500}, {"abr", 96}, {"fps", 29.97}}),
         format("https://a.example/3", "avc1", "mp4a",
                {{"format_note", "1080p60"}, {"height", 800}, {"tbr", "x"}, {"fps", "30"}}),
         format("https://a.example/4", "avc1", "mp4a", {{"height", 5000}}),
         QJsonValue(7)}));
    // Four of five: the bare number is skipped without spoiling the rest. A failed comparison
    // leaves the test, so the indexing below never goes past the end.
    QCOMPARE(streams.size(), 4);
    // The extra parentheses keep the commas within the braces from being read as separate macro
    // arguments.
    QCOMPARE(streams[0], (MuxedStream{QUrl("https://a.example/1"), VideoQuality::High720, 1234500, 30}));
    QCOMPARE(streams[1], (MuxedStream{QUrl("https://a.example/2"), VideoQuality::Medium360, 596000, 29.97}));
    QCOMPARE(streams[2], (MuxedStream{QUrl("https://a.example/3"), VideoQuality::High1080, 0, 0}));
    QCOMPARE(streams[3].quality, VideoQuality::Unknown);
    // A resolver that found one file answers with it alone.
    const QByteArray single = QJsonDocument(QJsonObject{{"url", "https://a.example/only.mp4"},
                                                        {"protocol", "https"}}).toJson();
    // With no "formats" list, the top-level object is itself read as the one entry.
    QCOMPARE(muxedStreamsOf(single).size(), 1);
  }

  void refusesAnAnswerThatIsNoObject_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("ERROR: nothing");
    QTest::newRow("cut short") << QByteArray("{\"formats\": [");
    // Valid JSON, yet refused like the broken texts, because the top level must be an object.
    QTest::newRow("a list") << QByteArray("[]");
  }
  void refusesAnAnswerThatIsNoObject() {
    QFETCH(QByteArray, answer);
    QVERIFY_THROWS_EXCEPTION(AppError, muxedStreamsOf(answer));
  }

  void mapsPictureLinesToLevels_data() {
    // The rows cast to qint64 because QtTest checks a cell's type against its column while
    // running; a plain int would stop the test.
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << qint64(0) << "unknown";
    QTest::newRow("144") << qint64(144) << "low144";
    // Rounded up to the next level, not to the nearest: 180 is closer to 144 than to 240.
    QTest::newRow("180") << qint64(180) << "low240";
    QTest::newRow("360") << qint64(360) << "medium360";
    QTest::newRow("720") << qint64(720) << "high720";
    QTest::newRow("1080") << qint64(1080) << "high1080";
    QTest::newRow("4320") << qint64(4320) << "high4320";
    // One line above the highest level there is nothing to round up to, so the result is unknown.
    QTest::newRow("beyond") << qint64(4321) << "unknown";
  }
  void mapsPictureLinesToLevels() {
    QFETCH(qint64, lines);
    QFETCH(QString, name);
    QCOMPARE(qualityName(qualityForLines(lines)), name);
  }

  // Best first: the level (unknown lowest), then the bitrate.
  void ranksByResolutionThenBitrate_data() {
    QTest::addColumn<QList<MuxedStream>>("streams");
    QTest::addColumn<QStringList>("order");
    // The 720p stream has the lower bitrate and still comes first, so the bitrate cannot outweigh
    // the level.
    QTest::newRow("360p and 720p")
        << QList<MuxedStream>{stream(VideoQuality::Medium360, 700000, "a"),
                              stream(VideoQuality::High720, 600000, "b")}
        << QStringList{"b", "a"};
    // Equal bitrates leave the decision to the level. Sorting the level names as text, highest
    // first, would give medium480, high720, high1080, or "c", "a", "b".
    QTest::newRow("1080p over 720p, not character order")
        << QList<MuxedStream>{stream(VideoQuality::High720, 1, "a"),
                              stream(VideoQuality::High1080, 1, "b"),
                              stream(VideoQuality::Medium480, 1, "c")}
        << QStringList{"b", "a", "c"};
    QTest::newRow("one level, by bitrate")
        << QList<MuxedStream>{stream(VideoQuality::Medium360, 500000, "a"),
                              stream(VideoQuality::Medium360, 900000, "b")}
        << QStringList{"b", "a"};
    QTest::newRow("unknown lowest")
        << QList<MuxedStream>{stream(VideoQuality::Unknown, 9000000, "a"),
                              stream(VideoQuality::Low144, 1, "b")}
        << QStringList{"b", "a"};
    // Needs a stable sort: streams equal in level and bitrate stay in the resolver's order.
    QTest::newRow("equal ones keep their order")
        << QList<MuxedStream>{stream(VideoQuality::Low240, 5, "a"),
                              stream(VideoQuality::Low240, 5, "b")}
        << QStringList{"a", "b"};
  }
  void ranksByResolutionThenBitrate() {
    QFETCH(QList<MuxedStream>, streams);
    QFETCH(QStringList, order);
    QStringList ranked;
    // The path is "/b" for the stream named "b"; mid(1) drops the slash.
    for (const MuxedStream& s : rankedStreams(streams)) ranked << s.url.path().mid(1);
    QCOMPARE(ranked, order);
  }

  void labelsAStream_data() {
    QTest::addColumn<MuxedStream>("stream");
    QTest::addColumn<QString>("label");
    // The figure is the bitrate divided by 1024 and then by 1000: 654321 / 1024000 = 0.639, shown
    // as 0.64. Dividing by a million would show 0.65. The next row agrees: 2500000 / 1024000 =
    // 2.44.
    QTest::newRow("the example")
        << MuxedStream{QUrl(), VideoQuality::Medium360, 654321, 30}
        << QStringLiteral("VideoQuality.medium360 • 30fps • 0.64Mbps");
    QTest::newRow("720p, fractional frames")
        << MuxedStream{QUrl(), VideoQuality::High720, 2500000, 29.97}
        << QStringLiteral("VideoQuality.high720 • 29.97fps • 2.44Mbps");
    // Zeros are printed, not left out: the rate keeps its two decimals, while the frame rate shows
    // only the digits it needs.
    QTest::newRow("nothing known")
        << MuxedStream{QUrl(), VideoQuality::Unknown, 0, 0}
        << QStringLiteral("VideoQuality.unknown • 0fps • 0.00Mbps");
  }
  void labelsAStream() {
    // Inside this slot the variable hides the helper function stream().
    QFETCH(MuxedStream, stream);
    QFETCH(QString, label);
    QCOMPARE(labelFor(stream), label);
  }
};


// Starts a QCoreApplication only, so the test runs without a display; a test that creates widgets
// would need QTEST_MAIN. The .moc include must follow, because the Q_OBJECT class is defined in
// this .cpp.
QTEST_GUILESS_MAIN(YoutubeDataTest)
#include "youtube_data_test.moc"
