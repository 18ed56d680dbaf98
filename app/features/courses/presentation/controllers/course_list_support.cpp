/*
 * Supplies the parts of a course list that do not depend on its row type: comparing search text,
 * scrolling to a match, keeping the mark and showing coloured bars. A search marks its match and
 * then calls scrollToRow, which replaces a scroll still under way. That scroll is found again by
 * its object name among the children of the scroll controller, so no pointer to it is kept.
 */
#include "course_list_support.h"

#include "core/utils/shown_text.h"

#include <framework/overlays.h>
#include <framework/screen_scaler.h>

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

namespace course_list {

QString normalizedQuery(const QString& query) { return query.trimmed().toLower(); }

namespace {
const char* const kRunning = "courseListScroll";
}  // namespace

void stopScrolling(framework::ScrollController* scroll) {
  if (auto* running = scroll->findChild<QVariantAnimation*>(QLatin1String(kRunning))) {
    // The name goes first: a stopped animation is deleted later, from the event loop, and until
    // then it is still a child that findChild would return by this name.
    running->setObjectName(QString());
    running->stop();  // deletes itself when stopped
  }
}

void scrollToRow(framework::ScrollController* scroll, int index) {
  // Rounded after the multiplication, so errors do not add up: with a scaled pitch of 93.6, row 10
  // lies at 936, not at the 940 a pitch rounded to 94 would give.
  const int offset = qRound(index * framework::ScreenScaler::scaledHeight(kRowPitch));
  // One animation per scroll position holder: a new search takes over from a running one.
  stopScrolling(scroll);
  // The scroll controller is the parent, so the animation can be found there and goes with it if
  // the controller is destroyed first.
  auto* animation = new QVariantAnimation(scroll);
  animation->setObjectName(QLatin1String(kRunning));
  animation->setStartValue(scroll->offset());
  animation->setEndValue(offset);
  animation->setDuration(kScrollMs);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  QObject::connect(animation, &QVariantAnimation::valueChanged, scroll,
                   [scroll](const QVariant& value) { scroll->jumpTo(value.toInt()); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  // Moves on to 16 ms at once, so the list takes its first step now and not at the next timer
  // tick.
  animation->setCurrentTime(16);
}

void setMembership(framework::Observable<QSet<qint64>>& set, qint64 id, bool member) {
  // Without a real change update is not called, so observers are not notified for nothing.
  if (set.peek().contains(id) == member) return;
  set.update([id, member](QSet<qint64>& ids) {
    if (member) {
      ids.insert(id);
    } else {
      ids.remove(id);
    }
  });
}

void showBar(News news, const QString& title, const QString& message) {
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  options.textColor = Qt::white;
  switch (news) {
    case News::Removed:
      // The last number is the opacity out of 255: 179 is about 70%, and 217 below about 85%.
      options.background = QColor(0, 0, 0, 179);
      break;
    case News::Added:
      options.background = QColor(0x0A, 0x6B, 0x80, 235);
      break;
    case News::Failed:
      options.background = QColor(0xF4, 0x43, 0x36, 217);
      break;
    case News::NotFound:
      options.background = QColor(0, 0, 0, 166);
      break;
  }
  framework::showNotificationBar(title, shownText(message), options);
}

QString CourseList::setQuery(const QString& value) {
  query.set(value);
  return value;
}

void CourseList::clearQuery() {
  query.set(QString());
  mark(std::nullopt, std::nullopt);
}

// Without a row the course id is dropped too, so the two are set or empty together. The id is
// stored before highlightedIndex changes, so its observers already see the matching course.
void CourseList::mark(std::optional<int> row, std::optional<qint64> courseId) {
  markedCourse_ = row ? courseId : std::nullopt;
  highlightedIndex.set(row);
}

void showNoMatch() {
  showBar(News::NotFound, QStringLiteral("بحث"), QStringLiteral("لا توجد دورة مطابقة للبحث"));
}

}  // namespace course_list
