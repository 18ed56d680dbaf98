/*
 * Shows a list of rows of differing heights without measuring them all: a row starts with an
 * estimated height and is measured through its delegate when a paint or a scroll needs it. Heights
 * turns rows into pixel offsets and back, and the scroll bar's value is an offset into its total.
 * When heights above the view change, the same offset means another row, so model changes save the
 * top row as an anchor beforehand, then update Heights and restore the anchor or go to the end.
 */
#include <framework/list_view.h>
#include <framework/overlay_scroll_bar.h>

#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace framework {

// The height of every row, in blocks of a few hundred rows, each block knowing the sum of its
// shown heights. Finding a row, its offset or the row at an offset walks the block sums and then
// one block, so every operation costs the number of blocks plus one block, whatever the row, and a
// row costs four bytes.
struct ListView::Heights {
  // An entry packs two flags above a 30 bit height: a measured row 40 high is 0x80000028. Hiding
  // sets a flag and leaves the height bits, so a row shown again has its old height at once.
  static constexpr std::uint32_t kMeasured = 1u << 31;
  static constexpr std::uint32_t kHidden = 1u << 30;
  static constexpr std::uint32_t kHeight = kHidden - 1;
  // assign and split make blocks of this size; insert lets a block grow to twice as much before
  // splitting it.
  static constexpr int kBlock = 256;

  struct Block {
    std::vector<std::uint32_t> rows;
    qint64 sum = 0;
  };

  // Kept true by each change: count is the number of entries in all blocks, total is the sum of
  // the block sums, and measured counts the entries with that flag, hidden ones included.
  std::vector<Block> blocks;
  int count = 0;
  qint64 total = 0;
  int measured = 0;

  // A hidden row counts as 0, which is how it drops out of sums, offsets and hit tests.
  static int shown(std::uint32_t entry) {
    return (entry & kHidden) ? 0 : static_cast<int>(entry & kHeight);
  }
  static std::uint32_t make(int height, bool isMeasured, bool hidden) {
    return (static_cast<std::uint32_t>(std::clamp(height, 0, static_cast<int>(kHeight)))) |
           (isMeasured ? kMeasured : 0u) | (hidden ? kHidden : 0u);
  }

