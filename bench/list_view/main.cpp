// The framework's list view with 100, 10,000 and 100,000 chat-like rows (word-wrapped bubbles of
// varying height): the first paint, one appended row (the view follows the end, as a chat does),
// one changed row on screen, and the heap the view takes beyond the rows' own data. Qt's QListView
// over the same model and delegate runs beside it as the reference. Run under a display
// (scripts/bench uses Xvfb).

#include "paints.h"

#include <framework/list_view.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainterPath>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Message {
  QString text;
  bool mine = false;
};

const QStringList kWords = {"درس", "الامتحان", "سؤال", "lesson", "video", "جواب", "حسناً",
                            "teacher", "الوحدة", "chapter", "شكراً", "exam"};

Message message(int i) {
  QStringList words;
  const int count = 1 + (i * 37) % 40;  // one to forty words: one to several lines
  for (int w = 0; w < count; ++w) words << kWords.at((i + w * 7) % kWords.size());
  return {words.join(' '), i % 3 == 0};
}

// A chat bubble: the text wrapped at 70 % of the width, on a rounded box at the side of its sender.
class BubbleDelegate : public framework::ListDelegate<Message> {
 public:
  int rowHeight(const Message& row, int width, const QStyleOptionViewItem& option) const override {
    const QFontMetrics metrics(option.font);
    const QRect text = metrics.boundingRect(QRect(0, 0, width * 7 / 10 - 24, 100000),
                                            Qt::TextWordWrap, row.text);
    return text.height() + 24;
  }
  void paintRow(QPainter& painter, const Message& row,
                const QStyleOptionViewItem& option) const override {
    const QRect area = option.rect.adjusted(8, 4, -8, -4);
    const int bubbleWidth = area.width() * 7 / 10;
    const QRect bubble(row.mine ? area.right() - bubbleWidth : area.left(), area.top(),
                       bubbleWidth, area.height());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(bubble, 12, 12);
    painter.fillPath(path, row.mine ? QColor(0x2F, 0x98, 0xAC) : QColor(0xEE, 0xEE, 0xEE));
    painter.setPen(row.mine ? Qt::white : Qt::black);
    painter.drawText(bubble.adjusted(12, 8, -12, -8), Qt::TextWordWrap, row.text);
  }
};

