// The hardware fingerprint with a stand-in for the Windows management command, one that
// prints, fails, or never ends.

#include "test_support.h"

#include "core/utils/device_id.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <csignal>

namespace {

QString md5(const QByteArray& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

// Makes the stand-in command in the folder with the given script body (none: no command) and
// points the application at it.
void useCommand(const QTemporaryDir& folder, const QByteArray& script) {
  const QString command = folder.filePath("wmic");
  if (!script.isEmpty()) {
    QFile file(command);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  qputenv("TAMREL_WMIC_COMMAND", command.toUtf8());
}

}  // namespace

class DeviceIdTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { DeviceId::resetForTesting(); }
  void cleanup() { qunsetenv("TAMREL_WMIC_COMMAND"); }

  void fingerprint_data() {
    QTest::addColumn<QByteArray>("script");  // body of the stand-in command; empty: no command
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent command") << QByteArray() << md5("");
    // Each source prints its column header and value with Windows line ends; the output is
    // lower-cased and every blank, tab and line end removed, the header included.
    QTest::newRow("four sources")
        << QByteArray("case \"$1\" in\n"
                      "  baseboard) printf 'SerialNumber  \\r\\r\\nBSN-01 \\r\\r\\n' ;;\n"
                      "  cpu) printf 'ProcessorId\\r\\nBFEB FBFF\\t000906EA\\r\\n' ;;\n"
                      "  diskdrive) printf 'SerialNumber\\r\\nDISK 42\\r\\n' ;;\n"
                      "  os) printf 'Version\\r\\n10.0.19045\\r\\n' ;;\n"
                      "esac\n")
        << md5("serialnumberbsn-01processoridbfebfbff000906easerialnumberdisk42version10.0.19045");
    QTest::newRow("output that is not UTF-8 counts as empty")
        << QByteArray("if [ \"$1\" = os ]; then printf 'Version\\n10\\n'; else printf '\\377\\376'; fi\n")
        << md5("version10");
  }
  void fingerprint() {
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    useCommand(folder, script);
    const QString fingerprint = testing::run(DeviceId::uniqueIdentifier());
    QCOMPARE(fingerprint, expected);
    QCOMPARE(fingerprint.size(), 32);
    QCOMPARE(DeviceId::commandStarts(), 4);
  }

  // A command that never ends: after the time-out it is ended, the fingerprint uses what the
  // commands printed so far, the commands not yet started add nothing, and one line says so.
  // Every command started has ended and been reaped (no process left, not even a zombie) when
  // the task ends.
  void aHangingCommandIsCutOff_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("starts");
    QTest::newRow("the first command hangs after printing")
        << QByteArray("[ \"$1\" = baseboard ] && { printf 'SerialNumber\\r\\nBSN-01\\r\\n'; exec sleep 60; }\n"
                      "printf 'Other\\r\\n'\n")
        << md5("serialnumberbsn-01") << 1;
    QTest::newRow("the last command hangs silently")
        << QByteArray("[ \"$1\" = os ] && exec sleep 60\nprintf '%s\\r\\n' \"$1\"\n")
        << md5("baseboardcpudiskdrive") << 4;
  }
  void aHangingCommandIsCutOff() {
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    QFETCH(int, starts);
    QTemporaryDir folder;
    useCommand(folder, "echo $$ >> \"$(dirname \"$0\")/pids\"\n" + script);
    DeviceId::setTimeoutForTesting(1000);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("fingerprint command did not finish within 1 s"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(testing::run(DeviceId::uniqueIdentifier()), expected);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(DeviceId::commandStarts(), starts);
    QFile pids(folder.filePath("pids"));
    QVERIFY(pids.open(QIODevice::ReadOnly));
    const QList<QByteArray> started = pids.readAll().split('\n');
    QCOMPARE(started.size() - 1, starts);
    for (const QByteArray& pid : started) {
      if (pid.isEmpty()) continue;
      // No such process: a zombie that nobody reaped would still answer.
      QVERIFY2(::kill(pid.toInt(), 0) == -1 && errno == ESRCH, pid.constData());
    }
  }

  void aSecondCallStartsNothing() {
    QTemporaryDir folder;
    qputenv("TAMREL_WMIC_COMMAND", folder.filePath("absent").toUtf8());
    const QString first = testing::run(DeviceId::uniqueIdentifier());
    QCOMPARE(DeviceId::commandStarts(), 4);
    QCOMPARE(testing::run(DeviceId::uniqueIdentifier()), first);
    QCOMPARE(DeviceId::commandStarts(), 4);
  }
};

QTEST_MAIN(DeviceIdTest)
#include "device_id_test.moc"