  // The block that holds `row` and the row's place in it; a row equal to count is the place
  // after the last row.
  std::pair<std::size_t, int> locate(int row) const {
    // The last block is tried first, so appending needs no walk. With blocks of 256, 256 and 88
    // rows, row 600 is the place {2, 88}.
    if (!blocks.empty() && row >= count - static_cast<int>(blocks.back().rows.size()))
      return {blocks.size() - 1, row - (count - static_cast<int>(blocks.back().rows.size()))};
    int start = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const int size = static_cast<int>(blocks[b].rows.size());
      if (row < start + size) return {b, row - start};
      start += size;
    }
    return {blocks.size(), 0};
  }

  // There is no range check: `row` must lie between 0 and count - 1, here and in set().
  std::uint32_t get(int row) const {
    const auto [b, i] = locate(row);
    return blocks[b].rows[static_cast<std::size_t>(i)];
  }

  void set(int row, std::uint32_t entry) {
    const auto [b, i] = locate(row);
    std::uint32_t& slot = blocks[b].rows[static_cast<std::size_t>(i)];
    // The sums move by the difference alone: a row going from 20 to 36 adds 16 to its block and to
    // the total.
    const qint64 change = shown(entry) - shown(slot);
    measured += ((entry & kMeasured) ? 1 : 0) - ((slot & kMeasured) ? 1 : 0);
    slot = entry;
    blocks[b].sum += change;
    total += change;
  }

  void insert(int row, int n, std::uint32_t entry) {
    if (n <= 0) return;
    // After assign(0) or the removal of all rows there is no block left to insert into.
    if (blocks.empty()) blocks.emplace_back();
    auto [b, i] = locate(row);
    if (b == blocks.size()) {
      b = blocks.size() - 1;
      i = static_cast<int>(blocks[b].rows.size());
    }
    Block& block = blocks[b];
    block.rows.insert(block.rows.begin() + i, static_cast<std::size_t>(n), entry);
    const qint64 added = static_cast<qint64>(shown(entry)) * n;
    block.sum += added;
    total += added;
    count += n;
    if (entry & kMeasured) measured += n;
    // All new rows go into one block first: 600 rows put into a block of 100 make 700, split into
    // 256, 256 and 188. split() replaces the block, so `block` must not be used after it.
    if (block.rows.size() > 2 * kBlock) split(b);
  }

  // `row` stays the same through the loop, because later rows close up to it. Removing 300 rows at
  // row 200 from blocks of 256 takes 56 from the first block and 244 from the next. A range that
  // reaches past the end stops at count.
  void remove(int row, int n) {
    while (n > 0 && row < count) {
      auto [b, i] = locate(row);
      Block& block = blocks[b];
      const int take = std::min(n, static_cast<int>(block.rows.size()) - i);
      auto first = block.rows.begin() + i;
      for (auto it = first; it != first + take; ++it) {
        block.sum -= shown(*it);
        total -= shown(*it);
        if (*it & kMeasured) --measured;
      }
      block.rows.erase(first, first + take);
      count -= take;
      n -= take;
      if (block.rows.empty()) {
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(b));
      } else if (b + 1 < blocks.size() &&
                 block.rows.size() + blocks[b + 1].rows.size() <= kBlock) {
        // Small neighbours merge, so the number of blocks follows the number of rows.
        block.rows.insert(block.rows.end(), blocks[b + 1].rows.begin(), blocks[b + 1].rows.end());
        // total already holds the neighbour's rows, so only the block sum changes. A merged block
        // has at most 256 rows, half the limit for a split, so a few rows coming and going do not
        // split and merge it in turn.
        block.sum += blocks[b + 1].sum;
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1);
      }
    }
  }

  void split(std::size_t b) {
    // The parts are built in full before the erase, since `rows` refers into the block being
    // replaced. The totals stay as they are because no row is added or lost.
    std::vector<Block> parts;
    const auto& rows = blocks[b].rows;
    for (std::size_t at = 0; at < rows.size(); at += kBlock) {
      Block part;
      part.rows.assign(rows.begin() + static_cast<std::ptrdiff_t>(at),
                       rows.begin() + static_cast<std::ptrdiff_t>(std::min(at + kBlock, rows.size())));
      for (std::uint32_t entry : part.rows) part.sum += shown(entry);
      parts.push_back(std::move(part));
    }
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(b));
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(b),
                  std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
  }

  // Every entry through `change`, the sums counted again (a filter, a new width).
  template <class F>
  void rewrite(F&& change) {
    // `change` gets the rows in rising order, hidden ones too, and returns the new entry. It must
    // not use the sums of this object, which are only partly counted during the pass.
    int row = 0;
    total = 0;
    measured = 0;
    for (Block& block : blocks) {
      block.sum = 0;
      for (std::uint32_t& entry : block.rows) {
        entry = change(row++, entry);
        block.sum += shown(entry);
        if (entry & kMeasured) ++measured;
      }
      total += block.sum;
    }
  }

  void assign(int n, std::uint32_t entry) {
    blocks.clear();
    count = 0;
    total = 0;
    measured = 0;
    for (int at = 0; at < n; at += kBlock) {
      Block block;
      block.rows.assign(static_cast<std::size_t>(std::min(kBlock, n - at)), entry);
      block.sum = static_cast<qint64>(shown(entry)) * static_cast<qint64>(block.rows.size());
      total += block.sum;
      blocks.push_back(std::move(block));
    }
    count = n;
    if (entry & kMeasured) measured = n;
  }

  // The sum of the shown heights of the rows before `row`.
  qint64 offsetOf(int row) const {
    if (row >= count) return total;
    // Whole blocks are skipped by their sum, and only the block with `row` is read entry by entry.
    // With heights 20, hidden and 30, row 2 has the offset 20.
    qint64 offset = 0;
    int start = 0;
    for (const Block& block : blocks) {
      const int size = static_cast<int>(block.rows.size());
      if (row >= start + size) {
        offset += block.sum;
        start += size;
        continue;
      }
      for (int i = 0; i < row - start; ++i) offset += shown(block.rows[static_cast<std::size_t>(i)]);
      break;
    }
    return offset;
  }

  // The shown row whose span holds `y`, with its top; {-1, total} past the last row.
  std::pair<int, qint64> rowAt(qint64 y) const {
    if (y < 0) y = 0;
    qint64 top = 0;
    int start = 0;
    for (const Block& block : blocks) {
      // The comparison includes equality, so a block whose rows are all hidden is skipped as well.
      if (y >= top + block.sum) {
        top += block.sum;
        start += static_cast<int>(block.rows.size());
        continue;
      }
      for (std::size_t i = 0; i < block.rows.size(); ++i) {
        const int height = shown(block.rows[i]);
        // A row of height 0 can never satisfy this, so a hidden row is not returned: with heights
        // 20, hidden and 30, y = 20 gives row 2 with top 20.
        if (y < top + height) return {start + static_cast<int>(i), top};
        top += height;
      }
    }
    return {-1, total};
  }
};

