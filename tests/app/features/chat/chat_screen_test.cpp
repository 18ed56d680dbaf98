// The chat page in a window of the design size, against stand-in Firebase components: what it
// shows before and without messages, the conversation standing at the bottom with the newest
// last, each side's bubbles, the time, a long teacher name, sending by button and by Enter, and a
// page that keeps its widgets, rows and typed text through resizes and a change of language.

#include "chat_fakes.h"
#include "log_capture.h"
#include "test_support.h"

#include "config/routes.h"
#include "core/services/local/shared_pref.h"
#include "core/utils/appstyles.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/message_bubble.h"
#include "features/chat/presentation/widgets/message_list.h"

#include <engine/components.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/style.h>
#include <framework/translations.h>
#include <plugins/registrations.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

using namespace chat_testing;
using firestore::DocumentSnapshot;

namespace {

// A conversation of `count` messages, newest first, alternating sides; every fifth one long.
std::vector<DocumentSnapshot> conversation(int count, qint64 firstSecond = 1700000000) {
  std::vector<DocumentSnapshot> documents;
  for (int i = count - 1; i >= 0; --i) {
    const bool student = i % 2 == 0;
    QString text = student ? QStringLiteral("سؤال رقم %1 عن الدرس").arg(i + 1)
                           : QStringLiteral("إجابة المعلّم على السؤال %1").arg(i);
    if (i % 5 == 4) text += QStringLiteral(" مع شرح أطول قليلاً يمتد على أكثر من سطر واحد في الفقاعة حتى نرى كيف يلتف النص");
    documents.push_back(messageDocument(QStringLiteral("m%1").arg(i, 4, 10, QChar('0')),
                                        student ? "12" : "45", text, firstSecond + 60 * i,
                                        student ? "45" : "12"));
  }
  return documents;
}

QColor pixel(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

// Types text as key presses that carry it (QTest's key clicks know only ASCII).
void typeInto(QWidget* field, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &release);
  }
}

}  // namespace

class ChatScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // One window for every test: the splash screen it opens first waits a moment before it routes,
  // and that wait ends before the window goes.
  void initTestCase() { window_ = std::make_unique<testing::AppWindow>(); }

  void cleanupTestCase() {
    QTest::qWait(700);
    window_.reset();
  }

  void init() {
    log_ = std::make_shared<QStringList>();
    firestore_ = std::make_shared<FakeFirestore>(log_);
    bed_.setUp(firestore_, std::make_shared<FakeAuth>(log_));
    window_->window()->resize(1280, 720);
    framework::Router::instance().clearAndOpen(Routes::privacyPolicyScreen);
  }

  void cleanup() {
    bed_.tearDown();
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  }

  // Before the first snapshot, after a start that stopped, and with no messages: the same text.
  void noMessagesYet() {
    open({{"userId", 12}, {"courseId", 5}, {"teacherName", "أ. سامر"}});
    auto* empty = window_->find<QLabel>("noMessages");
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), QString("لا توجد رسائل بعد."));
    QTRY_VERIFY(firestore_->isListening());
    firestore_->deliver({});
    QVERIFY(empty->isVisible());
    firestore_->deliver(conversation(1));
    QVERIFY(!empty->isVisible());

    framework::Router::instance().back();
    QTRY_VERIFY(!framework::Router::instance().isOpening(Routes::chatWithTeacher));
    open({{"userId", 12}});
    empty = window_->find<QLabel>("noMessages");
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(window_->find<ElidedLabel>("chatTitle")->fullText(), QString());
  }

  // 30 messages open with the newest at the bottom; a new one, sent or received, is one more row
  // there.
  void theNewestStandsAtTheBottom() {
    openChat();
    firestore_->deliver(conversation(30));
    auto* list = window_->find<ChatListView>("messageList");
    QVERIFY(list);
    QTest::qWait(50);
    QVERIFY(list->isAtEnd());
    QCOMPARE(list->freeSpaceAbove(), 0);
    const QModelIndex bottom = list->indexAt(QPoint(10, list->viewport()->height() - 12));
    QCOMPARE(bottom.row(), 29);
    auto* c = framework::Registry::find<ChatController>();
    QCOMPARE(bottom.data().toString(), c->messages.peek().front().message);
    QCOMPARE(list->messagesModel()->rowAt(0).message, c->messages.peek().back().message);

    QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    auto next = conversation(31);
    firestore_->deliver(next);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 30);
    QCOMPARE(inserted[0][2].toInt(), 30);
    QCOMPARE(reset.size(), 0);
    QTest::qWait(50);
    QVERIFY(list->isAtEnd());
    QCOMPARE(list->indexAt(QPoint(10, list->viewport()->height() - 12)).row(), 30);
  }

  // A short conversation stands at the bottom of the area, right above the input bar.
  void fewMessagesStandAtTheBottom() {
    openChat();
    firestore_->deliver(conversation(2));
    auto* list = window_->find<ChatListView>("messageList");
    QTest::qWait(50);
    QVERIFY(list->freeSpaceAbove() > 300);
    const QRect newest = list->visualRect(list->model()->index(1, 0));
    QVERIFY2(qAbs(newest.bottom() - list->viewport()->height()) <= 1,
             qPrintable(QString("%1 / %2").arg(newest.bottom()).arg(list->viewport()->height())));
  }

  // The student's messages at the right in teal, the teacher's at the left in white, also in
  // right-to-left text.
  void eachSideHasItsBubble() {
    openChat();
    firestore_->deliver({messageDocument("b", "45", "أهلاً، كيف أساعدك؟", 1700000100, "12"),
                         messageDocument("a", "12", "مرحبا", 1700000000)});
    auto* list = window_->find<ChatListView>("messageList");
    auto* c = framework::Registry::find<ChatController>();
    QTest::qWait(50);
    QCOMPARE(list->layoutDirection(), Qt::RightToLeft);
    const int width = list->viewport()->width();
    for (int row = 0; row < 2; ++row) {
      const QModelIndex index = list->model()->index(row, 0);
      const ChatMessage& message = list->messagesModel()->rowAt(row);
      const MessageBubble bubble(message, c->senderOf(message));
      const QRectF box = bubble.bubbleRect(list->visualRect(index));
      const QColor fill = pixel(list->viewport(), QPoint(qRound(box.center().x()), qRound(box.top() + 4)));
      if (message.senderId == "12") {
        QVERIFY2(box.right() > width - 30 && box.left() > width / 2, qPrintable(QString::number(box.left())));
        QCOMPARE(fill, AppColors::teal);
      } else {
        QVERIFY2(box.left() < 30 && box.right() < width / 2, qPrintable(QString::number(box.right())));
        QCOMPARE(fill, QColor(Qt::white));
      }
      // At most 78 % of the window wide.
      QVERIFY(box.width() <= 0.78 * 1280 + 1);
    }
    // Anyone else is neither: not teal, not at the right.
    firestore_->deliver({messageDocument("c", "99", "رسالة", 1700000200, "12"),
                         messageDocument("b", "45", "أهلاً، كيف أساعدك؟", 1700000100, "12"),
                         messageDocument("a", "12", "مرحبا", 1700000000)});
    const ChatMessage& other = list->messagesModel()->rowAt(2);
    QCOMPARE(c->senderOf(other), ChatController::Sender::Other);
    const QRectF box = MessageBubble(other, c->senderOf(other)).bubbleRect(
        list->visualRect(list->model()->index(2, 0)));
    QVERIFY(box.left() < 30);
    QVERIFY(pixel(list->viewport(), QPoint(qRound(box.center().x()), qRound(box.top() + 4))) != AppColors::teal);
  }

  void theTimeOfDay_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");
    QTest::newRow("09:05") << QTime(9, 5, 59) << "09:05";
    QTest::newRow("21:30") << QTime(21, 30) << "21:30";
    QTest::newRow("midnight") << QTime(0, 0) << "00:00";
    QTest::newRow("07:05") << QTime(7, 5) << "07:05";
  }
  void theTimeOfDay() {
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    // Older messages show only the time of day too; a time read from Firestore (kept in UTC)
    // shows in local time.
    const QDateTime local(QDate(2020, 1, 2), time);
    QCOMPARE(MessageBubble::formatTime(local), shown);
    QCOMPARE(MessageBubble::formatTime(local.toUTC()), shown);
    const auto stamp = firestore::Timestamp::fromDateTime(local);
    QCOMPARE(MessageBubble::formatTime(
                 ChatMessage::fromMap({{"senderId", "1"}, {"receiverId", "2"}, {"message", "x"}, {"timestamp", stamp}})
                     .timestamp),
             shown);
  }

  void aLongTeacherNameIsCut() {
    const QString name = QString("الأستاذ الدكتور عبد الرحمن بن محمد بن عبد الله ").repeated(6).trimmed();
    open({{"userId", 12}, {"courseId", 5}, {"teacherName", name}});
    auto* title = window_->find<ElidedLabel>("chatTitle");
    QTest::qWait(50);
    QCOMPARE(title->fullText(), name);
    QVERIFY(title->text() != name);
    QVERIFY(title->text().contains(QChar(0x2026)) || title->text().contains("..."));
    QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
    QVERIFY(title->height() < 2 * title->fontMetrics().height());
  }

  // The button and Enter both send; an empty field sends nothing; a failed send keeps the text.
  void sendingFromThePage() {
    openChat();
    auto* field = window_->find<MessageField>("messageField");
    auto* button = window_->find<QWidget>("sendButton");
    QVERIFY(field && button);
    testing::click(button);
    QCOMPARE(firestore_->commits.size(), std::size_t(0));

    field->setFocus();
    typeInto(field, "سؤال");
    testing::click(button);
    QTRY_COMPARE(firestore_->commits.size(), std::size_t(1));
    QCOMPARE(field->toPlainText(), QString());

    typeInto(field, "آخر");
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(firestore_->commits.size(), std::size_t(2));
    QCOMPARE(field->toPlainText(), QString());

    firestore_->failure = firestore::FirestoreError("unavailable", "offline");
    typeInto(field, "لن تصل");
    QTest::keyClick(field, Qt::Key_Enter);
    QTRY_COMPARE(firestore_->commits.size(), std::size_t(3));
    QCOMPARE(field->toPlainText(), QString("لن تصل"));
  }

  // One line when empty, up to five as the text grows, no more.
  void theFieldGrowsToFiveLines() {
    openChat();
    auto* field = window_->find<MessageField>("messageField");
    const int one = field->height();
    field->setPlainText(QString("كلمة ").repeated(60));
    QVERIFY(field->height() > one);
    field->setPlainText(QString("كلمة ").repeated(2000));
    const int most = field->height();
    QVERIFY(most >= 4 * one && most <= 6 * one);
    field->clear();
    QCOMPARE(field->height(), one);
  }

  // The field's hint stands where the page's lines start: at the right in Arabic.
  void theHintStandsWhereLinesStart() {
    openChat();
    auto* field = window_->find<MessageField>("messageField");
    auto inkSpan = [field] {
      const QImage image = field->viewport()->grab().toImage();
      const QColor background = image.pixelColor(1, 1);
      int left = image.width(), right = -1;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixelColor(x, y) != background) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      return std::make_pair(left, right);
    };
    const int width = field->viewport()->width();
    auto [left, right] = inkSpan();
    QVERIFY2(right > width * 3 / 4 && left > width / 2, qPrintable(QString("%1..%2 of %3").arg(left).arg(right).arg(width)));
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    QTest::qWait(30);
    std::tie(left, right) = inkSpan();
    QVERIFY2(left < width / 4 && right < width / 2, qPrintable(QString("%1..%2 of %3").arg(left).arg(right).arg(width)));
  }

  // Resizes and a change of language change the page in place: the same widgets, rows, scroll
  // place and typed text.
  void thePageLivesThroughResizesAndLanguage() {
    openChat();
    firestore_->deliver(conversation(40));
    auto* page = testing::AppWindow::currentPage();
    auto* list = window_->find<ChatListView>("messageList");
    auto* field = window_->find<MessageField>("messageField");
    field->setFocus();
    typeInto(field, "نص مكتوب");
    list->scrollToRow(5, QAbstractItemView::PositionAtTop);
    const int topRow = list->indexAt(QPoint(10, 2)).row();
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    for (QSize size : {QSize(1024, 600), QSize(1600, 900), QSize(1280, 720)}) {
      window_->window()->resize(size);
      QTest::qWait(30);
      QCOMPARE(testing::AppWindow::currentPage(), page);
      QCOMPARE(window_->find<ChatListView>("messageList"), list);
      QCOMPARE(field->toPlainText(), QString("نص مكتوب"));
      QCOMPARE(list->model()->rowCount(), 40);
      QCOMPARE(list->indexAt(QPoint(10, 2)).row(), topRow);
    }
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    QTest::qWait(30);
    QCOMPARE(page->layoutDirection(), Qt::LeftToRight);
    // The chat's texts have no English translation: the Arabic one stands in.
    QCOMPARE(field->hint(), QString("اكتب رسالة..."));
    QCOMPARE(field->toPlainText(), QString("نص مكتوب"));
    QCOMPARE(reset.size(), 0);
  }

  void theBackButtonClosesTheChat() {
    open({{"userId", 12}, {"courseId", 5}});
    QTRY_VERIFY(firestore_->isListening());
    testing::click(window_->find<QWidget>("backButton"));
    QCOMPARE(framework::Router::instance().currentRoute(), QString(Routes::privacyPolicyScreen));
    QVERIFY(!framework::Registry::isRegistered<ChatController>());
    QVERIFY(!firestore_->isListening());
  }

  // A message of a million characters, as one word or as ordinary words: its bubble shows the
  // first 10,000 and "…" (the message keeps them all, and the log says it was cut), and it is laid
  // out once however often the list measures and paints it.
  void aVeryLongMessageIsShownCut_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one word") << QString(1000000, QChar(0x0628));
    QTest::newRow("ordinary words") << QString("كلمة ").repeated(200000);
  }
  void aVeryLongMessageIsShownCut() {
    QFETCH(QString, text);
    openChat();
    auto* list = window_->find<ChatListView>("messageList");
    auto* c = framework::Registry::find<ChatController>();
    testing::LogCapture capture;
    firestore_->deliver({messageDocument("long", "45", text, 1700000100, "12"),
                         messageDocument("a", "12", "قبلها", 1700000000)});
    QTest::qWait(50);
    QCOMPARE(c->messages.peek().front().message.size(), text.size());
    const QString shown = MessageBubble::shownText(text);
    QCOMPARE(shown.size(), 10001);
    QVERIFY(shown.endsWith(QChar(0x2026)));

    // Its row is the height of a bubble of what is shown.
    const ChatMessage& long_ = list->messagesModel()->rowAt(1);
    ChatMessage cut = long_;
    cut.message = shown;
    const int width = list->viewport()->width();
    QCOMPARE(list->visualRect(list->model()->index(1, 0)).height(),
             MessageBubble(cut, c->senderOf(cut)).rowHeight(width));

    for (int i = 0; i < 3; ++i) {
      list->scrollToRow(i % 2, QAbstractItemView::PositionAtTop);
      list->viewport()->repaint();
    }
    QCOMPARE(testing::LogCapture::lines().filter("characters is shown cut").size(), 1);
  }

  // A word longer than a line breaks anywhere: its bubble keeps to 78 % of the window's width and
  // grows in height instead, in both directions of the page.
  void aLongWordBreaksWithinTheBubble_data() {
    QTest::addColumn<QString>("sender");
    QTest::newRow("the student's") << "12";
    QTest::newRow("the teacher's") << "45";
  }
  void aLongWordBreaksWithinTheBubble() {
    QFETCH(QString, sender);
    openChat();
    auto* list = window_->find<ChatListView>("messageList");
    auto* c = framework::Registry::find<ChatController>();
    const QString word(3000, QChar(0x0628));
    firestore_->deliver({messageDocument("long", sender, word, 1700000100, sender == "12" ? "45" : "12")});
    QTRY_COMPARE(list->model()->rowCount(), 1);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const ChatMessage& message = list->messagesModel()->rowAt(0);
    const QRectF bubble = MessageBubble(message, c->senderOf(message)).bubbleRect(row);
    QVERIFY2(bubble.width() <= 0.78 * window_->window()->width() + 1,
             qPrintable(QString("%1 of %2").arg(bubble.width()).arg(window_->window()->width())));
    QVERIFY(bubble.left() >= row.left() && bubble.right() <= row.right() + 1);
    // Thousands of characters on lines of a few hundred: many lines.
    const int line = QFontMetrics(framework::scaledFont(14, QFont::Bold)).lineSpacing();
    QVERIFY2(bubble.height() > 8 * line, qPrintable(QString("%1 high").arg(bubble.height())));
  }

  // A bubble taller than the view paints its text wherever it is scrolled to (only the lines in
  // view are drawn), and its time under the last line.
  void aLongBubbleShowsItsTextWhereverItIsScrolled() {
    openChat();
    auto* list = window_->find<ChatListView>("messageList");
    firestore_->deliver({messageDocument("long", "12", QString("كلمة ").repeated(2000), 1700000100, "45")});
    QTRY_COMPARE(list->model()->rowCount(), 1);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const int view = list->viewport()->height();
    QVERIFY2(row.height() > 2 * view, qPrintable(QString("%1 in %2").arg(row.height()).arg(view)));
    const ChatMessage& message = list->messagesModel()->rowAt(0);
    const QRectF bubble = MessageBubble(message, ChatController::Sender::Student).bubbleRect(row);
    // The white of the text within the teal bubble, across the view.
    const auto textPixels = [&] {
      const QImage shot = list->viewport()->grab().toImage();
      const QRectF inView = bubble.translated(0, list->visualRect(list->model()->index(0, 0)).top() - row.top())
                                .adjusted(12, 12, -12, -12)
                                .intersected(QRectF(shot.rect()));
      int white = 0;
      for (int y = qCeil(inView.top()); y < qFloor(inView.bottom()); y += 2)
        for (int x = qCeil(inView.left()); x < qFloor(inView.right()); x += 2)
          if (shot.pixelColor(x, y).lightness() > 200) ++white;
      return white;
    };
    for (const double at : {0.0, 0.5, 1.0}) {
      list->verticalScrollBar()->setValue(qRound(at * list->verticalScrollBar()->maximum()));
      QVERIFY2(textPixels() > 500, qPrintable(QString("at %1: %2 text pixels").arg(at).arg(textPixels())));
    }
  }

  // The header's back button and the send button are buttons: named for a screen reader, reached
  // by Tab and pressed with Space.
  void theButtonsWorkFromTheKeyboard() {
    framework::Router::instance().clearAndOpen(Routes::privacyPolicyScreen);
    open({{"userId", 12}, {"courseId", 5}});
    QTRY_VERIFY(firestore_->isListening());
    auto* field = window_->find<MessageField>("messageField");
    auto* send = window_->find<QAbstractButton>("sendButton");
    auto* back = window_->find<QAbstractButton>("backButton");
    QVERIFY(send && back);
    QCOMPARE(send->accessibleName(), QString("إرسال"));
    QCOMPARE(back->accessibleName(), QString("رجوع"));
    QVERIFY(send->focusPolicy() & Qt::TabFocus);
    QVERIFY(back->focusPolicy() & Qt::TabFocus);

    field->setFocus();
    typeInto(field, "سؤال");
    send->setFocus(Qt::TabFocusReason);
    QTest::keyClick(send, Qt::Key_Space);
    QTRY_COMPARE(firestore_->commits.size(), std::size_t(1));
    QCOMPARE(field->toPlainText(), QString());

    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Space);
    QTRY_VERIFY(!framework::Registry::isRegistered<ChatController>());
  }

  // A picture of a conversation from both sides, for the eye: build-test/screenshots/chat/.
  void aPictureOfTheChat() {
    open({{"userId", 12}, {"courseId", 5}, {"teacherName", "أ. محمود خالد"}});
    QTRY_VERIFY(firestore_->isListening());
    firestore_->deliver(conversation(12));
    auto* field = window_->find<MessageField>("messageField");
    typeInto(field, "شكراً جزيلاً");
    QTest::qWait(100);
    QDir().mkpath(TAMREL_SCREENSHOT_DIR);
    QVERIFY(window_->window()->grab().save(QDir(TAMREL_SCREENSHOT_DIR).filePath("chat.png")));
  }

 private:
  void open(const QVariantMap& arguments) {
    framework::Router::instance().open(Routes::chatWithTeacher, arguments);
  }
  void openChat() {
    framework::Router::instance().clearAndOpen(Routes::chatWithTeacher,
                                               {{"userId", 12}, {"courseId", 5}, {"teacherName", "أ. سامر"}});
    QTRY_VERIFY(firestore_->isListening());
  }

  ChatTestBed bed_;
  CallLog log_;
  std::shared_ptr<FakeFirestore> firestore_;
  std::unique_ptr<testing::AppWindow> window_;
};

QTEST_MAIN(ChatScreenTest)
#include "chat_screen_test.moc"
