// Text in list rows is laid out once per text, font, width and direction and painted from that
// layout: repaints lay nothing out again, a changed row or a new width lays out anew, long lines
// are cut to their width, paragraphs wrap to theirs, and the cache stays within its capacity.

#include "test_support.h"

#include <framework/list_view.h>
#include <framework/text_layout_cache.h>

#include <QtTest>

using framework::TextLayoutCache;

namespace {

const QString kArabic = QStringLiteral("الرياضيات – الوحدة الأولى: الأعداد والعمليات عليها");

// A row painted as one line of text from the delegate's cache.
class LineDelegate : public framework::ListDelegate<QString> {
 public:
  mutable TextLayoutCache texts;
  int rowHeight(const QString&, int, const QStyleOptionViewItem&) const override { return 30; }
  void paintRow(QPainter& painter, const QString& row,
                const QStyleOptionViewItem& option) const override {
    TextLayoutCache::draw(painter, option.rect, Qt::AlignLeading | Qt::AlignVCenter,
                          texts.line(row, option.font, option.rect.width(), Qt::ElideRight,
                                     option.direction),
                          option.direction);
  }
};

}  // namespace

class TextLayoutCacheTest : public QObject {
  Q_OBJECT

 private slots:
  void laysOutOncePerTextFontWidthAndDirection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("laidOutAgain");
    QTest::newRow("the same") << kArabic << 16 << 200 << true << false;
    QTest::newRow("another text") << kArabic + "!" << 16 << 200 << true << true;
    QTest::newRow("another font") << kArabic << 18 << 200 << true << true;
    QTest::newRow("another width") << kArabic << 16 << 201 << true << true;
    QTest::newRow("another direction") << kArabic << 16 << 200 << false << true;
  }
  void laysOutOncePerTextFontWidthAndDirection() {
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(int, width);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, laidOutAgain);
    TextLayoutCache cache;
    QFont font;
    font.setPixelSize(16);
    cache.line(kArabic, font, 200, Qt::ElideRight, Qt::RightToLeft);
    QCOMPARE(cache.layoutsMade(), 1);
    font.setPixelSize(pixelSize);
    cache.line(text, font, width, Qt::ElideRight, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(cache.layoutsMade(), laidOutAgain ? 2 : 1);
  }

  void cutsALongLineToItsWidth() {
    TextLayoutCache cache;
    QFont font;
    font.setPixelSize(16);
    const QStaticText& cut = cache.line(kArabic, font, 80, Qt::ElideRight, Qt::RightToLeft);
    QVERIFY2(cut.text().endsWith(QChar(0x2026)), qPrintable(cut.text()));
    // Cut inside a joined Arabic word, the shaped text can come out wider than the width asked
    // for: it is cut again until it fits.
    QVERIFY2(cut.size().width() <= 80, qPrintable(QString::number(cut.size().width())));
    QCOMPARE(cache.line(QStringLiteral("+962"), font, 80, Qt::ElideRight, Qt::LeftToRight).text(),
             QStringLiteral("+962"));
  }

  void wrapsAParagraphToItsWidth() {
    TextLayoutCache cache;
    QFont font;
    font.setPixelSize(16);
    const qreal wide = cache.paragraph(kArabic, font, 1000, Qt::AlignRight, Qt::RightToLeft).size().height();
    const QSizeF narrow = cache.paragraph(kArabic, font, 120, Qt::AlignRight, Qt::RightToLeft).size();
    QVERIFY2(narrow.height() > 2 * wide, qPrintable(QString("%1 vs %2").arg(narrow.height()).arg(wide)));
    QVERIFY(narrow.width() <= 120);
  }

  void keepsAtMostItsCapacity() {
    TextLayoutCache cache(8);
    QFont font;
    for (int i = 0; i < 20; ++i)
      cache.line(QString::number(i), font, 100, Qt::ElideNone, Qt::LeftToRight);
    QCOMPARE(cache.size(), 8);
    cache.line(QStringLiteral("19"), font, 100, Qt::ElideNone, Qt::LeftToRight);
    QCOMPARE(cache.layoutsMade(), 20);
  }

  // In a list view: a repaint draws the kept layouts; a changed row lays out that row alone; a new
  // width lays out the rows on screen again.
  void aListViewRepaintsFromTheCache() {
    framework::ObservableList<QString> rows;
    for (int i = 0; i < 200; ++i) rows.append(kArabic + " " + QString::number(i));
    auto* delegate = new LineDelegate;
    std::unique_ptr<framework::ListView> view(framework::listView(rows, delegate));
    view->setLayoutDirection(Qt::RightToLeft);
    view->resize(300, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTRY_VERIFY(view->paintedRowCount() > 0);
    const int shown = view->paintedRowCount();
    QCOMPARE(delegate->texts.layoutsMade(), shown);

    view->viewport()->repaint();
    QCOMPARE(delegate->texts.layoutsMade(), shown);

    rows.set(2, QStringLiteral("سطر جديد"));
    view->viewport()->repaint();
    QCOMPARE(delegate->texts.layoutsMade(), shown + 1);

    view->resize(260, 300);
    QTRY_COMPARE(delegate->texts.layoutsMade(), 2 * shown + 1);
  }
};

QTEST_MAIN(TextLayoutCacheTest)
#include "text_layout_cache_test.moc"