ListView::ListView(QWidget* parent) : QAbstractItemView(parent), heights_(std::make_unique<Heights>()) {
  setObjectName(QStringLiteral("listView"));
  setEditTriggers(NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(ScrollPerPixel);
  OverlayScrollBar::attach(this, QColor(0, 0, 0, 90));
}

ListView::~ListView() = default;

void ListView::setModel(QAbstractItemModel* model) {
  // The base class drops only its own connections to the old model, so those made here are cut by
  // hand.
  for (const auto& connection : std::as_const(modelConnections_)) disconnect(connection);
  modelConnections_.clear();
  QAbstractItemView::setModel(model);
  if (model) {
    // Must run before the rows change, while heights_ still matches the model; the handlers that
    // run afterwards rely on what it stores.
    auto take = [this] {
      pending_ = anchor();
      wasAtEnd_ = isAtEnd();
      inModelChange_ = true;
    };
    // Insertions, coming removals, data changes and the end of a reset need no connection here, as
    // the base class already connects them to virtual methods overridden below.
    modelConnections_ << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, take)
                      << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, take)
                      << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, take)
                      << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, take)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this,
                                 [this](const QModelIndex& parent, int start, int end) {
                                   if (parent == rootIndex()) rowsRemoved(start, end);
                                 })
                      << connect(model, &QAbstractItemModel::rowsMoved, this,
                                 [this](const QModelIndex&, int start, int end, const QModelIndex&,
                                        int destination) {
                                   (void)end;
                                   rowsMoved(start, destination);
                                 })
                      << connect(model, &QAbstractItemModel::layoutChanged, this,
                                 [this] { layoutChanged(); });
  }
  rebuildHeights();
  setOffset(0);
}

// Applies to entries made later, and only until a first row has been measured. The floor of 1
// keeps unmeasured rows from having no height and so never being found by rowAt.
void ListView::setEstimatedRowHeight(int height) { estimatedRowHeight_ = std::max(1, height); }

void ListView::setFollowsEnd(bool follows) { followsEnd_ = follows; }

