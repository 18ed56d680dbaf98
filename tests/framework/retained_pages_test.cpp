// A page lives as long as its route: resizes, theme and palette changes re-apply lengths to the
// same widgets, under a real X display so that a GL view (what a video player shows in) takes
// part.

#include "test_support.h"

#include <framework/app_root.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace framework;

// Opens one route in an AppRoot window and checks that its widgets survive everything done to the
// window. The page builder connects state to widgets through bindings: typed text sets an
// observable message, which drives the error label, while the scaler and theme changes drive the
// box and a counter. The test keeps pointers to the first widgets and, after each resize and after
// the two change events, compares them with what the router and the window hold now.
class RetainedPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { testing::resetApplicationState(); }

  // A page lives as long as its route: eleven resize steps, a theme change and a palette change
  // re-apply lengths to the same widgets; what the student typed, the message under the field
  // and a long-lived GL view stay as they are.
  void resizesAndThemeChangesKeepThePage() {
    Observable<QString> message;
    int themeRuns = 0;
    // The builder captures message and themeRuns by reference, so both must outlive the page and
    // its bindings.
    Router::instance().setPages({{"/", [&]() -> QWidget* {
                                    auto* page = new QWidget;
                                    auto* column = new QVBoxLayout(page);
                                    auto* field = new QLineEdit;
                                    field->setObjectName("field");
                                    auto* error = new QLabel;
                                    error->setObjectName("error");
                                    // Reading message() inside the binding ties the label to it:
                                    // each change runs the lambda again, and an empty message
                                    // hides the label.
                                    bind(error, [&message, error] {
                                      error->setText(message());
                                      error->setVisible(!message().isEmpty());
                                    });
                                    QObject::connect(field, &QLineEdit::textEdited, [&message](
                                                                                        const QString& text) {
                                      // Fewer than nine characters set the message, so the "79"
                                      // typed below gives "too short"; nine or more clear it.
                                      message.set(text.size() < 9 ? "too short" : QString());
                                    });
                                    auto* box = new QLabel("box");
                                    box->setObjectName("box");
                                    // The lengths are computed inside the binding, so a resize
                                    // runs it again on the same label instead of needing a new
                                    // page.
                                    bind(box, [box] {
                                      box->setFixedSize(qRound(ScreenScaler::scaledWidth(100)),
                                                        qRound(ScreenScaler::scaledHeight(100)));
                                      QFont font = box->font();
                                      font.setPixelSize(qRound(ScreenScaler::scaledFont(16)));
                                      box->setFont(font);
                                    });
                                    // The value is read only to subscribe to theme changes and is
                                    // then dropped. The counter also includes the first run, made
                                    // when the page is built.
                                    bind(box, [&themeRuns] {
                                      (void)AppRoot::themeChanges().value();
                                      ++themeRuns;
                                    });
                                    auto* gl = new QOpenGLWidget;
                                    gl->setObjectName("gl");
                                    gl->setFixedSize(80, 60);
                                    for (QWidget* w : std::initializer_list<QWidget*>{field, error, box, gl})
                                      column->addWidget(w);
                                    return page;
                                  },
                                  {}}});
    AppRoot root(AppConfig{"t", {}});
    root.resize(1280, 720);
    root.show();
    QApplication::setActiveWindow(&root);
    Router::instance().open("/");
    // QPointer turns null if its widget is deleted, so a rebuilt page cannot pass for the old one
    // even if an address were reused.
    const QPointer<QWidget> page = Router::instance().currentPage();
    const QPointer<QLineEdit> field = root.findChild<QLineEdit*>("field");
    const QPointer<QOpenGLWidget> gl = root.findChild<QOpenGLWidget*>("gl");
    auto* error = root.findChild<QLabel*>("error");
    field->setFocus();
    QTest::keyClicks(field, "79");
    QCOMPARE(error->text(), QString("too short"));

    for (int step = 1; step <= 11; ++step) {
      // From 1250 x 705 at step 1 down to 950 x 555 at step 11.
      const QSize size(1280 - step * 30, 720 - step * 15);
      root.resize(size);
      QCoreApplication::processEvents();
      // processEvents() does not deliver deferred deletes by itself; without this line a replaced
      // widget could still look alive in the checks below.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(Router::instance().currentPage(), page.data());
      QVERIFY(gl);
      QCOMPARE(root.findChild<QOpenGLWidget*>("gl"), gl.data());
      QCOMPARE(root.findChild<QLineEdit*>("field"), field.data());
      QCOMPARE(field->text(), QString("79"));
      // Visibility is asked relative to the page, so the state of the window around it does not
      // matter.
      QVERIFY(error->isVisibleTo(page));
      // The four scaler rules, applied to the same widget at every size.
      auto* box = root.findChild<QLabel*>("box");
      // Width scales against 1280: at the last step 100 * 950 / 1280 is 74.2, so 74.
      QCOMPARE(box->width(), qRound(100.0 * size.width() / 1280));
      // Height scales against 720 but is never taken as less than 700: 705 gives 98, and every
      // step from the second (690) on gives 97.
      QCOMPARE(box->height(), qRound(100.0 * std::max(size.height(), 700) / 720));
      // The font follows the width, not the height: at 950 wide, 16 * 950 / 1280 is 11.9, so 12
      // pixels.
      QCOMPARE(box->font().pixelSize(), qRound(16.0 * size.width() / 1280));
    }

    // Taken here because the binding has already run at least once; only the difference counts.
    const int before = themeRuns;
    QEvent theme(QEvent::ThemeChange);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QApplication::sendEvent(&root, &theme);
    QEvent palette(QEvent::ApplicationPaletteChange);
    QApplication::sendEvent(&root, &palette);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One run for each of the two events: the palette change counts as a theme change too.
    QCOMPARE(themeRuns, before + 2);
    QCOMPARE(Router::instance().currentPage(), page.data());
    QVERIFY(gl);
    QCOMPARE(field->text(), QString("79"));
    QCOMPARE(error->text(), QString("too short"));
    // The registered builder refers to locals of this function, so the router is reset while they
    // still exist.
    Router::instance().reset();
  }

};

QTEST_MAIN(RetainedPagesTest)
#include "retained_pages_test.moc"
