#pragma once

// What the course list pages share: the search's matching rule, the animated scroll to a match,
// and the notification bars that tell the kind of news by their colour.

#include <framework/observable.h>
#include <framework/observable_list.h>
#include <framework/text_controllers.h>

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace course_list {

// The fixed row pitch of the course lists, in design units: a card and the gap under it.
inline constexpr int kRowPitch = 104;
inline constexpr int kScrollMs = 420;

// The search text as it is compared: trimmed and lower-cased.
QString normalizedQuery(const QString& query);

// The search's view of a list: each row's texts lower-cased and joined once (with a line break,
// which a one-line query cannot hold, so a match never spans two texts), kept until the list
// changes. Finds the first row, in list order, one of whose texts holds the normalized query.
class SearchTexts {
 public:
  // The list changed: the texts are made again at the next search.
  void invalidate() { valid_ = false; }

  template <class Row>
  std::optional<int> firstMatch(const std::vector<Row>& rows, const QString& normalized,
                                const std::function<QStringList(const Row&)>& textsOf) {
    if (!valid_ || texts_.size() != rows.size()) {
      texts_.clear();
      texts_.reserve(rows.size());
      for (const Row& row : rows) texts_.push_back(textsOf(row).join(u'\n').toLower());
      valid_ = true;
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i].contains(normalized)) return int(i);
    }
    return std::nullopt;
  }

 private:
  std::vector<QString> texts_;
  bool valid_ = false;
};

// Animates the list's scroll position to the row at `index` (index x the row pitch, scaled like
// every height; ease-out cubic, 420 ms).
void scrollToRow(framework::ScrollController* scroll, int index);
// Stops a scroll animation that is running.
void stopScrolling(framework::ScrollController* scroll);

// Adds `id` to the set or takes it out, with one change notification when that changes it.
void setMembership(framework::Observable<QSet<qint64>>& set, qint64 id, bool member);

// The search of a course list page: the text as typed, the row the last search found, and the
// search itself (the first row holding the trimmed, lower-cased text in one of its texts is
// marked and scrolled to; none found, the "بحث" bar). The marked row is kept by its course id:
// when the list changes (a favourite taken off above it, a reload), the mark stays on that course
// and highlightedIndex follows it, or goes when the course is no longer listed. A controller
// inherits it and tells it its rows, their course ids and texts, and its scroll position holder.
void showNoMatch();
template <class Row>
class ListSearch {
 public:
  framework::Observable<QString> query;
  framework::Observable<std::optional<int>> highlightedIndex;

  // Stores the search text as typed and gives it back.
  QString setQuery(const QString& value) {
    query.set(value);
    return value;
  }
  void clearQuery() {
    query.set(QString());
    highlightedId_.reset();
    highlightedIndex.set(std::nullopt);
  }
  void findAndScroll() {
    const QString normalized = normalizedQuery(query.peek());
    if (normalized.isEmpty()) return;
    const std::optional<int> match = texts_.firstMatch(rows_->peek(), normalized, textsOf_);
    highlightedId_.reset();
    if (match) highlightedId_ = idOf_(rows_->peek().at(std::size_t(*match)));
    highlightedIndex.set(match);
    if (!match) {
      showNoMatch();
      return;
    }
    scrollToRow(scroll_, *match);
  }

 protected:
  void searchIn(const framework::ObservableList<Row>& rows, framework::ScrollController* scroll,
                std::function<qint64(const Row&)> idOf,
                std::function<QStringList(const Row&)> textsOf) {
    rows_ = &rows;
    scroll_ = scroll;
    idOf_ = std::move(idOf);
    textsOf_ = std::move(textsOf);
    follow_ = rows.listen([this] {
      texts_.invalidate();
      followHighlight();
    });
  }

 private:
  // The marked course's row now.
  void followHighlight() {
    if (!highlightedId_) return;
    std::optional<int> index;
    const std::vector<Row>& now = rows_->peek();
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (idOf_(now[i]) == *highlightedId_) {
        index = int(i);
        break;
      }
    }
    if (!index) highlightedId_.reset();
    highlightedIndex.set(index);
  }

  const framework::ObservableList<Row>* rows_ = nullptr;
  std::function<qint64(const Row&)> idOf_;
  std::optional<qint64> highlightedId_;
  framework::ScrollController* scroll_ = nullptr;
  std::function<QStringList(const Row&)> textsOf_;
  SearchTexts texts_;
  framework::Subscription follow_;
};

// The kinds of news a course list page tells in a bar at the bottom of the screen.
enum class News {
  Removed,   // "المفضلة": black at 70%
  Added,     // "تم": teal at 92%
  Failed,    // "خطأ": red at 85%
  NotFound,  // "بحث": black at 65%
};
void showBar(News news, const QString& title, const QString& message);


}  // namespace course_list