size_t heapInUse() { return mallinfo2().uordblks; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Figures {
  double firstPaintMs = 0;
  double appendUs = 0;
  double changeUs = 0;
  double viewBytes = 0;  // heap the view holds, beyond the rows
  double rowBytes = 0;   // the rows' own data, per row
};

enum class Kind { ListView, QtListView };

// One view over `count` rows: its first paint, then (with `changes`) appends and changes, each
// timed until the event loop has painted it.
Figures measure(Kind kind, int count, bool changes) {
  Figures figures;
  const size_t before = heapInUse();
  std::vector<Message> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rows.push_back(message(i));
  framework::ObservableList<Message> list(std::move(rows));
  const size_t withRows = heapInUse();

  QWidget window;
  window.resize(480, 720);
  window.show();
  settle();
  bench::PaintCounter paints;
  QElapsedTimer timer;
  timer.start();
  QAbstractItemView* view = nullptr;
  framework::ListView* ours = nullptr;
  auto* model = new framework::ListModel<Message>(list, {}, &window);
  if (kind == Kind::ListView) {
    ours = new framework::ListView(&window);
    ours->setFollowsEnd(true);
    view = ours;
  } else {
    auto* stock = new QListView(&window);
    stock->setUniformItemSizes(false);
    stock->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view = stock;
  }
  view->viewport()->installEventFilter(&paints);
  view->setItemDelegate(new BubbleDelegate);
  view->itemDelegate()->setParent(view);
  view->setModel(model);
  view->setGeometry(window.rect());
  view->show();
  bench::waitForPaint(paints, paints.paints);
  figures.firstPaintMs = timer.nsecsElapsed() / 1e6;
  settle();
  const size_t withView = heapInUse();
  figures.rowBytes = double(withRows - before) / count;
  figures.viewBytes = double(withView) - double(withRows);

  if (changes) {
    // A chat at its end: each new message is one appended row.
    if (ours) ours->scrollToEnd(); else view->scrollToBottom();
    bench::waitForPaint(paints, paints.paints);
    // The reference lays every row out again on each change: a few of them say enough.
    const int repeats = kind == Kind::ListView ? 200 : 3;
    std::vector<double> appends;
    for (int i = 0; i < repeats; ++i) {
      timer.restart();
      list.append(message(count + i));
      if (!ours) view->scrollToBottom();
      bench::waitForPaint(paints, paints.paints);
      appends.push_back(timer.nsecsElapsed() / 1e3);
    }
    figures.appendUs = median(appends);
    // A row on screen changes (a message is edited, a heart is toggled).
    std::vector<double> changed;
    const int onScreen = view->indexAt(QPoint(10, view->viewport()->height() / 2)).row();
    for (int i = 0; i < repeats; ++i) {
      timer.restart();
      list.set(onScreen, message(onScreen + i + 1));
      bench::waitForPaint(paints, paints.paints);
      changed.push_back(timer.nsecsElapsed() / 1e3);
    }
    figures.changeUs = median(changed);
  }
  view->viewport()->removeEventFilter(&paints);
  delete view;
  delete model;
  settle();
  return figures;
}

// Medians with their range, of one figure over runs.
struct Summary {
  double median = 0, min = 0, max = 0;
};

Summary summarize(const std::vector<Figures>& runs, double Figures::*figure) {
  std::vector<double> values;
  for (const Figures& f : runs) values.push_back(f.*figure);
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

void print(const char* name, const std::vector<int>& counts,
           const std::vector<std::vector<Figures>>& all) {
  std::printf("\n%s\n", name);
  std::printf("%-34s", "rows");
  for (int count : counts) std::printf("%26d", count);
  std::printf("%14s\n", "last/first");
  auto line = [&](const char* what, double Figures::*figure, double scale, bool ratio) {
    std::printf("%-34s", what);
    for (const auto& runs : all) {
      const Summary s = summarize(runs, figure);
      std::printf("%10.1f (%6.1f-%6.1f)", s.median * scale, s.min * scale, s.max * scale);
    }
    if (ratio)
      std::printf("%13.2fx", summarize(all.back(), figure).median / summarize(all.front(), figure).median);
    std::printf("\n");
  };
  line("first paint (ms)", &Figures::firstPaintMs, 1, true);
  line("one appended row (us)", &Figures::appendUs, 1, true);
  line("one changed row (us)", &Figures::changeUs, 1, true);
  line("rows' own data (bytes a row)", &Figures::rowBytes, 1, false);
  line("view's heap (KiB)", &Figures::viewBytes, 1.0 / 1024, false);
  const double slope = (summarize(all.back(), &Figures::viewBytes).median -
                        summarize(all.front(), &Figures::viewBytes).median) /
                       (counts.back() - counts.front());
  std::printf("%-34s%10.1f\n", "view's heap a row beyond the rows", slope);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const std::vector<int> counts = {100, 10000, 100000};
  // The reference measures every row on each change: at 100,000 rows one change takes seconds,
  // so it stops at 10,000.
  const std::vector<int> referenceCounts = {100, 10000};
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  measure(Kind::ListView, 100, false);  // warms fonts and the window system up
  measure(Kind::QtListView, 100, false);
  std::printf("list view: chat rows of varying height in a 480x720 view, against QListView over the"
              " same model and delegate (Qt %s, %s platform); %d alternating runs, medians"
              " (min-max); each change is timed until the event loop has painted it (append and"
              " change: median of 200 in a run, the reference: 3)\n",
              qVersion(), qPrintable(QGuiApplication::platformName()), runs);
  std::vector<std::vector<Figures>> ours(counts.size()), reference(referenceCounts.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t c = 0; c < counts.size(); ++c) {
      ours[c].push_back(measure(Kind::ListView, counts[c], true));
      if (c < referenceCounts.size())
        reference[c].push_back(measure(Kind::QtListView, referenceCounts[c], true));
    }
  }
  print("framework::ListView", counts, ours);
  print("reference: QListView over the same model and delegate", referenceCounts, reference);
  return 0;
}