int ListView::rowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QModelIndex ListView::indexOf(int row) const {
  return model() && row >= 0 ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// The mean of the heights measured so far, rounded down: 20 and 31 give 25. Better estimates mean
// smaller corrections when rows are measured.
int ListView::estimate() const {
  return measuredCount_ > 0 ? static_cast<int>(measuredSum_ / measuredCount_)
                            : estimatedRowHeight_;
}

// Content shorter than the viewport gives 0, not a negative offset.
qint64 ListView::maxOffset() const {
  return std::max<qint64>(0, heights_->total - viewport()->height());
}

int ListView::verticalOffset() const { return verticalScrollBar()->value(); }

// Also true for an empty or short list, so a view that follows its end does so from the first row
// on.
bool ListView::isAtEnd() const { return verticalOffset() >= maxOffset(); }

qint64 ListView::contentHeight() const { return heights_->total; }

int ListView::measuredRowCount() const { return heights_->measured; }

void ListView::setOffset(qint64 offset) {
  // The range comes first: the bar clamps a value to its range, so an offset beyond the old
  // maximum would be cut off.
  updateGeometries();
  verticalScrollBar()->setValue(static_cast<int>(std::clamp<qint64>(offset, 0, maxOffset())));
}

// The row at the top edge and how many of its pixels are scrolled away: with rows 40 high and an
// offset of 100, row 2 and a delta of 20.
ListView::Anchor ListView::anchor() const {
  const auto [row, top] = heights_->rowAt(verticalOffset());
  if (row < 0) return {};
  return {row, verticalOffset() - top};
}

void ListView::restore(const Anchor& anchor) {
  // Without a usable row the present offset is kept, but clamped to the new range.
  if (anchor.row < 0 || anchor.row >= heights_->count) {
    setOffset(verticalOffset());
    return;
  }
  // If one more row of 40 now lies above the row from that example, this gives 120 + 20 = 140 and
  // the picture stands still.
  setOffset(heights_->offsetOf(anchor.row) + anchor.delta);
}

int ListView::measure(int row) const {
  const QModelIndex index = indexOf(row);
  QAbstractItemDelegate* delegate = index.isValid() ? itemDelegateForIndex(index) : nullptr;
  if (!delegate) return estimate();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The delegate gets the viewport's width, so one that wraps its text can work out the height.
  option.rect = QRect(0, 0, viewport()->width(), estimate());
  // An invalid size has a height of -1, which counts as 0.
  return std::max(0, delegate->sizeHint(option, index).height());
}

// Measures the rows not measured yet from `from` down (or up) until `untilHeight` of shown rows is
// covered; true when a height changed.
bool ListView::measureRows(int from, qint64 untilHeight, bool upwards) {
  bool changed = false;
  qint64 covered = 0;
  for (int row = from; row >= 0 && row < heights_->count && covered < untilHeight;
       row += upwards ? -1 : 1) {
    std::uint32_t entry = heights_->get(row);
    // Hidden rows are passed over unmeasured and cover nothing, so the walk goes on beyond them.
    if (entry & Heights::kHidden) continue;
    if (!(entry & Heights::kMeasured)) {
      const int height = measure(row);
      measuredSum_ += height;
      ++measuredCount_;
      const std::uint32_t measured = Heights::make(height, true, false);
      // A height that equals the estimate moves no other row, so it is marked as measured without
      // reporting a change.
      if (Heights::shown(measured) != Heights::shown(entry)) changed = true;
      heights_->set(row, measured);
      entry = measured;
    }
    covered += Heights::shown(entry);
  }
  return changed;
}

bool ListView::measureVisible() {
  if (measuredWidth_ != viewport()->width()) {
    // Heights may depend on the width: every row is measured again when it is next shown, and
    // keeps its old height as its estimate until then.
    measuredWidth_ = viewport()->width();
    heights_->rewrite([](int, std::uint32_t entry) { return entry & ~Heights::kMeasured; });
  }
  bool moved = false;
  // New heights can bring further rows into view, so the measuring repeats until a pass changes
  // nothing. The limit of four bounds the work in one paint.
  for (int pass = 0; pass < 4; ++pass) {
    const Anchor place = anchor();
    // With no row at the offset, the rows are measured upwards from the last one instead.
    const int from = place.row >= 0 ? place.row : std::max(0, heights_->count - 1);
    // The delta is added because that part of the first row lies above the view: a delta of 20 and
    // a viewport of 400 need 420 pixels of rows.
    const bool changed =
        place.row >= 0 ? measureRows(from, place.delta + viewport()->height(), false)
                       : measureRows(from, viewport()->height(), true);
    if (!changed) break;
    moved = true;
    restore(place);
  }
  return moved;
}

// Drops all measured heights and asks the filter about every row, so the model must already hold
// its new rows.
void ListView::rebuildHeights() {
  heights_->assign(rowCount(), Heights::make(estimate(), false, false));
  if (filter_) {
    heights_->rewrite([this](int row, std::uint32_t entry) {
      return filter_(row) ? entry : entry | Heights::kHidden;
    });
  }
}

void ListView::reset() {
  QAbstractItemView::reset();
  if (!heights_) return;
  rebuildHeights();
  // Uses what was stored before the reset. The anchor's row number is taken over as it is; if it
  // is now beyond the last row, restore falls back to the clamped offset.
  if (followsEnd_ && wasAtEnd_)
    scrollToEnd();
  else
    restore(pending_);
  inModelChange_ = false;
  viewport()->update();
}

void ListView::layoutChanged() {
  // The rows may be in another order now, so no stored height can be matched to its row.
  rebuildHeights();
  restore(pending_);
  inModelChange_ = false;
  viewport()->update();
}

void ListView::doItemsLayout() {
  // Rows are laid out as they come into view; a layout pass only refreshes the scroll range.
  QAbstractItemView::doItemsLayout();
}

void ListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  if (parent == rootIndex()) {
    // Both ends are included: 3 to 5 is three rows.
    const int n = end - start + 1;
    heights_->insert(start, n, Heights::make(estimate(), false, false));
    if (filter_) {
      for (int row = start; row <= end; ++row)
        if (!filter_(row)) heights_->set(row, heights_->get(row) | Heights::kHidden);
    }
    Anchor place = pending_;
    // Rows inserted at or above the anchor push it down: anchor 10 becomes 13 when three rows come
    // in at 4. Rows added exactly at the anchor therefore land above the view.
    if (place.row >= start) place.row += n;
    if (followsEnd_ && wasAtEnd_)
      scrollToEnd();
    else
      restore(place);
    // Rows that land below the bottom of the view need no paint, only the scroll range.
    if (heights_->offsetOf(start) <= verticalOffset() + viewport()->height()) viewport()->update();
  }
  inModelChange_ = false;
  QAbstractItemView::rowsInserted(parent, start, end);
}

void ListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  if (parent == rootIndex()) {
    pending_ = anchor();
    wasAtEnd_ = isAtEnd();
  }
  // Set before the base call, which may pick a new current row when the old one goes;
  // currentChanged then leaves the scroll position alone.
  inModelChange_ = true;
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void ListView::rowsRemoved(int start, int end) {
  const int n = end - start + 1;
  // Asked before the heights and the scroll position change.
  const bool visible = heights_->offsetOf(start) <= verticalOffset() + viewport()->height();
  heights_->remove(start, n);
  // With rows 3 to 5 removed, anchor 8 becomes 5, anchor 1 stays, and anchor 4 becomes the start
  // of row 3, the first row after the gap. If nothing follows the gap, restore keeps the clamped
  // offset.
  Anchor place = pending_;
  if (place.row > end) {
    place.row -= n;
  } else if (place.row >= start) {
    place = {start, 0};
  }
  if (followsEnd_ && wasAtEnd_)
    scrollToEnd();
  else
    restore(place);
  inModelChange_ = false;
  if (visible) viewport()->update();
}

void ListView::rowsMoved(int start, int destination) {
  // One row at a time: ListModel moves single rows.
  const int to = destination > start ? destination - 1 : destination;
  // The destination counts in the old numbering, so moving row 2 before row 5 puts it at 4. The
  // entry travels along, and the row need not be measured again.
  const std::uint32_t entry = heights_->get(start);
  heights_->remove(start, 1);
  heights_->insert(to, 1, entry);
  Anchor place = pending_;
  // The anchor follows its own row if that is the one moved; otherwise it shifts first for the
  // removal and then for the insertion. Moving 2 to 4 turns anchor 3 into 2.
  if (place.row == start) {
    place.row = to;
  } else if (place.row >= 0) {
    if (place.row > start) --place.row;
    if (place.row >= to) ++place.row;
  }
  restore(place);
  inModelChange_ = false;
  viewport()->update();
}

void ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles) {
  if (topLeft.isValid() && topLeft.parent() == rootIndex()) {
    const int last = std::min(bottomRight.row(), heights_->count - 1);
    for (int row = topLeft.row(); row <= last; ++row) {
      // The old height stays as the estimate, so nothing shifts until a paint measures the row.
      std::uint32_t entry = heights_->get(row) & ~Heights::kMeasured;
      if (filter_) {
        // The filter is asked again because new data can change its answer; without a filter, a
        // flag from setRowHidden is kept.
        entry &= ~Heights::kHidden;
        if (!filter_(row)) entry |= Heights::kHidden;
      }
      heights_->set(row, entry);
    }
  }
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (inModelChange_) {
    // The current row moved because of a change of the rows: the view stays where it is.
    viewport()->update();
    return;
  }
  // Outside a model change the base class may scroll to the new current row, through scrollTo.
  QAbstractItemView::currentChanged(current, previous);
}

// An empty function lifts the filter. Each hidden flag is worked out anew, so rows hidden by
// setRowHidden show again unless the filter hides them.
void ListView::setRowFilter(std::function<bool(int row)> visible) {
  filter_ = std::move(visible);
  heights_->rewrite([this](int row, std::uint32_t entry) {
    entry &= ~Heights::kHidden;
    return filter_ && !filter_(row) ? entry | Heights::kHidden : entry;
  });
  // A new search starts at its first match.
  setOffset(0);
  viewport()->update();
}

