// The question-bank library's pages: which control opens which page and which does nothing, back
// through every page opened, a double click that opens one page, no controller made, and the
// language and direction of each page.

#include "test_support.h"

#include "config/routes.h"
#include "features/library/presentation/bindings/library_bindings.h"

#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QLabel>
#include <QtTest>

using framework::Registry;
using framework::Router;

// Each test function, and each row of the data-driven ones, starts in a new window with the
// sign-in page open. The tests act through open() and find() and then read the Router singleton,
// so what they compare is the router's route and depth as well as the widgets on the page on top.
class LibraryNavigationTest : public QObject {
  Q_OBJECT

 private slots:
  // The order matters: old state is cleared before the components are registered, the folder
  // exists before they are given it, and the window comes last. Waiting for the sign-in route puts
  // that page at the bottom, which the walk back in backThroughEveryPage() ends on.
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    app_ = std::make_unique<testing::AppWindow>();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  // The window goes before the state is reset, so its widgets are destroyed while what they were
  // built on is still registered.
  void cleanup() {
    app_.reset();
    testing::resetApplicationState();
  }

  // (page, control) -> the route pushed on top, or none (the page stays as it is).
  void controlsOpenTheirPages_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("card");     // the named card or button; empty: the page itself
    QTest::addColumn<QString>("control");  // the named control inside it
    QTest::addColumn<QString>("pushed");   // empty: unchanged
    const QString years = Routes::yearsQuestionsPage, section = Routes::selectSectionPage,
                  previous = Routes::previousYearsPage, subject = Routes::subjectScreen;
    // All three cards hold a control of the same name, so the card's name is what tells the rows
    // apart.
    for (int i = 0; i < 3; ++i)
      QTest::addRow("library card %d", i)
          << QString(Routes::library) << QStringLiteral("libraryCard%1").arg(i) << "libraryCardPill" << years;
    // Only branch 0 leads on; rows 1 to 4 carry an empty route and so expect the page to stay.
    for (int i = 0; i < 5; ++i)
      QTest::addRow("branch %d", i) << years << QString() << QStringLiteral("branchButton%1").arg(i)
                                    << (i == 0 ? section : QString());
    for (int i = 0; i < 2; ++i)
      QTest::addRow("section card %d", i) << section << QStringLiteral("categoryCard%1").arg(i)
                                          << "categoryPill" << (i == 0 ? previous : QString());
    for (int i = 0; i < 3; ++i)
      QTest::addRow("subject card %d", i)
          << previous << QStringLiteral("subjectCard%1").arg(i) << "subjectPill" << subject;
    // Card 0 leads back to a page that may already lie below this one; it is still expected as a
    // new page on top.
    for (int i = 0; i < 2; ++i)
      QTest::addRow("subject's card %d", i) << subject << QStringLiteral("categoryCard%1").arg(i)
                                            << "categoryPill" << (i == 0 ? previous : QString());
  }
  void controlsOpenTheirPages() {
    QFETCH(QString, page);
    QFETCH(QString, card);
    QFETCH(QString, control);
    QFETCH(QString, pushed);
    open(page);
    // Taken after open() has returned, so the page under test is already counted.
    const int depth = Router::instance().depth();
    testing::click(find(card, control));
    if (pushed.isEmpty()) {
      // With no change to wait for, the event loop runs for 50 ms so that a wrongly started push
      // would show in the two checks below.
      QTest::qWait(50);
      QCOMPARE(Router::instance().currentRoute(), page);
      QCOMPARE(Router::instance().depth(), depth);
    } else {
      QTRY_COMPARE(Router::instance().currentRoute(), pushed);
      // The route alone would also match if the page had been replaced; one level more shows that
      // it was pushed.
      QCOMPARE(Router::instance().depth(), depth + 1);
      QVERIFY(Router::instance().arguments().isEmpty());
    }
  }

  // From "/library" to "/SubjectScreen" and on to "/PreviousYearsPage" again, each a new page;
  // the back buttons then return through every one.
  void backThroughEveryPage() {
    open(Routes::library);
    const QStringList walk{Routes::yearsQuestionsPage, Routes::selectSectionPage,
                           Routes::previousYearsPage, Routes::subjectScreen,
                           Routes::previousYearsPage};
    // Press i leads to walk[i]. Each entry is "card/control": "/branchButton0" splits into an
    // empty card and "branchButton0", and find() then searches the whole page.
    const QStringList presses{"libraryCard0/libraryCardPill", "/branchButton0",
                              "categoryCard0/categoryPill", "subjectCard1/subjectPill",
                              "categoryCard0/categoryPill"};
    const int start = Router::instance().depth();
    for (qsizetype i = 0; i < walk.size(); ++i) {
      const QStringList names = presses[i].split(u'/');
      testing::click(find(names[0], names[1]));
      QTRY_COMPARE(Router::instance().currentRoute(), walk[i]);
      // The last step, i = 4, expects start + 5 although its route is already in the stack from
      // step 2, so a return to the older page would fail here.
      QCOMPARE(Router::instance().depth(), start + int(i) + 1);
      // The next press is looked up on the page on top, so this page has to finish opening first.
      QTRY_VERIFY(!Router::instance().isOpening(walk[i]));
    }
    QStringList back = walk;
    back.prepend(Routes::library);
    back.prepend(Routes::signInScreen);
    // The list now holds seven routes and its last is the page showing, so the presses start at
    // index 5, the subject page, and end at index 0, sign-in: six in all. The signed index lets
    // the loop stop below zero.
    for (qsizetype i = back.size() - 2; i >= 0; --i) {
      // Looked up anew each time, because every press brings another page, with its own back
      // button, to the top.
      testing::click(find(QString(), QStringLiteral("libraryBack")));
      QTRY_COMPARE(Router::instance().currentRoute(), back[i]);
    }
  }

  void aDoubleClickPushesOnce() {
    open(Routes::library);
    const int depth = Router::instance().depth();
    // Found once, before the first click, so that both clicks go to the same widget even if the
    // new page is already opening.
    QWidget* pill = find(QStringLiteral("libraryCard1"), QStringLiteral("libraryCardPill"));
    const QPoint middle = pill->rect().center();
    QTest::mouseClick(pill, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(pill, Qt::LeftButton, {}, middle);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::yearsQuestionsPage));
    // Two pushes of one route would leave the same current route, so only the depth can reveal the
    // second; the wait gives it time to arrive.
    QTest::qWait(100);
    QCOMPARE(Router::instance().depth(), depth + 1);
  }

  // The bindings register their controllers; nothing looks them up, so none is made.
  void createsNoController() {
    const QString shots = QStringLiteral(TAMREL_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    for (const char* route : {Routes::library, Routes::yearsQuestionsPage, Routes::selectSectionPage,
                              Routes::previousYearsPage, Routes::subjectScreen}) {
      // open() returns after the first frame, so the grab below has a drawn page. The file name is
      // the route without its slash, in lower case: "/SubjectScreen" gives "subjectscreen.png".
      open(route);
      // What the student sees of each page, in the build folder.
      QVERIFY(app_->window()->grab().save(
          QDir(shots).filePath(QString(route).mid(1).toLower() + QStringLiteral(".png"))));
    }
    // Checked first because a controller that was never registered would also count as not
    // created, and the checks below would then prove nothing.
    QVERIFY(Registry::isRegistered<LibraryController>());
    QVERIFY(Registry::isRegistered<QuestionsSystemControllers>());
    QVERIFY(Registry::isRegistered<DepartmentBinding>());
    QVERIFY(Registry::isRegistered<PreQuestionsControllers>());
    QVERIFY(Registry::isRegistered<SubjectControllers>());
    QVERIFY(!Registry::isCreated<LibraryController>());
    QVERIFY(!Registry::isCreated<QuestionsSystemControllers>());
    QVERIFY(!Registry::isCreated<DepartmentBinding>());
    QVERIFY(!Registry::isCreated<PreQuestionsControllers>());
    QVERIFY(!Registry::isCreated<SubjectControllers>());
  }

  // In English the keyed texts and the direction change on every page but "/SubjectScreen".
  void followsTheLanguage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("arabicTitle");
    QTest::addColumn<QString>("englishTitle");
    QTest::newRow("library") << QString(Routes::library) << "المكتبة" << "Library";
    QTest::newRow("years") << QString(Routes::yearsQuestionsPage) << "أسئلة سنوات\nالنظام الجديد"
                           << "Previous Years Questions – New System";
    QTest::newRow("section") << QString(Routes::selectSectionPage) << "اختر القسم\nالمطلوب"
                             << "Select the required section";
    QTest::newRow("previous years") << QString(Routes::previousYearsPage) << "أسئلة سنوات\nسابقة"
                                    << "Previous Years Questions";
    // Both titles are the same, so for this row the wait for the English title passes at once and
    // shows that the text did not change.
    QTest::newRow("subject") << QString(Routes::subjectScreen) << "اللغة العربية"
                             << "اللغة العربية";
  }
  void followsTheLanguage() {
    QFETCH(QString, page);
    QFETCH(QString, arabicTitle);
    QFETCH(QString, englishTitle);
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    open(page);
    QWidget* shown = Router::instance().currentPage();
    // The same label is read before and after the switch, so the open page must change its text in
    // place.
    auto* title = shown->findChild<QLabel*>(QStringLiteral("libraryTitle"));
    QCOMPARE(title->text(), arabicTitle);
    QCOMPARE(shown->layoutDirection(), Qt::RightToLeft);
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    // The new text may arrive through the event loop, hence the wait; the direction is then
    // compared once, without waiting.
    QTRY_COMPARE(title->text(), englishTitle);
    const bool stays = page == QLatin1String(Routes::subjectScreen);
    QCOMPARE(shown->layoutDirection(), stays ? Qt::RightToLeft : Qt::LeftToRight);
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  }

 private:
  // Returns when the route is on top and no longer opening, so callers can read the depth or click
  // straight away.
  void open(const QString& route) {
    QVERIFY(Router::instance().open(route));
    QTRY_COMPARE(Router::instance().currentRoute(), route);
    // Until its first frame is out a route counts as opening.
    QTRY_VERIFY(!Router::instance().isOpening(route));
  }
  // The named control, inside the named card of the page on top when one is given.
  QWidget* find(const QString& card, const QString& control) const {
    QWidget* page = Router::instance().currentPage();
    // The search goes through all descendants. A missing card leaves no holder and ends in the
    // same message as a missing control.
    QWidget* holder = card.isEmpty() ? page : page->findChild<QWidget*>(card);
    QWidget* found = holder ? holder->findChild<QWidget*>(control) : nullptr;
    // Ends the whole test run instead of failing one test, so callers use the result without a
    // null check.
    if (!found) qFatal("no %s in %s", qPrintable(control), qPrintable(card));
    return found;
  }

  // Declared before the window and so destroyed after it, since members go in reverse order.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::AppWindow> app_;
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LibraryNavigationTest)
#include "library_navigation_test.moc"
