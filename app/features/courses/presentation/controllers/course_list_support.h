#pragma once

// What the course list pages share: the controllers' common shape, the search's matching rule,
// the animated scroll to a match, and the notification bars that tell the kind of news by their
// colour.

#include "features/courses/presentation/widgets/course_card.h"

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

void showNoMatch();

// What a course list page shows and asks of its controller: the state that "دوراتي" and
// "المفضلة" hold under the same names, the search, and the few things in which the two lists
// differ. The page reads the observable fields inside its bindings and calls the actions; it keeps
// no state of its own.
class CourseList {
 public:
  virtual ~CourseList() = default;

  framework::Observable<bool> isLoading{true};
  framework::Observable<std::optional<QString>> errorText;
  framework::Observable<QString> query;
  framework::Observable<std::optional<int>> highlightedIndex;
  framework::ScrollController* scrollController = nullptr;

  // The search: stores the text as typed and gives it back; clears it and the mark; marks and
  // scrolls to the first row holding the trimmed, lower-cased text in one of its texts (none
  // found, the "بحث" bar).
  QString setQuery(const QString& value);
  void clearQuery();
  virtual void findAndScroll() = 0;

  // How many rows are listed (an observed read).
  virtual int rowCount() const = 0;
  // Whether a favourite request runs (an observed read): the busy ring turns meanwhile.
  virtual bool anyBusy() const = 0;
  // Reads, observed, what the cards show beside their rows (the hearts), so that its change
  // repaints the cards on screen.
  virtual void watchCards() const {}
  // A click on the card of `row`: on its heart, or anywhere else on it.
  virtual void clickRow(int row, bool onHeart) = 0;
  // The error's retry button: loads the list again.
  virtual void reload() = 0;

 protected:
  void mark(std::optional<int> row, std::optional<qint64> courseId);
  std::optional<qint64> markedCourse() const { return markedCourse_; }

 private:
  std::optional<qint64> markedCourse_;
};

// The list of one row type: the rows, the search over their texts, and the mark kept by course id
// (when the rows change, a favourite taken off above it or a reload, the mark stays on that course
// and highlightedIndex follows it, or goes when the course is no longer listed). A controller
// inherits it and says how a row reads: its course id, its searched texts, its card.
template <class Row>
class CourseListOf : public CourseList {
 public:
  const framework::ObservableList<Row>& rows() const { return *rows_; }

  void findAndScroll() override {
    const QString normalized = normalizedQuery(query.peek());
    if (normalized.isEmpty()) return;
    const std::optional<int> match = texts_.firstMatch(
        rows_->peek(), normalized, std::function<QStringList(const Row&)>(
                                      [this](const Row& row) { return textsOf(row); }));
    mark(match, match ? std::optional<qint64>(idOf(rows_->peek().at(std::size_t(*match))))
                      : std::nullopt);
    if (!match) {
      showNoMatch();
      return;
    }
    scrollToRow(scrollController, *match);
  }
  int rowCount() const override { return rows_->size(); }

  // The card that `row`, a row of the list itself, shows: marked when it is the search's match.
  CourseCardData shownCard(const Row& row) const {
    CourseCardData card = cardOf(row);
    const std::optional<int> marked = highlightedIndex.peek();
    const std::vector<Row>& now = rows_->peek();
    card.isHighlighted = marked && *marked >= 0 && std::size_t(*marked) < now.size() &&
                         &now[std::size_t(*marked)] == &row;
    return card;
  }

 protected:
  // Called by the controller's constructor with its list (a member of its own, made after this
  // base).
  void listRows(framework::ObservableList<Row>& rows) {
    rows_ = &rows;
    follow_ = rows.listen([this] {
      texts_.invalidate();
      followMark();
    });
  }

  virtual qint64 idOf(const Row& row) const = 0;
  virtual QStringList textsOf(const Row& row) const = 0;
  // The row's card, built by courseCardOf, with its heart and busy ring.
  virtual CourseCardData cardOf(const Row& row) const = 0;

 private:
  void followMark() {
    const std::optional<qint64> id = markedCourse();
    if (!id) return;
    const std::vector<Row>& now = rows_->peek();
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (idOf(now[i]) == *id) {
        mark(int(i), id);
        return;
      }
    }
    mark(std::nullopt, std::nullopt);
  }

  framework::ObservableList<Row>* rows_ = nullptr;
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
