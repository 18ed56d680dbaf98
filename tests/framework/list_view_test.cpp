// The list view over an observable list: a random sequence of row changes against a plain vector
// (with Qt's model tester watching every signal), the place kept when rows come and go above it,
// following the end, scrolling to a row, hidden rows, clicks, and painting only what shows.

#include "test_support.h"

#include <framework/list_view.h>

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <vector>

using framework::ListDelegate;
using framework::ListModel;
using framework::ListView;
using framework::ObservableList;

namespace {

struct Item {
  int id = 0;
  int height = 30;
};

class ItemDelegate : public ListDelegate<Item> {
 public:
  mutable int measured = 0;
  int rowHeight(const Item& item, int, const QStyleOptionViewItem&) const override {
    ++measured;
    return item.height;
  }
  mutable std::vector<int> painted;  // the ids painted, in order
  void paintRow(QPainter& painter, const Item& item,
                const QStyleOptionViewItem& option) const override {
    painted.push_back(item.id);
    painter.drawText(option.rect, QString::number(item.id));
  }
};

struct Fixture {
  explicit Fixture(std::vector<Item> rows = {}, QSize size = {300, 400},
                   framework::RowOrder order = framework::RowOrder::AsListed)
      : list(std::move(rows)) {
    view = new ListView(&window);
    delegate = new ItemDelegate;
    delegate->setParent(view);
    view->setItemDelegate(delegate);
    model = new ListModel<Item>(list, [](const Item& item) { return QString::number(item.id); },
                                view, order);
    tester = std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view->setModel(model);
    window.resize(size);
    view->setGeometry(0, 0, size.width(), size.height());
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window shows");
    paint();
  }
  void paint() const { view->viewport()->repaint(); }
  int top(int row) const { return view->visualRect(model->index(row)).top(); }
  int height(int row) const { return view->visualRect(model->index(row)).height(); }

  ObservableList<Item> list;
  QWidget window;
  ListView* view;
  ItemDelegate* delegate;
  ListModel<Item>* model;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

std::vector<Item> rows(int count, int height = 30, int firstId = 0) {
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) items.push_back({firstId + i, height});
  return items;
}

}  // namespace

class ListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { testing::resetApplicationState(); }

  // Every kind of row change, at random places, checked against a plain vector after each one:
  // the model's rows and the rows the view lays out, in the list's order and reversed (a chat
  // keeps its messages newest first and shows them oldest at the top).
  void randomRowChangesMatchAPlainVector_data() {
    QTest::addColumn<framework::RowOrder>("order");
    QTest::newRow("as listed") << framework::RowOrder::AsListed;
    QTest::newRow("reversed") << framework::RowOrder::Reversed;
  }
  void randomRowChangesMatchAPlainVector() {
    QFETCH(framework::RowOrder, order);
    Fixture f(rows(40), {300, 400}, order);
    std::vector<Item> reference = f.list.peek();
    QRandomGenerator random(20240611);
    int nextId = 1000;
    for (int step = 0; step < 1500; ++step) {
      const int size = static_cast<int>(reference.size());
      const int kind = random.bounded(100);
      if (kind < 30 || size == 0) {
        const int at = random.bounded(size + 1);
        Item item{nextId++, 10 + random.bounded(60)};
        f.list.insert(at, item);
        reference.insert(reference.begin() + at, item);
      } else if (kind < 45) {
        const int at = random.bounded(size);
        const int count = 1 + random.bounded(std::min(size - at, 5));
        f.list.remove(at, count);
        reference.erase(reference.begin() + at, reference.begin() + at + count);
      } else if (kind < 70) {
        const int at = random.bounded(size);
        const Item item{reference[at].id, 10 + random.bounded(60)};
        f.list.set(at, item);
        reference[at] = item;
      } else if (kind < 85 && size > 1) {
        const int from = random.bounded(size);
        const int to = random.bounded(size);
        f.list.move(from, to);
        const Item moved = reference[from];
        reference.erase(reference.begin() + from);
        reference.insert(reference.begin() + to, moved);
      } else if (kind < 87) {
        std::vector<Item> fresh = rows(random.bounded(60), 25, nextId);
        nextId += 100;
        f.list.reset(fresh);
        reference = fresh;
      } else if (kind < 95) {
        f.view->scrollToRow(random.bounded(std::max(size, 1)),
                            random.bounded(2) ? ListView::PositionAtTop : ListView::PositionAtBottom);
      } else {
        f.list.append({nextId++, 40});
        reference.push_back(f.list.peek().back());
      }

      std::vector<Item> shown = reference;
      if (order == framework::RowOrder::Reversed) std::reverse(shown.begin(), shown.end());
      QCOMPARE(f.model->rowCount(), static_cast<int>(shown.size()));
      for (int row = 0; row < f.model->rowCount(); ++row)
        QCOMPARE(f.model->data(f.model->index(row), Qt::DisplayRole).toInt(), shown[row].id);
      if (step % 10 == 0) checkLayout(f, shown);
    }
  }

  // Rows inserted or removed above the first visible row, or measured there, do not move what
  // the student sees; appended rows do not either.
  void thePlaceIsKeptWhenRowsComeAndGoAbove() {
    Fixture f(rows(200));
    f.view->scrollToRow(100, ListView::PositionAtTop);
    f.paint();
    QCOMPARE(f.top(100), 0);
    f.list.insert(0, std::vector<Item>(rows(5, 50, 5000)));
    f.paint();
    QCOMPARE(f.top(105), 0);
    f.list.remove(0, 3);
    f.paint();
    QCOMPARE(f.top(102), 0);
    f.list.append({9999, 30});
    f.paint();
    QCOMPARE(f.top(102), 0);
    // Rows above and the first visible row itself change height: the first row's top stays.
    f.list.set(50, {50, 90});
    f.list.set(102, {102, 90});
    f.paint();
    QCOMPARE(f.top(102), 0);
    QCOMPARE(f.top(103), 90);
    QVERIFY(!f.view->isAtEnd());
  }

  void aViewThatFollowsTheEndStaysThere() {
    Fixture f(rows(100));
    f.view->setFollowsEnd(true);
    f.view->scrollToEnd();
    f.paint();
    QVERIFY(f.view->isAtEnd());
    for (int i = 0; i < 5; ++i) f.list.append({1000 + i, 20 + 15 * i});
    f.paint();
    QVERIFY(f.view->isAtEnd());
    const QRect last = f.view->visualRect(f.model->index(104));
    QCOMPARE(last.bottom(), f.view->viewport()->height() - 1);
    QCOMPARE(last.height(), 80);

    // Scrolled up to read, the student stays where he is.
    f.view->scrollToRow(10, ListView::PositionAtTop);
    f.paint();
    f.list.append({2000, 30});
    f.paint();
    QCOMPARE(f.top(10), 0);
    QVERIFY(!f.view->isAtEnd());
  }

  void scrollingToARowPlacesItExactly_data() {
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("expectedTop");
    // Rows 30, 31, 32, ... 80, 30, ... high; row 500 is 30 + 500 % 51 = 71 high.
    QTest::newRow("top") << int(ListView::PositionAtTop) << 0;
    QTest::newRow("bottom") << int(ListView::PositionAtBottom) << 400 - 71;
    QTest::newRow("centre") << int(ListView::PositionAtCenter) << 200 - 35;
  }
  void scrollingToARowPlacesItExactly() {
    QFETCH(int, hint);
    QFETCH(int, expectedTop);
    std::vector<Item> items;
    for (int i = 0; i < 2000; ++i) items.push_back({i, 30 + i % 51});
    Fixture f(items);
    f.view->scrollToRow(500, static_cast<ListView::ScrollHint>(hint));
    f.paint();
    QCOMPARE(f.height(500), 71);
    QVERIFY(qAbs(f.top(500) - expectedTop) <= 1);
  }

  // A paint of part of the view paints the rows in that part: a changed row alone, two rows far
  // apart (a search unmarks one and marks another) without those between. A row whose height
  // changed moves the rows below it: the view is painted again down to its bottom.
  void aPartialPaintPaintsItsRowsOnly_data() {
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<QList<int>>("painted");
    QTest::newRow("one row") << QList<int>{3} << 30 << QList<int>{3};
    QTest::newRow("two rows apart") << QList<int>{1, 8} << 30 << QList<int>{1, 8};
    QTest::newRow("a taller row") << QList<int>{3} << 50
                                  << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  }
  void aPartialPaintPaintsItsRowsOnly() {
    QFETCH(QList<int>, changed);
    QFETCH(int, newHeight);
    QFETCH(QList<int>, painted);
    Fixture f(rows(100, 30));  // 400 high: rows 0 to 13 show
    QTRY_COMPARE(f.view->paintedRowCount(), 14);
    QTest::qWait(20);
    struct Regions : QObject {
      QRegion painted;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
      }
    } regions;
    f.view->viewport()->installEventFilter(&regions);
    f.delegate->painted.clear();
    for (int row : changed) f.list.set(row, {row, newHeight});
    // The paints the event loop makes of its own accord.
    QTRY_VERIFY(!f.delegate->painted.empty());
    QTest::qWait(50);
    std::vector<int> ids = f.delegate->painted;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QCOMPARE(QList<int>(ids.begin(), ids.end()), painted);
    const int width = f.view->viewport()->width();
    if (newHeight == 30) {
      for (int row : changed) QVERIFY(regions.painted.contains(QRect(0, row * 30, width, 30)));
    } else {
      const QRect moved(0, 3 * 30, width, f.view->viewport()->height() - 3 * 30);
      QCOMPARE(regions.painted.intersected(moved), QRegion(moved));
    }
  }

  // Only the rows on screen are measured and painted, whatever the length of the list.
  void onlyVisibleRowsCost() {
    Fixture f(rows(100000, 40));
    QCOMPARE(f.view->paintedRowCount(), 10);
    QVERIFY(f.view->measuredRowCount() <= 12);
    QVERIFY(f.delegate->measured <= 12);
    f.view->scrollToRow(60000, ListView::PositionAtTop);
    f.paint();
    QCOMPARE(f.view->paintedRowCount(), 10);
    QVERIFY(f.view->measuredRowCount() <= 30);
    QCOMPARE(f.model->data(f.view->indexAt(QPoint(5, 5))).toInt(), 60000);
  }

  // A search hides rows: hidden rows take no space and cannot be hit; rows inserted later follow
  // the same filter; clearing it shows every row again.
  void hiddenRowsTakeNoSpace() {
    Fixture f(rows(50));
    f.view->setEstimatedRowHeight(30);
    f.list.reset(rows(50));
    f.view->setRowFilter([&f](int row) { return f.list.peek()[row].id % 2 == 0; });
    f.paint();
    QVERIFY(f.view->isRowHidden(1));
    QCOMPARE(f.top(0), 0);
    QCOMPARE(f.top(2), 30);
    QCOMPARE(f.view->visualRect(f.model->index(1)), QRect());
    QCOMPARE(f.model->data(f.view->indexAt(QPoint(5, 35))).toInt(), 2);
    QCOMPARE(f.view->contentHeight(), 25 * 30);
    f.list.insert(0, Item{7, 30});
    QVERIFY(f.view->isRowHidden(0));
    f.list.set(0, Item{8, 30});  // now it matches
    QVERIFY(!f.view->isRowHidden(0));
    f.view->setRowFilter({});
    QCOMPARE(f.view->contentHeight(), 51 * 30);
  }

  void aClickNamesTheRowUnderIt() {
    Fixture f(rows(30));
    QSignalSpy clicked(f.view, &QAbstractItemView::clicked);
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, QPoint(10, 3 * 30 + 5));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toModelIndex().row(), 3);
  }

  void theViewOutlivesItsList() {
    auto list = std::make_unique<ObservableList<Item>>(rows(5));
    QWidget window;
    auto* view = framework::listView(*list, new ItemDelegate);
    view->setParent(&window);
    window.show();
    view->viewport()->repaint();
    list.reset();
    QCOMPARE(view->model()->rowCount(), 0);
    view->viewport()->repaint();
  }

 private:
  // The rows on screen lie one under the other at their own heights, and a point in a row hits it.
  static void checkLayout(Fixture& f, const std::vector<Item>& reference) {
    f.paint();
    if (reference.empty()) return;
    const int first = f.view->indexAt(QPoint(1, 0)).row();
    if (first < 0) return;
    int y = f.top(first);
    for (int row = first; row < static_cast<int>(reference.size()) && y < 400; ++row) {
      const QRect rect = f.view->visualRect(f.model->index(row));
      QCOMPARE(rect.top(), y);
      QCOMPARE(rect.height(), reference[row].height);
      QCOMPARE(f.view->indexAt(QPoint(5, rect.center().y())).row(), row);
      y += rect.height();
    }
  }
};

QTEST_MAIN(ListViewTest)
#include "list_view_test.moc"