void ListView::setRowHidden(int row, bool hidden) {
  if (row < 0 || row >= heights_->count) return;
  // This is no model change, so no stored anchor exists and one is taken here, before the heights
  // move.
  const Anchor place = anchor();
  std::uint32_t entry = heights_->get(row) & ~Heights::kHidden;
  heights_->set(row, hidden ? entry | Heights::kHidden : entry);
  restore(place);
  viewport()->update();
}

bool ListView::isRowHidden(int row) const {
  return row >= 0 && row < heights_->count && (heights_->get(row) & Heights::kHidden);
}

bool ListView::isIndexHidden(const QModelIndex& index) const { return isRowHidden(index.row()); }

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (index.isValid() && index.parent() == rootIndex()) scrollToRow(index.row(), hint);
}

void ListView::scrollToRow(int row, ScrollHint hint) {
  if (row < 0 || row >= heights_->count || isRowHidden(row)) return;
  // The rows around the target are measured first, up to a screenful on the side where the top
  // of the view will fall, so that the first visible row (which paints keep in place) is exact.
  const int height = viewport()->height();
  if (hint != PositionAtTop) measureRows(row, height, true);
  if (hint != PositionAtBottom) measureRows(row, height, false);
  // Read after the measuring above, which can change both the offset and the height of the row.
  const qint64 top = heights_->offsetOf(row);
  const qint64 bottom = top + Heights::shown(heights_->get(row));
  qint64 target = verticalOffset();
  switch (hint) {
    case PositionAtTop:
      target = top;
      break;
    case PositionAtBottom:
      target = bottom - height;
      break;
    case PositionAtCenter:
      target = (top + bottom) / 2 - height / 2;
      break;
    // Scrolls as little as needed: at offset 1000 in a view of 400, a row from 1450 to 1490 gives
    // 1090, and a row already in full view changes nothing.
    case EnsureVisible:
      if (top < target)
        target = top;
      else if (bottom > target + height)
        target = bottom - height;
      break;
  }
  // Targets out of range are clamped: the first row, 40 high, placed at the bottom of a view of
  // 400 would ask for -360 and gets 0.
  setOffset(target);
  viewport()->update();
}

void ListView::scrollToEnd() {
  // The last screenful is measured first, since maxOffset depends on the total. In an empty list
  // the walk starts at -1 and does nothing.
  measureRows(heights_->count - 1, viewport()->height(), true);
  setOffset(maxOffset());
  viewport()->update();
}

// The result is in viewport coordinates and may lie outside the viewport. A row not measured yet
// gives its estimated height.
QRect ListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex() || index.row() >= heights_->count)
    return {};
  const int height = Heights::shown(heights_->get(index.row()));
  if (height == 0) return {};
  const qint64 top = heights_->offsetOf(index.row()) - verticalOffset();
  return QRect(0, static_cast<int>(top), viewport()->width(), height);
}

QModelIndex ListView::indexAt(const QPoint& point) const {
  const auto [row, top] = heights_->rowAt(verticalOffset() + point.y());
  (void)top;
  return row >= 0 && point.x() >= 0 && point.x() < viewport()->width() ? indexOf(row)
                                                                       : QModelIndex();
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int count = heights_->count;
  if (count == 0) return {};
  const QModelIndex current = currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  // The first shown row from `from` in the direction of `step`, or -1 at the end of the list, in
  // which case the current row stays.
  auto shownFrom = [this, count](int from, int step) {
    for (int r = from; r >= 0 && r < count; r += step)
      if (!isRowHidden(r)) return r;
    return -1;
  };
  int next = -1;
  switch (action) {
    case MoveUp:
    case MovePrevious:
      next = row < 0 ? shownFrom(0, 1) : shownFrom(row - 1, -1);
      break;
    case MoveDown:
    case MoveNext:
      // Without a current row, `row` is -1 and the search starts at row 0.
      next = shownFrom(row + 1, 1);
      break;
    // Goes to the row one viewport height above the current top: with rows 40 high and a view of
    // 400, row 25 at 1000 leads to 600 and row 15.
    case MovePageUp: {
      const qint64 y = std::max<qint64>(0, heights_->offsetOf(std::max(row, 0)) -
                                               viewport()->height());
      next = heights_->rowAt(y).first;
      break;
    }
    case MovePageDown: {
      const qint64 y = heights_->offsetOf(std::max(row, 0)) + viewport()->height();
      next = heights_->rowAt(y).first;
      // A page that reaches past the end goes to the last shown row.
      if (next < 0) next = shownFrom(count - 1, -1);
      break;
    }
    case MoveHome:
      next = shownFrom(0, 1);
      break;
    case MoveEnd:
      next = shownFrom(count - 1, -1);
      break;
    default:
      break;
  }
  return next >= 0 ? indexOf(next) : current;
}

