#pragma once

// The list view for long, changing collections (courses, favourites, chat messages, comments,
// reviews, exam questions).
//
//   ObservableList<T>      the rows, held by the controller            (observable_list.h)
//   ListModel<T>           presents them to Qt's item views, turning each row change into the
//                          exact begin/end calls of QAbstractItemModel
//   ListDelegate<T>        measures and paints one row from its T
//   ListView               a QAbstractItemView that measures and paints only the rows on screen
//
//   auto* list = framework::listView(controller->messages, new MessageDelegate);
//   list->setFollowsEnd(true);        // a chat: stay at the end while new rows come in
//   list->scrollToEnd();
//
// Rows may have different heights. A row not measured yet counts with an estimate until it comes
// into view; then it is measured once (again after its value or the view's width changes). The
// first visible row stays where it is when rows are inserted, removed or measured above it, so the
// student's place is kept; with followsEnd, a view that was at its end stays at its end. Hidden
// rows (a search) take no space. A row costs the view a few bytes; painting costs only the visible
// rows.

#include <framework/observable_list.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QPainter>

#include <functional>
#include <memory>
#include <utility>

namespace framework {

// The order in which a ListModel shows its list: as listed, or last element first (a list kept
// newest first, shown oldest at the top).
enum class RowOrder { AsListed, Reversed };

template <class T>
class ListModel : public QAbstractListModel {
 public:
  // `text` gives the row's display text (Qt::DisplayRole), for accessibility and tests.
  explicit ListModel(const ObservableList<T>& list, std::function<QString(const T&)> text = {},
                     QObject* parent = nullptr, RowOrder order = RowOrder::AsListed)
      : QAbstractListModel(parent), list_(&list), text_(std::move(text)), order_(order) {
    subscription_ = list.listenRows(
        [this](const RowChange& change, RowPhase phase) { follow(change, phase); });
  }

  // The element shown at `row`.
  const T& rowAt(int row) const {
    const auto& rows = list_->peek();
    const auto at = static_cast<std::size_t>(row);
    return order_ == RowOrder::AsListed ? rows[at] : rows[rows.size() - 1 - at];
  }
  // The row behind an index of a ListModel<T>.
  static const T& rowOf(const QModelIndex& index) {
    return static_cast<const ListModel<T>*>(index.model())->rowAt(index.row());
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !list_ ? 0 : static_cast<int>(list_->peek().size());
  }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    if (!list_ || !index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole && text_) return text_(rowOf(index));
    return {};
  }

 private:
  // The shown rows of list elements [first, first + count), as a first and a last row. `size` is
  // the list's size when the change is told: before an insertion it does not hold the new
  // elements yet, after a removal it no longer holds the removed ones.
  std::pair<int, int> shownRows(int first, int count, int size) const {
    if (order_ == RowOrder::AsListed) return {first, first + count - 1};
    return {size - first - count, size - 1 - first};
  }

  void follow(const RowChange& change, RowPhase phase) {
    using Kind = RowChange::Kind;
    const bool before = phase == RowPhase::Before;
    const int size = list_ ? static_cast<int>(list_->peek().size()) : 0;
    switch (change.kind) {
      case Kind::Insert:
        if (before) {
          // The list does not hold the new elements yet: in reverse they land after the rows of
          // the elements before them.
          const auto [top, bottom] = shownRows(change.first, change.count, size + change.count);
          beginInsertRows({}, top, bottom);
        } else {
          endInsertRows();
        }
        break;
      case Kind::Remove:
        if (before) {
          const auto [top, bottom] = shownRows(change.first, change.count, size);
          beginRemoveRows({}, top, bottom);
        } else {
          endRemoveRows();
        }
        break;
      case Kind::Update:
        if (!before) {
          const auto [top, bottom] = shownRows(change.first, change.count, size);
          emit dataChanged(index(top), index(bottom));
        }
        break;
      case Kind::Move: {
        if (!before) {
          endMoveRows();
          break;
        }
        const int from = shownRows(change.first, 1, size).first;
        const int to = shownRows(change.destination, 1, size).first;
        // Qt counts the destination before the move: the row goes before that row.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        break;
      }
      case Kind::Reset:
        if (before)
          beginResetModel();
        else
          endResetModel();
        break;
      case Kind::Gone:
        if (before) {
          beginResetModel();
          list_ = nullptr;
        } else {
          endResetModel();
        }
        break;
    }
  }

