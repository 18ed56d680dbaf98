// The Linux host program, run for real: the arguments the application receives, the components
// registered before it runs, the window shown only after the first frame, exit code 0 when the
// window is closed and 1 when the application module is missing or broken; and the real
// application's start-up running its ten steps in order, what can wait after the first picture.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class HostTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    const QString build = QStringLiteral(TAMREL_BUILD_DIR);
    QVERIFY(QFile::copy(build + "/tamrel", path("tamrel")));
    QVERIFY(QFile::copy(build + "/libtamrel_engine.so", path("libtamrel_engine.so")));
    QFile::setPermissions(path("tamrel"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QVERIFY(QDir().mkpath(path("data")));
  }

  void theStandInModuleRunsAndClosingEndsWithZero() {
    QVERIFY(QFile::copy(QStringLiteral(TAMREL_TEST_MODULE), path("data/app.so")));
    const auto [code, output] = runHost({"plain", "with blank", "عربي"});
    QCOMPARE(code, 0);
    const QStringList lines = recorded();
    QCOMPARE(lines.value(0), QString("arguments=plain|with blank|عربي"));
    QCOMPARE(lines.value(1),
             QString("components=cloud_firestore,connectivity,firebase_auth,firebase_core,"
                     "web_view,media_libs,video_output,permissions,screen_info,url_launcher,"
                     "system_volume,window_control,shared_preferences"));
    QCOMPARE(lines.value(2), QString("visible-at-entry=0"));
    QCOMPARE(lines.value(3), QString("title=tamrel"));
    QCOMPARE(lines.value(4), QString("size=1280x720"));
    QCOMPARE(lines.value(5), QString("visible-after-frame=1"));
    // The first frame is painted once, on screen, not first offscreen as well.
    QCOMPARE(lines.value(6), QString("first-paint-visible=1"));
  }

  void noArgumentsGiveAnEmptyList() {
    QVERIFY(QFile::copy(QStringLiteral(TAMREL_TEST_MODULE), path("data/app.so")));
    QCOMPARE(runHost({}).first, 0);
    QCOMPARE(recorded().value(0), QString("arguments="));
  }

  void aMissingOrBrokenModuleEndsWithOne_data() {
    QTest::addColumn<QByteArray>("module");  // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a library") << QByteArray("not a shared object");
  }
  void aMissingOrBrokenModuleEndsWithOne() {
    QFETCH(QByteArray, module);
    if (!module.isEmpty()) {
      QFile file(path("data/app.so"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(module);
    }
    QCOMPARE(runHost({}).first, 1);
    QVERIFY(recorded().isEmpty());
  }

  void theApplicationStartsInTenSteps() {
    installRealApplication();
    QProcess host;
    host.setProcessEnvironment(environment());
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(path("tamrel"), {});
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += host.readAll(), output.contains("start-up 7/10")), 30000);
    host.kill();
    host.waitForFinished();
    // The root view (the splash screen) first; the store with the session, the media library
    // and the fingerprint once its first picture is on screen.
    qsizetype at = 0;
    for (const QString& step : {"1/10", "5/10", "6/10", "8/10", "10/10", "on screen", "2/10",
                                "3/10", "9/10", "4/10", "7/10"}) {
      const qsizetype next = output.indexOf(QStringLiteral("start-up ") + step, at);
      QVERIFY2(next >= at, qPrintable(step + " out of order in:\n" + output));
      at = next;
    }
    QVERIFY(output.indexOf("ID============== ") > output.indexOf("start-up 4/10"));
  }

  void aMissingMediaLibraryEndsStartUp() {
    installRealApplication();
    QProcessEnvironment env = environment();
    env.insert("TAMREL_MPV_LIBRARY", "libmpv-that-is-not-there.so");
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(path("tamrel"), {});
    QVERIFY(host.waitForFinished(30000));
    const QString output = host.readAll();
    QCOMPARE(host.exitCode(), 1);
    QVERIFY2(output.contains("a required media library is missing"), qPrintable(output));
    QVERIFY(output.contains("start-up 10/10"));
    QVERIFY(!output.contains("start-up 4/10"));
    QVERIFY(!output.contains("start-up 7/10"));
  }

 private:
  QString path(const QString& name) const { return folder_->filePath(name); }

  QStringList recorded() const {
    QFile file(path("record.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAMREL_TEST_RECORD", path("record.txt"));
    env.insert("TAMREL_STORE_PATH", path("preferences.ini"));
    env.insert("TAMREL_WMIC_COMMAND", path("no-wmic"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.remove("TAMREL_ASSETS_ROOT");
    return env;
  }

  std::pair<int, QString> runHost(const QStringList& arguments) {
    QProcess host;
    host.setProcessEnvironment(environment());
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(path("tamrel"), arguments);
    if (!host.waitForFinished(30000)) {
      host.kill();
      return {-1, host.readAll()};
    }
    return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1, host.readAll()};
  }

  void installRealApplication() {
    const QString build = QStringLiteral(TAMREL_BUILD_DIR);
    QVERIFY(QFile::copy(build + "/data/app.so", path("data/app.so")));
    // Start-up's media library check runs beside the program.
    QVERIFY(QFile::copy(build + "/tamrel_media_check", path("tamrel_media_check")));
    QFile::setPermissions(path("tamrel_media_check"),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QProcess copy;
    copy.start("cp", {"-r", build + "/data/bundle", path("data/bundle")});
    QVERIFY(copy.waitForFinished());
  }

  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(HostTest)
#include "host_test.moc"