void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  if (!selectionModel()) return;
  const int first = heights_->rowAt(verticalOffset() + rect.top()).first;
  if (first < 0) return;
  // A rect's bottom is its top plus height minus one, so an empty rect can give a row above
  // `first`; the max below keeps the range in order.
  int last = heights_->rowAt(verticalOffset() + rect.bottom()).first;
  if (last < 0) last = heights_->count - 1;
  selectionModel()->select(QItemSelection(indexOf(first), indexOf(std::max(first, last))),
                           command);
}

QRegion ListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  // The loop is cut to the rows in view, so selecting a very long list costs no more than a
  // screenful.
  const int firstShown = heights_->rowAt(verticalOffset()).first;
  if (firstShown < 0) return region;
  int lastShown = heights_->rowAt(verticalOffset() + viewport()->height()).first;
  if (lastShown < 0) lastShown = heights_->count - 1;
  for (const QItemSelectionRange& range : selection) {
    if (range.parent() != rootIndex()) continue;
    for (int row = std::max(range.top(), firstShown); row <= std::min(range.bottom(), lastShown);
         ++row)
      region += visualRect(indexOf(row));
  }
  return region;
}

QSize ListView::viewportSizeHint() const { return {200, 200}; }

void ListView::paintEvent(QPaintEvent* event) {
  // Only the rows the paint needs are painted: a changed row, or the two rows a search unmarks and
  // marks, costs their paint alone. Measuring a row anew moves the rows below it: then all of them.
  QRegion dirty = event->region().intersected(viewport()->rect());
  // Measuring can also move the scroll position, so it comes before the offset is read and the
  // first row is drawn.
  if (measureVisible()) {
    // What this paint leaves out is painted by the next one.
    if (!QRegion(viewport()->rect()).subtracted(dirty).isEmpty()) viewport()->update();
    dirty = viewport()->rect();
  }
  QPainter painter(viewport());
  const int width = viewport()->width();
  const qint64 offset = verticalOffset();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QStyle::State base = option.state;
  const QModelIndex current = currentIndex();
  paintedRows_ = 0;
  int next = 0;  // rows before it are painted
  // The region's rectangles come in bands from top to bottom; a row that spans two bands is
  // painted once.
  for (const QRect& band : dirty) {
    auto [row, top] = heights_->rowAt(offset + band.top());
    const qint64 bottom = offset + band.top() + band.height();
    for (; row >= 0 && row < heights_->count && top < bottom; ++row) {
      const int height = Heights::shown(heights_->get(row));
      if (height == 0) continue;
      // Rows 40 high with a band ending at 60 show the case: the next band finds row 1 again, but
      // `next` is already 2, so only its height is added.
      if (row >= next) {
        const QModelIndex index = indexOf(row);
        option.rect = QRect(0, static_cast<int>(top - offset), width, height);
        // One option object serves all rows, so the state is reset or the last row's selection
        // would carry over.
        option.state = base;
        if (selectionModel() && selectionModel()->isSelected(index))
          option.state |= QStyle::State_Selected;
        if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
        if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index))
          delegate->paint(&painter, option, index);
        ++paintedRows_;
        next = row + 1;
      }
      top += height;
    }
  }
}

void ListView::resizeEvent(QResizeEvent* event) {
  const bool stayAtEnd = followsEnd_ && isAtEnd();
  // Read before the base call, which updates the scroll range and may clamp the offset.
  const Anchor place = anchor();
  QAbstractItemView::resizeEvent(event);
  if (stayAtEnd)
    scrollToEnd();
  else
    restore(place);
}

void ListView::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(24);
  bar->setPageStep(viewport()->height());
  // The total is 64 bits wide but a scroll bar holds an int, so the range is capped.
  bar->setRange(0, static_cast<int>(std::min<qint64>(maxOffset(), INT_MAX)));
  QAbstractItemView::updateGeometries();
}

// Nothing is shifted on screen: a full repaint also measures the rows that have just come into
// view.
void ListView::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace framework
