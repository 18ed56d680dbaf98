#pragma once

// What the course list pages share: the search's matching rule, the animated scroll to a match,
// and the notification bars that tell the kind of news by their colour.

#include <framework/text_controllers.h>

#include <QColor>
#include <QList>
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

// The kinds of news a course list page tells in a bar at the bottom of the screen.
enum class News {
  Removed,   // "المفضلة": black at 70%
  Added,     // "تم": teal at 92%
  Failed,    // "خطأ": red at 85%
  NotFound,  // "بحث": black at 65%
};
void showBar(News news, const QString& title, const QString& message);

// The bar of a search that found nothing.
void showNoMatch();

}  // namespace course_list
