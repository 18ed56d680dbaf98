#pragma once

// An observable list: rows of T held by a controller, changed one row change at a time (insert,
// remove, update, move, reset). Row listeners hear of each change twice, just before it and just
// after it, with the rows it touches; that is what a list view's model needs to tell its views
// exactly which rows changed. Plain listeners (bindings, reactive regions that read size()) hear
// after each change.

#include <framework/observable.h>

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace framework {

struct RowChange {
  enum class Kind {
    Insert,  // rows [first, first + count) are new
    Remove,  // rows [first, first + count) go
    Update,  // rows [first, first + count) have new values
    Move,    // the row at `first` goes to index `destination` (count is 1)
    Reset,   // everything may have changed; count is the new number of rows
    Gone,    // the list itself is being destroyed
  };
  Kind kind;
  int first = 0;
  int count = 0;
  int destination = 0;
};

enum class RowPhase { Before, After };

template <class T>
class ObservableList : public ObservableBase {
 public:
  using RowListener = Listeners<RowChange, RowPhase>::Callback;

  ObservableList() = default;
  explicit ObservableList(std::vector<T> rows) : ObservableList() { rows_ = std::move(rows); }
  ~ObservableList() override {
    const RowChange gone{RowChange::Kind::Gone, 0, 0, 0};
    tell(gone, RowPhase::Before);
    tell(gone, RowPhase::After);
  }

  // Reads; inside a binding they make it follow every change of the list.
  int size() const {
    reportRead();
    return static_cast<int>(rows_.size());
  }
  bool isEmpty() const { return size() == 0; }
  const T& at(int row) const {
    reportRead();
    return rows_.at(static_cast<std::size_t>(row));
  }
  const std::vector<T>& rows() const {
    reportRead();
    return rows_;
  }
  // The same without becoming a dependency (views and models read this way).
  const std::vector<T>& peek() const { return rows_; }

  void append(T value) { insert(static_cast<int>(rows_.size()), std::move(value)); }
  void insert(int row, T value) {
    std::vector<T> one;
    one.push_back(std::move(value));
    insert(row, std::move(one));
  }
  void insert(int row, std::vector<T> values) {
    Q_ASSERT(row >= 0 && row <= static_cast<int>(rows_.size()));
    if (values.empty()) return;
    const RowChange change{RowChange::Kind::Insert, row, static_cast<int>(values.size()), 0};
    tell(change, RowPhase::Before);
    rows_.insert(rows_.begin() + row, std::make_move_iterator(values.begin()),
                 std::make_move_iterator(values.end()));
    changed(change);
  }
  void remove(int row, int count = 1) {
    Q_ASSERT(row >= 0 && count >= 0 && row + count <= static_cast<int>(rows_.size()));
    if (count == 0) return;
    const RowChange change{RowChange::Kind::Remove, row, count, 0};
    tell(change, RowPhase::Before);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    changed(change);
  }
  // Replaces the value of one row.
  void set(int row, T value) {
    update(row, [&value](T& current) { current = std::move(value); });
  }
  // Changes one row in place.
  template <class F>
  void update(int row, F&& change) {
    Q_ASSERT(row >= 0 && row < static_cast<int>(rows_.size()));
    const RowChange update{RowChange::Kind::Update, row, 1, 0};
    tell(update, RowPhase::Before);
    change(rows_[static_cast<std::size_t>(row)]);
    changed(update);
  }
  // Moves the row at `from` so that it ends up at index `to`.
  void move(int from, int to) {
    Q_ASSERT(from >= 0 && from < static_cast<int>(rows_.size()));
    Q_ASSERT(to >= 0 && to < static_cast<int>(rows_.size()));
    if (from == to) return;
    const RowChange change{RowChange::Kind::Move, from, 1, to};
    tell(change, RowPhase::Before);
    if (from < to)
      std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    else
      std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
    changed(change);
  }
  // Replaces every row.
  void reset(std::vector<T> rows) {
    tell({RowChange::Kind::Reset, 0, static_cast<int>(rows.size()), 0}, RowPhase::Before);
    rows_ = std::move(rows);
    changed({RowChange::Kind::Reset, 0, static_cast<int>(rows_.size()), 0});
  }
  void clear() { reset({}); }

  // Hears of every row change, before and after it.
  Subscription listenRows(RowListener listener) const { return rowListeners_.add(std::move(listener)); }

 private:
  void tell(const RowChange& change, RowPhase phase) const { rowListeners_.tell(change, phase); }
  void changed(const RowChange& change) {
    tell(change, RowPhase::After);
    notify();
  }

  std::vector<T> rows_;
  Listeners<RowChange, RowPhase> rowListeners_;
};

}  // namespace framework
