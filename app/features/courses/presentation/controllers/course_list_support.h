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

// The index of the first row, in list order, one of whose texts holds the normalized query
// (each text lower-cased); none when no row matches.
template <class Row>
std::optional<int> firstMatch(const std::vector<Row>& rows, const QString& normalized,
                              const std::function<QStringList(const Row&)>& textsOf) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const QString& text : textsOf(rows[i])) {
      if (text.toLower().contains(normalized)) return int(i);
    }
  }
  return std::nullopt;
}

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