  const ObservableList<T>* list_;
  std::function<QString(const T&)> text_;
  RowOrder order_;
  Subscription subscription_;
};

// Measures and paints one row of a ListModel<T> from its value.
template <class T>
class ListDelegate : public QAbstractItemDelegate {
 public:
  using QAbstractItemDelegate::QAbstractItemDelegate;

  // The row's height at `width`.
  virtual int rowHeight(const T& row, int width, const QStyleOptionViewItem& option) const = 0;
  // Paints the row into option.rect.
  virtual void paintRow(QPainter& painter, const T& row,
                        const QStyleOptionViewItem& option) const = 0;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int width = option.rect.width();
    return {width, rowHeight(ListModel<T>::rowOf(index), width, option)};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    paintRow(*painter, ListModel<T>::rowOf(index), option);
    painter->restore();
  }
};

class ListView : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  void setModel(QAbstractItemModel* model) override;

  // The height a row counts with until it is measured (40 unless set; once rows have been
  // measured, their mean height).
  void setEstimatedRowHeight(int height);
  // When set, a view that is at its end when rows are appended stays at its end (a chat).
  void setFollowsEnd(bool follows);
  bool followsEnd() const { return followsEnd_; }
  // Whether the last row's bottom is on screen (or everything fits).
  bool isAtEnd() const;

  void scrollToRow(int row, ScrollHint hint = PositionAtTop);
  void scrollToEnd();

  // Shows only the rows for which `visible` answers true (rows inserted later are asked too); an
  // empty function shows every row.
  void setRowFilter(std::function<bool(int row)> visible);
  void setRowHidden(int row, bool hidden);
  bool isRowHidden(int row) const;

  // Rows measured so far and rows painted by the last paint (tests, benchmarks).
  int measuredRowCount() const;
  int paintedRowCount() const { return paintedRows_; }
  // The total height of the rows, measured or estimated.
  qint64 contentHeight() const;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  QSize viewportSizeHint() const override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void doItemsLayout() override;
  void reset() override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  struct Heights;
  struct Anchor {
    int row = -1;
    qint64 delta = 0;  // from the row's top to the viewport's top
  };

  Anchor anchor() const;
  void restore(const Anchor& anchor);
  int rowCount() const;
  QModelIndex indexOf(int row) const;
  int measure(int row) const;
  bool measureRows(int from, qint64 untilHeight, bool upwards);
  // Measures the rows on screen not measured yet; true when that moved rows.
  bool measureVisible();
  void rebuildHeights();
  void rowsRemoved(int start, int end);
  void rowsMoved(int start, int destination);
  void layoutChanged();
  int estimate() const;
  qint64 maxOffset() const;
  void setOffset(qint64 offset);

  std::unique_ptr<Heights> heights_;
  std::function<bool(int)> filter_;
  int estimatedRowHeight_ = 40;
  qint64 measuredSum_ = 0;
  qint64 measuredCount_ = 0;
  int measuredWidth_ = -1;
  bool followsEnd_ = false;
  bool wasAtEnd_ = false;
  Anchor pending_;
  bool inModelChange_ = false;
  int paintedRows_ = 0;
  QList<QMetaObject::Connection> modelConnections_;
};

// A list view over `list`, painted by `delegate`; the view owns its model and the delegate.
template <class T>
ListView* listView(const ObservableList<T>& list, ListDelegate<T>* delegate,
                   QWidget* parent = nullptr) {
  auto* view = new ListView(parent);
  auto* model = new ListModel<T>(list, {}, view);
  delegate->setParent(view);
  view->setItemDelegate(delegate);
  view->setModel(model);
  return view;
}

}  // namespace framework
