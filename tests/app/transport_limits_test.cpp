// The transport's limits against a server that misbehaves on purpose: each way of misbehaving
// fails the request within the deadline plus one second, with memory bounded, and the student
// sees the failure text that the sign-in screen shows for a request without an answer. Also: an
// answer below the size cap still arrives whole.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "core/services/remote/api_service.h"
#include "features/auth/data/repo/auth_repo.h"
#include "misbehaving_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

using Behaviour = MisbehavingServer::Behaviour;

constexpr int kTestDeadlineMs = 2000;

// Resident memory in kB: now, and the peak since the last reset of the peak.
qint64 statusValue(const QByteArray& field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
  return -1;
}
bool resetPeakMemory() {
  QFile clear("/proc/self/clear_refs");
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace

Q_DECLARE_METATYPE(MisbehavingServer::Behaviour)

class TransportLimitsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    testing::run(SharedPref::init());
    currentToken = QStringLiteral("old-session");
    ApiService::setDeadlineForTesting(kTestDeadlineMs);
  }
  void cleanup() {
    ApiService::setDeadlineForTesting(ApiService::kDeadlineMs);
    ApiService::setMaxAnswerBytesForTesting(ApiService::kMaxAnswerBytes);
  }

  void misbehavingServersFailTheRequest_data() {
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QString>("error");  // empty: the HTTP client's own text
    const QString late = QStringLiteral("لم يردّ الخادم خلال 2 ثانية");
    const QString big = QStringLiteral("ردّ الخادم أكبر من 32 ميغابايت");
    QTest::newRow("drip body") << Behaviour::DripBody << late;
    QTest::newRow("drip headers") << Behaviour::DripHeaders << late;
    QTest::newRow("never answers") << Behaviour::NeverAnswer << late;
    QTest::newRow("early close") << Behaviour::CloseAtOnce << QString();
    // Qt's client usually notices the connection closing early ("Connection closed"); when it
    // does not, the length check does (cut).
    QTest::newRow("truncated body") << Behaviour::TruncatedBody << QString();
    QTest::newRow("oversized body, announced") << Behaviour::OversizedDeclared << big;
    QTest::newRow("oversized body, chunked") << Behaviour::OversizedChunked << big;
    QTest::newRow("reset") << Behaviour::Reset << QString();
  }
  void misbehavingServersFailTheRequest() {
    QFETCH(Behaviour, behaviour);
    QFETCH(QString, error);
    MisbehavingServer server(behaviour);
    QVERIFY(server.start());
    qputenv("TAMREL_API_BASE_URL", server.url().toUtf8());
    // An oversized answer must meet the cap, not the deadline: on a loaded machine 32 MB may take
    // longer than the short deadline of the other rows to arrive.
    const bool oversized =
        behaviour == Behaviour::OversizedChunked || behaviour == Behaviour::OversizedDeclared;
    const int deadlineMs = oversized ? 60000 : kTestDeadlineMs;
    ApiService::setDeadlineForTesting(deadlineMs);
    QVERIFY(resetPeakMemory());
    const qint64 residentBefore = statusValue("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    std::optional<AppError> failure;
    try {
      testing::run(AuthRepo::logIn("unknown", "", "127.0.0.1", "pw", "+962791234567", "windows"));
    } catch (const AppError& e) {
      failure = e;
    }
    const qint64 elapsed = clock.elapsed();

    QVERIFY2(failure, "the request succeeded");
    // Qt's client sends a request once more when the connection closed before any answer.
    QVERIFY(server.requestsReceived() >= 1);
    QVERIFY2(elapsed <= deadlineMs + 1000, qPrintable(QString::number(elapsed)));
    // The sign-in screen shows this text under "خطأ": the transport's own, never a token.
    if (!error.isEmpty()) QCOMPARE(failure->message(), error);
    QVERIFY(!failure->message().isEmpty());
    QVERIFY(!failure->message().contains("tok-"));
    QVERIFY(!failure->statusCode());
    // Nothing of the answer was taken.
    QCOMPARE(currentToken, QString("old-session"));
    for (const QString& key : SessionKeys::tokens) QVERIFY(!SharedPref::getString(key));
    // Of a gigabyte offered, the client held about the cap at most (its test entry keeps the
    // sanitizer's quarantine of freed memory small, so resident memory shows what is held).
    const qint64 peakKb = statusValue("VmHWM:") - residentBefore;
    QVERIFY2(peakKb < 4 * ApiService::kMaxAnswerBytes / 1024, qPrintable(QString::number(peakKb)));
    if (oversized) QVERIFY(server.bytesWritten() < 2 * ApiService::kMaxAnswerBytes);
  }

  // The cap is on the answer, not on ordinary large ones: an answer just below it arrives whole.
  void anAnswerBelowTheCapArrivesWhole() {
    ApiService::setMaxAnswerBytesForTesting(4 * 1024 * 1024);
    MisbehavingServer server(Behaviour::OversizedDeclared);
    server.oversizedBytes = 4 * 1024 * 1024;
    QVERIFY(server.start());
    const ApiResponse response = testing::run(ApiService::get(server.url() + "/x"));
    QCOMPARE(response.statusCode, 200);
    QCOMPARE(response.rawBody.size(), server.oversizedBytes);
  }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(TransportLimitsTest)
#include "transport_limits_test.moc"
