// The engine embedded by a host that is not Qt: x11_host (plain xcb) runs the real engine with the
// real application module and adopts the view by its native X11 window, as the Windows program
// adopts it by its HWND. This test watches it from its own X11 connection: the view is a child
// of the host's window and fills it; the window appears once, already where and as large as the
// application asked, with the splash screen drawn (a screenshot is written next to the test);
// the application goes on drawing (the sign-in page follows); the view follows the window when
// it is resized; closing the window ends the host with 0.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Geometry&) const = default;
};

char* toString(const Geometry& g) {
  return QTest::toString(QStringLiteral("%1,%2 %3x%4").arg(g.x).arg(g.y).arg(g.width).arg(g.height));
}

// How far a colour is from teal, the background of the splash screen: dark cyan, green and blue
// well above red.
bool isTeal(QRgb colour) {
  return qGreen(colour) > qRed(colour) + 30 && qBlue(colour) > qRed(colour) + 30;
}

}  // namespace

class EmbeddingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == "xcb", "runs under X11 (xvfb-run)");
    connection_ = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection_));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

    QVERIFY(folder_.isValid());
    const QString build = QStringLiteral(TAMREL_BUILD_DIR);
    QVERIFY(QFile::copy(QStringLiteral(TAMREL_X11_HOST), path("x11_host")));
    QFile::setPermissions(path("x11_host"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QVERIFY(QFile::copy(build + "/libtamrel_engine.so", path("libtamrel_engine.so")));
    QVERIFY(QDir().mkpath(path("data")));
    QVERIFY(QFile::copy(build + "/data/app.so", path("data/app.so")));
    QProcess copy;
    copy.start("cp", {"-r", build + "/data/bundle", path("data/bundle")});
    QVERIFY(copy.waitForFinished());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TAMREL_STORE_PATH", path("preferences.ini"));
    env.insert("TAMREL_WMIC_COMMAND", path("no-wmic"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.remove("TAMREL_ASSETS_ROOT");
    host_.setProcessEnvironment(env);
    host_.setProcessChannelMode(QProcess::SeparateChannels);
    host_.setWorkingDirectory(QDir::tempPath());  // paths resolve against the program's folder
    host_.start(path("x11_host"), {});
    QVERIFY(host_.waitForStarted());

    // What the screen shows while the program starts: where the splash screen's background lies
    // once the window is centred, and where only a window left at its first place (10, 10)
    // would show. Watched until the background has been there for a moment.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint background(screen.width() / 2, (screen.height() - 720) / 2 + 180);
    const QPoint firstPlaceOnly(100, 50);
    QElapsedTimer watching;
    watching.start();
    QElapsedTimer steady;
    while (watching.elapsed() < 60000 && (!steady.isValid() || steady.elapsed() < 300)) {
      note(backgroundColours_, pixel(background));
      note(firstPlaceColours_, pixel(firstPlaceOnly));
      if (isTeal(backgroundColours_.last()) && !steady.isValid()) steady.start();
      QTest::qWait(1);
    }

    QTRY_VERIFY_WITH_TIMEOUT(readHost(), 30000);
    QVERIFY(hostWindow_ && viewWindow_);
  }

  void cleanupTestCase() {
    if (host_.state() != QProcess::NotRunning) {
      host_.kill();
      host_.waitForFinished();
    }
    if (connection_) xcb_disconnect(connection_);
  }

  void theViewIsAChildOfTheHostsWindow() {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, viewWindow_), nullptr),
        &std::free);
    QVERIFY(tree);
    QCOMPARE(tree->parent, hostWindow_);
  }

  void theWindowAppearsOnceWhereTheApplicationAskedWithTheSplash() {
    // Start-up asks for 1280 x 720, centred, before its first frame: the window is mapped at the
    // first frame with the application's content, already there.
    QTRY_VERIFY_WITH_TIMEOUT((readHost(), shown_.width > 0), 30000);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(shown_, (Geometry{(screen.width() - 1280) / 2, (screen.height() - 720) / 2, 1280,
                               720}));
    QCOMPARE(windowTitle(hostWindow_), QString("Tamrel Desktop Viewer"));

    // Once: the empty screen (or the host's own black window), then the splash screen, with no
    // empty frame of the engine in between and nothing ever at the window's first place.
    QVERIFY2(!backgroundColours_.isEmpty() && isTeal(backgroundColours_.last()),
             qPrintable(colours(backgroundColours_)));
    for (qsizetype i = 0; i + 1 < backgroundColours_.size(); ++i)
      QVERIFY2((backgroundColours_[i] & 0xffffff) == 0, qPrintable(colours(backgroundColours_)));
    QVERIFY2(firstPlaceColours_.size() == 1, qPrintable(colours(firstPlaceColours_)));

    const QImage picture = grab(hostWindow_);
    splash_ = picture;
    QVERIFY(picture.save(QStringLiteral(TAMREL_SCREENSHOT)));
    // The splash screen's background above and beside the logo.
    for (const QPoint point : {QPoint(640, 180), QPoint(200, 600), QPoint(1200, 100)})
      QVERIFY2(isTeal(picture.pixel(point)),
               qPrintable(QStringLiteral("%1,%2 is #%3")
                              .arg(point.x())
                              .arg(point.y())
                              .arg(picture.pixel(point) & 0xffffff, 6, 16, QChar('0'))));
  }

  void theApplicationGoesOnDrawingTheSignInPage() {
    // The splash screen routes on after 600 ms: the sign-in form covers the middle of the window.
    const auto changed = [this] {
      const QImage now = grab(hostWindow_);
      int differing = 0;
      for (int x = 320; x < 960; x += 32)
        for (int y = 180; y < 540; y += 30)
          if (now.pixel(x, y) != splash_.pixel(x, y)) ++differing;
      return differing > 40;
    };
    QTRY_VERIFY_WITH_TIMEOUT(changed(), 30000);
  }

  void theViewFillsTheWindowAndFollowsItsSize() {
    QTRY_COMPARE_WITH_TIMEOUT(geometryOf(viewWindow_), (Geometry{0, 0, 1280, 720}), 10000);

    // Resized from outside, as a user or a window manager does.
    const uint32_t size[] = {1000, 640};
    xcb_configure_window(connection_, hostWindow_,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection_);
    QTRY_COMPARE_WITH_TIMEOUT(geometryOf(viewWindow_), (Geometry{0, 0, 1000, 640}), 10000);
    // The engine drew the new size: its content reaches the window's far corner.
    QTRY_VERIFY_WITH_TIMEOUT(isTeal(grab(hostWindow_).pixel(990, 630)), 10000);
  }

  void closingTheWindowEndsTheHostWithZero() {
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = hostWindow_;
    event.type = protocols;
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    xcb_send_event(connection_, 0, hostWindow_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
    QVERIFY(host_.waitForFinished(30000));
    if (host_.exitStatus() != QProcess::NormalExit || host_.exitCode() != 0) {
      for (const QByteArray& line : host_.readAllStandardError().split('\n'))
        qWarning().noquote() << line;
    }
    QCOMPARE(host_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host_.exitCode(), 0);
  }

 private:
  QString path(const QString& name) const { return folder_.filePath(name); }

  // Reads the host's report lines; true once it has named both windows.
  bool readHost() {
    while (host_.canReadLine()) {
      const QList<QByteArray> words = host_.readLine().trimmed().split(' ');
      if (words.value(0) == "host-window") hostWindow_ = words.value(1).toUInt();
      if (words.value(0) == "view-window") viewWindow_ = words.value(1).toUInt();
      if (words.value(0) == "shown" && words.size() == 5)
        shown_ = {words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt()};
    }
    return hostWindow_ && viewWindow_;
  }

  Geometry geometryOf(xcb_window_t window) {
    readHost();
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
        &std::free);
    return reply ? Geometry{reply->x, reply->y, reply->width, reply->height} : Geometry{};
  }

  xcb_atom_t atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_,
                              xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  QString windowTitle(xcb_window_t window) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"),
                                                atom("UTF8_STRING"), 0, 256),
                               nullptr),
        &std::free);
    if (!reply) return QString();
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
  }

  QRgb pixel(QPoint point) {
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                          static_cast<int16_t>(point.x()),
                                          static_cast<int16_t>(point.y()), 1, 1, ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) return 0;
    const uint8_t* data = xcb_get_image_data(image.get());  // B, G, R, unused
    return qRgb(data[2], data[1], data[0]);
  }

  static void note(QList<QRgb>& seen, QRgb colour) {
    if (seen.isEmpty() || seen.last() != colour) seen.append(colour);
  }

  static QString colours(const QList<QRgb>& seen) {
    QStringList names;
    for (QRgb colour : seen) names << QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QChar('0'));
    return names.join(' ');
  }

  QImage grab(xcb_window_t window) {
    readHost();
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
  }

  QTemporaryDir folder_;
  QProcess host_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_window_t hostWindow_ = 0;
  xcb_window_t viewWindow_ = 0;
  Geometry shown_;
  QList<QRgb> backgroundColours_;
  QList<QRgb> firstPlaceColours_;
  QImage splash_;
};

QTEST_MAIN(EmbeddingTest)
#include "embedding_test.moc"
