#pragma once

// A course card of the course lists, painted by the list's delegate: a white card with a soft
// shadow holding, in one row, a badge with a book icon, the title (bold, at most two lines) over
// its chips (teacher, subject, track), the favourite button and a chevron. Every card is the same
// height, so the lists have a fixed row pitch (course_list::kRowPitch).

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

struct CourseCardData {
  QString title;
  QString teacher;
  QString subject;
  QString track;
  bool isFavourite = false;
  bool isBusy = false;
  bool isHighlighted = false;  // the last search's match
};

// The card of a course row, the one mapping of both lists: the texts trimmed; the title is the
// course's name, else its subject, else "—".
CourseCardData courseCardOf(const QString& name, const QString& teacher, const QString& subject,
                            const QString& track = {});

// The two pages draw their cards slightly differently.
enum class CourseCardKind {
  MyCourses,   // heart filled or outlined
  Favourites,  // heart always filled; sizes held within fixed pixel ranges
};

namespace course_card {

// The card's height and the gap under it, in design units (together the row pitch).
inline constexpr double kHeight = 92;
inline constexpr double kGap = 12;

// The card as it is painted: its texts from the server as shownName gives them (without direction
// controls, names and titles cut short), so a huge text never reaches a text layout.
CourseCardData shownCard(const CourseCardData& card);

// The card's rectangle inside a row of the list.
QRectF cardRect(const QRectF& row);
// The favourite button inside a row, for painting and for telling a click on it apart.
QRectF heartRect(const QRectF& row, CourseCardKind kind, Qt::LayoutDirection direction);
// Paints a card (as shownCard gives it) into a row; `spinAngle` turns the progress ring of a busy
// card.
void paint(QPainter& painter, const QRectF& row, const CourseCardData& card, CourseCardKind kind,
           Qt::LayoutDirection direction, int spinAngle);
// The same through a cache of painted cards: a card that looks the same as when it was last
// painted (same texts, state, size and direction) is copied rather than laid out and drawn again.
// Busy cards, whose ring turns, are always drawn.
void paintCached(QPainter& painter, const QRectF& row, const CourseCardData& card,
                 CourseCardKind kind, Qt::LayoutDirection direction, int spinAngle);

// Paints the placeholder of a loading card; `pulse` (0 to 1) moves between the two pale tints.
void paintSkeleton(QPainter& painter, const QRectF& row, double pulse,
                   Qt::LayoutDirection direction);

}  // namespace course_card
