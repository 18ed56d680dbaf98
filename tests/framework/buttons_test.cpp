// The button family (clicks, keys, focus, the focus ring, disabled buttons, accessible names,
// scaling), icons drawn from SVG files (tint, mirroring, the disabled picture, a missing file),
// and named styles applied to labels and boxes.

#include "test_support.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/screen_scaler.h>
#include <framework/style.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace framework;

namespace {

// An arrow head in the left half of a 24 x 24 drawing: asymmetric, so mirroring shows.
const char* kLeftHalf =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="0" y="0" width="12" )"
    R"(height="24" fill="black"/></svg>)";

using Maker = std::function<AbstractButton*(QWidget*)>;

// The fixed 200 x 48 is what the "design" row of sizesFollowTheScale_data expects; change both
// together.
TextButtonStyle textStyle() {
  TextButtonStyle style;
  style.width = 200;
  style.height = 48;
  style.box.fill = Qt::darkCyan;
  style.box.radius = 10;
  style.text.color = Qt::white;
  return style;
}

// Renders the widget off screen, so it also works for widgets that were never shown.
QImage grab(QWidget* widget) { return widget->grab().toImage(); }

}  // namespace

// Each private slot is a test that QtTest calls by itself; a slot ending in _data supplies the
// rows for the test of the same name. Tests share the process-wide screen scale and the icon
// folder, which init() sets up again before each test and each row.
class ButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Several tests leave the scale at another size, so each one must start from the design size,
    // where one design unit is one pixel.
    ScreenScaler::setSize(QSizeF(1280, 720));
    QVERIFY(icons_.isValid());
    QFile file(icons_.filePath("left.svg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when `file` goes out of scope, before the test body reads it.
    file.write(kLeftHalf);
  }

  void eachButtonClicksOnceByMouseSpaceAndEnterAndNotWhenDisabled_data() {
    // Rows hold factories and not finished buttons, because the parent window exists only once the
    // test body runs.
    QTest::addColumn<Maker>("make");
    QTest::newRow("text") << Maker([](QWidget* p) { return new TextButton("go", textStyle(), p); });
    QTest::newRow("icon") << Maker([](QWidget* p) { return new IconButton(QIcon(), {}, p); });
    QTest::newRow("circle") << Maker([](QWidget* p) { return new CircleButton(QIcon(), {}, p); });
    QTest::newRow("card") << Maker([](QWidget* p) {
      auto* card = new CardButton({}, p);
      // Installing the layout on the card makes the label a child of it, which is how the test
      // finds the label to click on.
      auto* layout = new QHBoxLayout(card);
      layout->addWidget(new QLabel("a tile"));
      return card;
    });
  }

  void eachButtonClicksOnceByMouseSpaceAndEnterAndNotWhenDisabled() {
    QFETCH(Maker, make);
    QWidget window;
    // Created before the button on purpose: Tab follows the order of creation, so one Tab in the
    // field leads to the button.
    auto* field = new QLineEdit(&window);
    auto* button = make(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    // A click anywhere on it, also on a label inside a card; it leaves the focus where it was.
    field->setFocus();
    // The event goes to the label itself, so the count shows whether a press on a card's content
    // reaches the card.
    if (auto* label = button->findChild<QLabel*>()) {
      QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    } else {
      testing::click(button);
    }
    QCOMPARE(clicks.count(), 1);
    // The field had the focus before the click; a button that took focus from the mouse would fail
    // here.
    QVERIFY(field->hasFocus());

    // Tab reaches it; Space and Enter click it; the ring shows while it has the keyboard focus.
    QVERIFY(!button->showsFocusRing());
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(button->hasFocus());
    QVERIFY(button->showsFocusRing());
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    // One mouse click and three keys make 4.
    QCOMPARE(clicks.count(), 4);

    // Disabled, it ignores clicks and keys, is left out of the Tab order and looks dimmed.
    const QImage enabledLook = grab(button);
    button->setEnabled(false);
    testing::click(button);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    // Still 4: neither the click nor the two keys were counted.
    QCOMPARE(clicks.count(), 4);
    field->setFocus();
    // The field is the only other widget that takes the focus, so with the button left out Tab has
    // nowhere else to go.
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(!button->hasFocus());
    QVERIFY(grab(button) != enabledLook);
  }

  // Busy, a button ignores the mouse and its keys, keeps its focus, shows the busy cursor and a
  // ring in place of its text that turns only while it is seen; a press begun before ends in no
  // click; no longer busy, it is as before.
  void aBusyButtonIgnoresPressesAndTurnsItsRingOnlyWhileSeen() {
    QWidget window;
    auto* button = new TextButton("go", textStyle(), &window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // Taken before the focus and the busy state change the picture.
    const QImage idleLook = grab(button);
    button->setFocus(Qt::TabFocusReason);

    // The press begins while the button is idle and the release comes when it is busy. A click is
    // emitted on release, so this pair checks that setBusy() drops a press already under way.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    button->setBusy(true);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    testing::click(button);
    QTest::mouseDClick(button, Qt::LeftButton, {}, button->rect().center());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
      QTest::keyClick(button, key);
    }
    QCOMPARE(clicks.count(), 0);
    QVERIFY(button->hasFocus());
    QCOMPARE(button->cursor().shape(), Qt::BusyCursor);
    // The window is visible at this point, which the ring needs in order to turn.
    QVERIFY(button->busyRingTurns());
    const QImage busyLook = grab(button);
    QVERIFY(busyLook != idleLook);
    // The ring turns: a later picture differs.
    QTRY_VERIFY(grab(button) != busyLook);

    window.hide();
    // The button is still busy; hiding the window alone must stop the ring.
    QVERIFY(!button->busyRingTurns());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing the window again restarts the ring with no second call to setBusy().
    QVERIFY(button->busyRingTurns());

    button->setBusy(false);
    QVERIFY(!button->busyRingTurns());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    testing::click(button);
    // The count was 0 through the whole busy phase, so this is the first click to get through.
    QCOMPARE(clicks.count(), 1);
  }

  void focusGivenByTheProgramOrAMouseShowsNoRing() {
    TextButton button("go", textStyle());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    button.setFocus(Qt::MouseFocusReason);
    // The test waits only until the window is exposed, and an exposed window may not be active.
    // Without activation the button cannot have the focus, so that case is let through; the ring
    // must be absent either way.
    QVERIFY(button.hasFocus() || !button.isActiveWindow());
    QVERIFY(!button.showsFocusRing());
  }

  void accessibleNameIsTheTextOrTheNameGiven() {
    TextButton text("تسجيل الدخول", textStyle());
    // Qt's accessibility cache owns the interface, so it is not deleted here.
    QAccessibleInterface* textAccess = QAccessible::queryAccessibleInterface(&text);
    QCOMPARE(textAccess->text(QAccessible::Name), QString("تسجيل الدخول"));
    QCOMPARE(textAccess->role(), QAccessible::Button);
    IconButton icon(QIcon(), {});
    // This button has only an icon and no text to take a name from, so the name has to be given.
    icon.setAccessibleName("إظهار كلمة المرور");
    QCOMPARE(QAccessible::queryAccessibleInterface(&icon)->text(QAccessible::Name),
             QString("إظهار كلمة المرور"));
  }

  void doubleClickIsTwoClicksUnlessIgnored() {
    // A new button and spy for each pass, so that counts start at 0 and no click time carries
    // over.
    for (bool ignored : {false, true}) {
      TextButton button("go", textStyle());
      button.setDoubleClickIgnored(ignored);
      QSignalSpy clicks(&button, &QAbstractButton::clicked);
      QTest::mouseClick(&button, Qt::LeftButton);
      QTest::mouseDClick(&button, Qt::LeftButton);
      // Ends the press that the double-click event began. The plain click gives 1; this release
      // brings the count to 2, or leaves it at 1 when double clicks are ignored.
      QTest::mouseRelease(&button, Qt::LeftButton);
      QCOMPARE(clicks.count(), ignored ? 1 : 2);
    }
  }

  void sizesFollowTheScale_data() {
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<QSize>("text");
    QTest::addColumn<QSize>("icon");
    QTest::newRow("design") << QSizeF(1280, 720) << QSize(200, 48) << QSize(40, 40);
    QTest::newRow("double") << QSizeF(2560, 1440) << QSize(400, 96) << QSize(80, 80);
    // The full width with a lower height: the text button keeps its width of 200 and loses one
    // pixel of height, while the square icon button goes from 40 to 39 on both sides.
    QTest::newRow("short") << QSizeF(1280, 600) << QSize(200, 47) << QSize(39, 39);
  }

  void sizesFollowTheScale() {
    QFETCH(QSizeF, view);
    QFETCH(QSize, text);
    QFETCH(QSize, icon);
    TextButton textButton("go", textStyle());
    IconButton iconButton(QIcon(), {});
    // Set after the buttons were made at the design size, so they have to resize themselves when
    // the scale changes.
    ScreenScaler::setSize(view);
    QCOMPARE(textButton.size(), text);
    QCOMPARE(iconButton.size(), icon);
    // The font follows the width alone: 14 in the "design" and "short" rows, 28 in the "double"
    // row.
    QCOMPARE(textButton.font().pixelSize(), qRound(14 * view.width() / 1280));
  }

  void textButtonWithoutASizeFitsItsText() {
    // Width and height are left unset, so the size hint has to come from the text.
    TextButtonStyle link;
    link.text.size = 16;
    link.underline = true;
    TextButton button("short", link);
    const QSize shortHint = button.sizeHint();
    button.setText("a much longer link text");
    QVERIFY(button.sizeHint().width() > shortHint.width());
    QVERIFY(button.font().underline());
  }

  void iconIsTintedAndMirroredRightToLeft() {
    // The two icons share one file and differ only in the direction argument, so a difference in a
    // right-to-left drawing comes from that argument.
    const QIcon icon = svgIcon(icons_.filePath("left.svg"), Qt::red, IconDirection::Mirrored);
    const QIcon fixed = svgIcon(icons_.filePath("left.svg"), Qt::red);
    auto draw = [](const QIcon& i, Qt::LayoutDirection direction, QIcon::Mode mode) {
      QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
      // Starts with alpha 0 everywhere, so a pixel the icon leaves alone can be told from a
      // painted one.
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setLayoutDirection(direction);
      i.paint(&painter, image.rect(), Qt::AlignCenter, mode);
      // The painter must be finished before the image is returned, as it still refers to it.
      painter.end();
      return image;
    };
    struct Case {
      const QIcon* icon;
      Qt::LayoutDirection direction;
      bool drawnLeft;
    };
    // The mirrored icon flips only when read right to left; the fixed one stays on the left even
    // then.
    for (const Case& c : {Case{&icon, Qt::LeftToRight, true}, Case{&icon, Qt::RightToLeft, false},
                          Case{&fixed, Qt::RightToLeft, true}}) {
      const QImage image = draw(*c.icon, c.direction, QIcon::Normal);
      // The drawing fills columns 0 to 11 of 24. Column 4 lies well inside it and mirrors to 23 -
      // 4 = 19, so both points keep clear of the blurred edge in the middle.
      const QPoint drawn = c.drawnLeft ? QPoint(4, 12) : QPoint(19, 12);
      const QPoint empty = c.drawnLeft ? QPoint(19, 12) : QPoint(4, 12);
      QCOMPARE(image.pixelColor(drawn), QColor(Qt::red));
      QCOMPARE(image.pixelColor(empty).alpha(), 0);
    }
    const QImage disabled = draw(fixed, Qt::LeftToRight, QIcon::Disabled);
    // A disabled icon is drawn at about half of 255; the margin of 1 allows for rounding.
    QVERIFY(qAbs(disabled.pixelColor(4, 12).alpha() - 128) <= 1);
  }

  // A painter nobody gave a direction (a pixmap's, a widget's) mirrors as the widget it paints
  // on reads, or else as the application reads.
  void iconFollowsTheWidgetOrApplicationDirection_data() {
    QTest::addColumn<Qt::LayoutDirection>("application");
    QTest::addColumn<bool>("onWidget");
    QTest::addColumn<Qt::LayoutDirection>("widget");
    QTest::addColumn<bool>("drawnLeft");
    // In the two pixmap rows no widget is involved, so the widget column is not read.
    QTest::newRow("pixmap, application RTL") << Qt::RightToLeft << false << Qt::LeftToRight << false;
    QTest::newRow("pixmap, application LTR") << Qt::LeftToRight << false << Qt::LeftToRight << true;
    // In the two widget rows the application reads the other way, so the result shows that the
    // widget's direction wins.
    QTest::newRow("RTL widget, LTR application")
        << Qt::LeftToRight << true << Qt::RightToLeft << false;
    QTest::newRow("LTR widget, RTL application")
        << Qt::RightToLeft << true << Qt::LeftToRight << true;
  }
  void iconFollowsTheWidgetOrApplicationDirection() {
    QFETCH(Qt::LayoutDirection, application);
    QFETCH(bool, onWidget);
    QFETCH(Qt::LayoutDirection, widget);
    QFETCH(bool, drawnLeft);
    // The direction belongs to the whole application, so it is kept here and put back for the
    // tests that follow.
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(application);
    const QIcon icon = svgIcon(icons_.filePath("left.svg"), Qt::red, IconDirection::Mirrored);
    QImage image;
    if (onWidget) {
      // Drawn at 24, the size of the SVG's own view box, so the pixel positions below match the
      // drawing.
      IconWidget view(icon, 24);
      view.setLayoutDirection(widget);
      image = grab(&view);
    } else {
      QPixmap pixmap(24, 24);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      icon.paint(&painter, pixmap.rect());
      painter.end();
      image = pixmap.toImage();
    }
    // Put back before the first check, because a failing QCOMPARE returns from the function at
    // once.
    QGuiApplication::setLayoutDirection(before);
    // The fixed positions below hold only for a picture of exactly this size.
    QCOMPARE(image.size(), QSize(24, 24));
    const QPoint drawn = drawnLeft ? QPoint(4, 12) : QPoint(19, 12);
    const QPoint empty = drawnLeft ? QPoint(19, 12) : QPoint(4, 12);
    QCOMPARE(image.pixelColor(drawn), QColor(Qt::red));
    QCOMPARE(image.pixelColor(empty).alpha(), 0);
  }

  void iconOfAMissingFileDrawsNothing() {
    const QIcon icon = svgIcon(icons_.filePath("missing.svg"), Qt::red);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    // Column 12 and row 12 are the middle; the icon must be paintable without its file and leave
    // the transparent fill as it was.
    QCOMPARE(image.pixelColor(12, 12).alpha(), 0);
  }

  void iconWidgetFollowsTheScale() {
    IconWidget widget(QIcon(), 24);
    QCOMPARE(widget.size(), QSize(24, 24));
    // The widget already exists, so it has to double from 24 to 48 by itself.
    ScreenScaler::setSize(QSizeF(2560, 1440));
    QCOMPARE(widget.size(), QSize(48, 48));
  }

  void labelStyleGivesColourAndFollowsTheScaleAndAStyleAgainReplacesIt() {
    QLabel label("نص");
    LabelStyle title{20, QFont::Bold, Qt::white, Shadow{QColor(0, 0, 0, 138), QPointF(5, 5), 3}};
    applyStyle(&label, title);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(label.font().pixelSize(), 20);
    QCOMPARE(label.font().weight(), QFont::Bold);
    QVERIFY(label.graphicsEffect());
    // Twice the design size: the label styled earlier must go from 20 to 40 with no new
    // applyStyle().
    ScreenScaler::setSize(QSizeF(2560, 1440));
    QCOMPARE(label.font().pixelSize(), 40);
    LabelStyle plain = title.withSize(10).withColor(Qt::black).withWeight(QFont::Normal);
    // The with... calls carry over what they do not change, so the title's shadow has to be
    // removed by hand.
    plain.shadow.reset();
    // Applied while the scale is still doubled, over a label that already follows the first style.
    applyStyle(&label, plain);
    QVERIFY(!label.graphicsEffect());
    ScreenScaler::setSize(QSizeF(1280, 720));
    // The return to the design size would give 20 if the first style still followed the scale; 10
    // shows that the second one replaced it.
    QCOMPARE(label.font().pixelSize(), 10);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::black));
  }

  void cardPaintsItsBoxAndScalesItsRadius() {
    BoxStyle style;
    style.fill = Qt::blue;
    style.radius = 12;
    style.shadows = {Shadow{QColor(0, 0, 0, 40), QPointF(0, 4), 10}};
    // The scale must be set before scaled() is called: radius 12 then becomes 24 and the shadow
    // offset 4 becomes 8.
    ScreenScaler::setSize(QSizeF(2560, 1440));
    QCOMPARE(style.scaled().radius, 24.0);
    QCOMPARE(style.scaled().shadows.first().offset, QPointF(0, 8));
    Card card(style);
    card.resize(100, 60);
    const QImage image = grab(&card);
    // The middle of the 100 x 60 card, far from the rounded corners.
    QCOMPARE(image.pixelColor(50, 30), QColor(Qt::blue));
    // The corner lies outside the rounded box.
    QVERIFY(image.pixelColor(0, 0) != QColor(Qt::blue));
  }

 private:
  // Lives as long as the test object, so the folder serves all tests and is removed at the end.
  // Only left.svg is written to it; the missing-file test relies on that.
  QTemporaryDir icons_;
};

// The class is declared in a .cpp file, so its moc code has to be included after it, as done
// below.
QTEST_MAIN(ButtonsTest)
#include "buttons_test.moc"
