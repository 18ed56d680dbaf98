// The shared styles and form views, and the telephone rule of sign-in and sign-up.

#include "test_support.h"

#include "core/utils/appstyles.h"
#include "core/widgets/background_view.h"
#include "core/widgets/main_text_field.h"
#include "core/widgets/text_widgets.h"
#include "features/auth/presentation/controllers/sign_in_controller.h"
#include "features/auth/presentation/controllers/sign_up_controller.h"

#include <framework/screen_scaler.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// Checks the shared look and input behaviour by asking the real widgets and style functions,
// without a server or a running application around them. Some slots compare plain values, others
// let a widget paint itself or press a key in it. The screen size and the background picture are
// static state behind these calls, so a slot that changes the size sets it back.
class SharedViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void styles() {
    // Pins the default argument: leaving the radius out must equal passing 12.
    QCOMPARE(AppStyles::whiteCard(), AppStyles::whiteCard(12));
    QCOMPARE(AppStyles::title().size, 22.0);
    QCOMPARE(AppStyles::title().weight, QFont::Black);
    // The opacity is a fraction that becomes an 8-bit alpha: 255 * 0.24 = 61.2, rounded to 61.
    QCOMPARE(AppStyles::glassCircle(0.24).fill.alpha(), qRound(255 * 0.24));
    QCOMPARE(AppTextTheme::textStyle30.color, QColor::fromRgba(0xFF08353C));
    QVERIFY(AppTextTheme::textStyle36.shadow.has_value());
    QVERIFY(!AppTextTheme::textStyle20.shadow.has_value());
  }

  void widthAndHeightFollowTheView() {
    framework::ScreenScaler::setSize(QSizeF(1280, 720));
    QCOMPARE(width(), 1280.0);
    framework::ScreenScaler::setSize(QSizeF(1024, 640));
    // The second size shows that width() reads the scaler again when called and does not keep its
    // first answer.
    QCOMPARE(width(), 1024.0);
    QCOMPARE(height(), 640.0);
    // The scaler's size is static and would otherwise stay at 1024 x 640 for the slots that
    // follow.
    framework::ScreenScaler::setSize(QSizeF(1280, 720));
  }

  void headingsShowOneLineByDefault() {
    Headline5 heading("a text long enough to need more than one line in a narrow view");
    TextWidget text({"another long text for a narrow view", AppTextTheme::headline5});
    // The casts give both pointers one type, without which the braced list could not be looped
    // over.
    for (QLabel* label : {static_cast<QLabel*>(&heading), static_cast<QLabel*>(&text)}) {
      label->setFixedWidth(80);
      QVERIFY(!label->wordWrap());
      // At 80 pixels either text would need several lines if it wrapped, so a hint of one font
      // height shows that it does not.
      QCOMPARE(label->sizeHint().height(), QFontMetrics(label->font()).height());
    }
  }

  // Pages of one size draw one background picture: a page opened over another scales nothing
  // again. Another size makes a new picture, which pages already shown do not need.
  void backgroundPagesOfOneSizeShareOnePicture() {
    BackgroundView first;
    BackgroundView second;
    first.resize(640, 360);
    second.resize(640, 360);
    // grab() paints the widget without showing it, which is enough to have the picture made.
    const QImage firstShown = first.grab().toImage();
    const qreal ratio = first.devicePixelRatioF();
    // Copies of a pixmap share its cache key, while a newly scaled one gets another. An equal key
    // after the second page has painted therefore means that nothing was scaled again.
    const qint64 made = BackgroundView::scaledBackground(QSize(640, 360), ratio).cacheKey();
    QCOMPARE(second.grab().toImage(), firstShown);
    QCOMPARE(BackgroundView::scaledBackground(QSize(640, 360), ratio).cacheKey(), made);

    const QPixmap smaller = BackgroundView::scaledBackground(QSize(320, 180), ratio);
    // The picture is measured in device pixels: at a ratio of 2, a 320 x 180 page needs 640 x 360.
    QCOMPARE(smaller.size(), QSize(320, 180) * ratio);
    QVERIFY(smaller.cacheKey() != made);
    QCOMPARE(first.grab().toImage(), firstShown);
    // The image covers the picture: not the plain colour under it.
    QVERIFY(firstShown.pixelColor(320, 180) != QColor::fromRgba(0xFF08353C));
  }

  void doneRemovesTheFocusOtherActionsKeepIt_data() {
    QTest::addColumn<bool>("done");
    QTest::newRow("done") << true;
    QTest::newRow("next") << false;
  }
  void doneRemovesTheFocusOtherActionsKeepIt() {
    QFETCH(bool, done);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    MainTextField::Options options;
    options.textInputAction = done ? TextInputAction::Done : TextInputAction::Next;
    auto* field = new MainTextField(options);
    layout->addWidget(field);
    window.show();
    QApplication::setActiveWindow(&window);
    // Only a widget in the active window can have the keyboard focus, so the focus checks below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->lineEdit()->setFocus();
    QTRY_VERIFY(field->lineEdit()->hasFocus());
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(field->lineEdit()->hasFocus(), !done);
  }

  void telephoneRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("international");
    const QString nine = "رقم الهاتف يجب أن يتكوّن من 9 أرقام";
    // Normalising does not validate: an empty entry still gives the bare calling code, and the
    // validator alone reports the error.
    QTest::newRow("empty") << "" << "أدخل رقم الهاتف" << "+962";
    QTest::newRow("local with zero") << "0791234567" << "" << "+962791234567";
    QTest::newRow("local without zero") << "791234567" << "" << "+962791234567";
    // The two functions differ here. The validator counts 14 digits and refuses, while the
    // normaliser drops 00962 and arrives at the same number as the rows above.
    QTest::newRow("with the calling code") << "00962791234567" << nine << "+962791234567";
    QTest::newRow("eight digits") << "79123456" << nine << "+96279123456";
    // Nine digits, so the length passes and the rule about the first digit gives its own message.
    QTest::newRow("starts with 8") << "891234567" << "رقم الموبايل غير صحيح" << "+962891234567";
    QTest::newRow("blanks and signs") << "079-123 4567" << "" << "+962791234567";
  }
  void telephoneRule() {
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, international);
    const auto result = SignInController::phoneValidator(typed);
    // The validator returns no value for a valid number; value_or() turns that into the empty text
    // used in the rows.
    QCOMPARE(result.value_or(QString()), error);
    // Sign-in and sign-up have functions of their own, so a change to the rule in one controller
    // must be made in the other too.
    QCOMPARE(SignUpController::phoneValidator(typed), result);
    QCOMPARE(SignInController::toE164(typed, "+962"), international);
    QCOMPARE(SignUpController::normalizeE164(typed, "+962"), international);
    QCOMPARE(SignInController::phoneValidator(std::nullopt), std::optional<QString>("أدخل رقم الهاتف"));
  }
};

QTEST_MAIN(SharedViewsTest)
#include "shared_views_test.moc"
