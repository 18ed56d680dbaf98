#pragma once

// The course page's syllabus: one tile per unit (its title, length, watched count and a thin bar
// of its progress) that opens to its chapters, each of which opens to its lesson rows. The units,
// chapters and lessons are rows of one list view; opening or closing a tile shows or hides its
// rows (a fade of 180 ms for a unit, 200 ms for a chapter), and a new syllabus replaces the rows
// while the tiles that were open stay open as long as the syllabus keeps its shape.

#include "features/courses/presentation/controllers/course_syllabus.h"
#include "fitted_list_view.h"

#include <framework/observable_list.h>

#include <QColor>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QRectF;
class QVariantAnimation;

// A thin rounded bar on its track, filled to `value` (0 to 1) from the reading start.
void paintProgressBar(QPainter& painter, const QRectF& box, double value, bool rtl,
                      const QColor& fill);

// One row of the syllabus list.
struct SyllabusRow {
  enum class Kind {
    UnitHeader,      // the unit's header: badge, title, length, bar, arrow and count
    UnitDivider,     // the thin line under an open unit's header
    ChapterHeader,   // a chapter's header: folder, title, arrow
    ChapterDivider,  // the thin line under an open chapter's header
    Lesson,          // a lesson row of an open chapter
    ChapterFoot,     // the end of a chapter's tile and the gap after it
    UnitFoot,        // the end of a unit's tile and the gap after it
  };
  Kind kind = Kind::UnitHeader;
  int unit = 0;
  int chapter = -1;  // within the unit's shown chapters
  QString text;      // the unit's or the chapter's title, or the lesson's display text
  qint64 seconds = 0;  // a unit's length
  int done = 0;        // a unit's completed lessons
  int total = 0;       // a unit's lessons
  SyllabusLesson lesson;  // a lesson row's lesson
  bool operator==(const SyllabusRow&) const = default;
};

class SyllabusView : public QWidget {
  Q_OBJECT

 public:
  // `openLesson` runs when a lesson row is chosen.
  SyllabusView(const framework::ObservableList<SyllabusModule>& modules,
               std::function<void(const SyllabusLesson&)> openLesson, QWidget* parent = nullptr);
  ~SyllabusView() override;

  bool isUnitExpanded(int unit) const { return expandedUnits_.contains(unit); }
  bool isChapterExpanded(int unit, int chapter) const {
    return expandedChapters_.contains({unit, chapter});
  }
  void toggleUnit(int unit);
  void toggleChapter(int unit, int chapter);
  // How much of a unit's body (chapter -1) or a chapter's body shows while it fades in or out.
  double opacity(int unit, int chapter = -1) const { return opacity_.value({unit, chapter}, 1.0); }
  FittedListView* list() const { return list_; }
  const framework::ObservableList<SyllabusRow>& rows() const { return rows_; }

 private:
  using Key = QPair<int, int>;  // (unit, chapter), chapter -1 for a unit's own body

  void rebuildRows();
  bool rowShown(int row) const;
  void applyShownRows(int unit);
  void fade(Key key, bool opening);
  void choose(int row);

  const framework::ObservableList<SyllabusModule>& modules_;
  std::function<void(const SyllabusLesson&)> openLesson_;
  framework::ObservableList<SyllabusRow> rows_;
  FittedListView* list_ = nullptr;
  QSet<int> expandedUnits_;
  QSet<Key> expandedChapters_;
  QSet<Key> shownBodies_;  // open, or closing while their fade runs
  QHash<Key, double> opacity_;
  QHash<Key, QPointer<QVariantAnimation>> fades_;
  std::vector<int> unitFirstRow_;  // where each unit's rows start, and the end
  framework::Subscription modulesSubscription_;
};
