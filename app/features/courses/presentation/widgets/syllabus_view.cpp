/*
 * Flattens the course's units, chapters and lessons into one vector of rows and draws foldable,
 * nested tiles from them. rebuildRows() fills rows_ from modules_ at construction and whenever the
 * modules change, and SyllabusDelegate paints for each row the slice of the tiles that crosses it.
 * A tap goes from choose() through toggleUnit() or toggleChapter() to fade(), which writes
 * shownBodies_ and opacity_: rowShown() reads the first to hide rows, the delegate reads the
 * second to blend them. Both are keyed by position, so they hold only while the syllabus keeps its
 * shape.
 */
#include "syllabus_view.h"

#include "features/courses/presentation/course_details_style.h"

#include "core/utils/assets.h"
#include "core/utils/shown_text.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace st = course_details_style;
using framework::ScreenScaler;
using Kind = SyllabusRow::Kind;

namespace {

// Rounded because the list takes whole pixel heights; the painting code scales the same constants
// without rounding.
int designHeight(double height) { return qRound(ScreenScaler::scaledHeight(height)); }

// The delegate and the list's row height callback both ask here, so they agree on the geometry.
// Gaps belong to the rows themselves: a lesson row is lessonHeight plus lessonGap, and a foot row
// includes the space after its tile.
int rowHeightOf(Kind kind) {
  switch (kind) {
    case Kind::UnitHeader: return designHeight(st::unitHeaderHeight);
    case Kind::UnitDivider: return designHeight(st::unitDividerHeight);
    case Kind::ChapterHeader: return designHeight(st::chapterHeaderHeight);
    case Kind::ChapterDivider: return designHeight(st::chapterDividerHeight);
    case Kind::Lesson: return designHeight(st::lessonHeight + st::lessonGap);
    case Kind::ChapterFoot: return designHeight(st::chapterFootHeight + st::tileGap);
    case Kind::UnitFoot: return designHeight(st::unitFootHeight + st::tileGap);
  }
  return 0;
}

// A box `length` long at `start` from the reading start of `row` (its right edge right to left).
QRectF fromStart(const QRectF& row, double start, double length, double top, double height, bool rtl) {
  // For a row from 0 to 100, start 10 and length 20 give a left edge of 10 left to right, and of
  // 100 - 10 - 20 = 70 right to left.
  const double left = rtl ? row.right() - start - length : row.left() + start;
  return QRectF(left, top, length, height);
}

void paintIcon(QPainter& painter, const QString& name, const QColor& color, const QRectF& box,
               framework::IconDirection direction = framework::IconDirection::Fixed) {
  assetIcon(name, color, direction).paint(&painter, box.toRect());
}

// One line at the reading start of `box` (the painter's layout direction mirrors the alignment).
void paintText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
               const QColor& color) {
  painter.setFont(font);
  painter.setPen(color);
  // Measured with the font that draws it, and against the width cut down to a whole pixel, so the
  // text is shortened slightly early rather than running out of the box.
  const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, int(box.width()));
  painter.drawText(box, int(Qt::AlignVCenter | Qt::AlignLeading), elided);
}

// The part of a rounded tile that lies in `row`: `top` and `bottom` say whether the tile starts
// or ends here (rounded corners there).
void paintTileSlice(QPainter& painter, const QRectF& row, const QRectF& tileRow, bool top,
                    bool bottom, const QColor& fill, const QPen& border, double radius) {
  painter.save();
  // The tile may be drawn larger than the row below; the clip keeps the surplus off the
  // neighbouring rows.
  painter.setClipRect(row);
  QRectF tile = tileRow;
  // Where the tile goes on into the next row, its edge is pushed past the clip so that neither
  // rounded corners nor a border line show there. With a radius of 12 the edge moves 14 pixels
  // out.
  if (!top) tile.setTop(tile.top() - radius - 2);
  if (!bottom) tile.setBottom(tile.bottom() + radius + 2);
  painter.setPen(border);
  painter.setBrush(fill);
  // The half pixel inset centres a 1 pixel border on whole pixels and keeps it inside the tile.
  painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.restore();
}

// Holds no state of its own beyond the view pointer: opacity and the arrows' direction are read
// from the view at each paint, so a viewport update is enough to show a change.
class SyllabusDelegate : public framework::ListDelegate<SyllabusRow> {
 public:
  explicit SyllabusDelegate(const SyllabusView* view) : view_(view) {}

  int rowHeight(const SyllabusRow& row, int, const QStyleOptionViewItem&) const override {
    return rowHeightOf(row.kind);
  }

  void paintRow(QPainter& painter, const SyllabusRow& row,
                const QStyleOptionViewItem& option) const override {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(option.direction);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRectF r = option.rect;
    const double radius = ScreenScaler::scaledRadius(12);
    const double gap = ScreenScaler::scaledHeight(st::tileGap);
    const double pad = ScreenScaler::scaledWidth(st::tilePadding);

    // The unit's chip, in slices.
    QRectF chipRow = r;
    // The foot row is taller than the visible end of the tile; ending the tile early leaves the
    // gap before the next unit.
    if (row.kind == Kind::UnitFoot) chipRow.setBottom(r.bottom() - gap);
    // Painted before any opacity is set, so the unit's tile stays solid while its body fades. In a
    // closed unit the header and foot slices meet and form a complete tile.
    paintTileSlice(painter, r, chipRow, row.kind == Kind::UnitHeader, row.kind == Kind::UnitFoot,
                   st::chipFill, QPen(st::chipBorder, 1), radius);
    if (row.kind == Kind::UnitHeader) return paintUnitHeader(painter, row, r.adjusted(pad, 0, -pad, 0), rtl);
    if (row.kind == Kind::UnitFoot) return;

    // From here on the row belongs to the unit's body. Without a running fade opacity() gives 1.0
    // and this changes nothing.
    painter.setOpacity(view_->opacity(row.unit));
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    if (row.kind == Kind::UnitDivider) {
      painter.fillRect(QRectF(inner.left(), inner.center().y(), inner.width(), 1), st::divider);
      return;
    }
    // The chapter's tile, in slices.
    QRectF tileRow = inner;
    if (row.kind == Kind::ChapterFoot) tileRow.setBottom(r.bottom() - gap);
    // Drawn with the unit's opacity alone: folding a chapter fades its divider and lessons but
    // leaves its tile and header in place.
    paintTileSlice(painter, inner, tileRow, row.kind == Kind::ChapterHeader,
                   row.kind == Kind::ChapterFoot, st::chapterFill, QPen(Qt::NoPen),
                   ScreenScaler::scaledRadius(10));
    const double chapterPad = ScreenScaler::scaledWidth(st::chapterPadding);
    const QRectF chapterInner = inner.adjusted(chapterPad, 0, -chapterPad, 0);
    if (row.kind == Kind::ChapterHeader) return paintChapterHeader(painter, row, chapterInner, rtl);
    if (row.kind == Kind::ChapterFoot) return;

    // The two fades multiply: with the unit at 0.5 and the chapter at 0.5, a lesson is painted at
    // 0.25.
    painter.setOpacity(view_->opacity(row.unit) * view_->opacity(row.unit, row.chapter));
    if (row.kind == Kind::ChapterDivider) {
      painter.fillRect(QRectF(chapterInner.left(), chapterInner.top() + 2, chapterInner.width(), 1),
                       st::divider);
      return;
    }
    paintLesson(painter, row, chapterInner, rtl);
  }

 private:
  void paintUnitHeader(QPainter& painter, const SyllabusRow& row, const QRectF& box, bool rtl) const {
    const double badge = ScreenScaler::scaledRadius(36);
    const QRectF badgeBox = fromStart(box, 0, badge, box.center().y() - badge / 2, badge, rtl);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::teal);
    painter.drawEllipse(badgeBox);
    const double icon = badge * 0.55;
    paintIcon(painter, QStringLiteral("book"), Qt::white,
              QRectF(badgeBox.center().x() - icon / 2, badgeBox.center().y() - icon / 2, icon, icon));

    // At the row's end: the arrow above the count.
    const double endWidth = ScreenScaler::scaledWidth(44);
    // Starting at the width minus endWidth puts the box at the row's far end in either direction,
    // as fromStart() does the mirroring.
    const QRectF endBox = fromStart(box, box.width() - endWidth, endWidth, box.top(), box.height(), rtl);
    const double arrow = ScreenScaler::scaledRadius(20);
    // The expanded state flips when a fade begins, so the arrow turns at once and doesn't wait for
    // the body.
    paintIcon(painter, view_->isUnitExpanded(row.unit) ? QStringLiteral("expand_less")
                                                       : QStringLiteral("expand_more"),
              AppColors::darkTeal,
              QRectF(endBox.center().x() - arrow / 2, box.top() + box.height() * 0.18, arrow, arrow));
    painter.setFont(framework::scaledFont(11, QFont::Bold));
    painter.setPen(AppColors::teal);
    painter.drawText(QRectF(endBox.left(), box.top() + box.height() * 0.52, endBox.width(),
                            box.height() * 0.34),
                     Qt::AlignCenter, QString::number(row.done) + u'/' + QString::number(row.total));

    // Between them: the title with the length, and the bar under them.
    const double spacing = ScreenScaler::scaledWidth(10);
    const double textStart = badge + spacing;
    // What remains after the badge, the end box and a spacing on both sides. At scale 1 a box 300
    // wide leaves 300 - 46 - 44 - 10 = 200.
    const double textLength = box.width() - textStart - endWidth - spacing;
    const QRectF line = fromStart(box, textStart, textLength, box.top() + box.height() * 0.18,
                                  box.height() * 0.38, rtl);
    const QFont lengthFont = framework::scaledFont(11, QFont::DemiBold);
    const QString length = formatSeconds(row.seconds);
    // The 2 extra pixels are slack, so that paintText() doesn't elide the length in a box of
    // exactly its own width.
    const double lengthWidth = QFontMetrics(lengthFont).horizontalAdvance(length) + 2;
    const double clock = ScreenScaler::scaledRadius(14);
    const double lengthBlock = lengthWidth + clock + ScreenScaler::scaledWidth(4);
    // The length block is measured first and the title gets the rest of the line, so a long title
    // is elided while the length stays whole.
    paintText(painter, fromStart(line, 0, line.width() - lengthBlock - spacing, line.top(), line.height(), rtl),
              row.text, framework::scaledFont(14, QFont::Bold), AppColors::darkTeal);
    const QRectF lengthBox = fromStart(line, line.width() - lengthBlock, lengthBlock, line.top(), line.height(), rtl);
    paintIcon(painter, QStringLiteral("clock"), AppColors::teal,
              fromStart(lengthBox, 0, clock, lengthBox.center().y() - clock / 2, clock, rtl));
    paintText(painter, fromStart(lengthBox, clock + ScreenScaler::scaledWidth(4), lengthWidth,
                                 lengthBox.top(), lengthBox.height(), rtl),
              length, lengthFont, AppColors::teal);
    // Never thinner than 3 pixels, however small the screen scale.
    const double barHeight = std::max(3.0, ScreenScaler::scaledHeight(5));
    // A unit without lessons shows an empty bar instead of dividing by zero; 3 of 12 lessons fill
    // a quarter.
    paintProgressBar(painter,
                     QRectF(line.left(), box.top() + box.height() * 0.68, line.width(), barHeight),
                     row.total > 0 ? double(row.done) / double(row.total) : 0.0, rtl, AppColors::teal);
  }

  void paintChapterHeader(QPainter& painter, const SyllabusRow& row, const QRectF& box, bool rtl) const {
    const double icon = ScreenScaler::scaledRadius(18);
    const double spacing = ScreenScaler::scaledWidth(8);
    paintIcon(painter, QStringLiteral("folder"), AppColors::teal,
              fromStart(box, 0, icon, box.center().y() - icon / 2, icon, rtl));
    const double arrow = ScreenScaler::scaledRadius(18);
    paintIcon(painter,
              view_->isChapterExpanded(row.unit, row.chapter) ? QStringLiteral("expand_less")
                                                              : QStringLiteral("expand_more"),
              AppColors::darkTeal,
              fromStart(box, box.width() - arrow, arrow, box.center().y() - arrow / 2, arrow, rtl));
    // The title takes the width left between folder and arrow, with one spacing beside each.
    paintText(painter,
              fromStart(box, icon + spacing, box.width() - icon - arrow - 2 * spacing, box.top(),
                        box.height(), rtl),
              row.text, framework::scaledFont(13, QFont::Bold), AppColors::darkTeal);
  }

  void paintLesson(QPainter& painter, const SyllabusRow& row, const QRectF& box, bool rtl) const {
    // Shorter than the row by the lesson gap, where the chapter tile's fill shows through and
    // separates the lessons.
    const QRectF item(box.left(), box.top(), box.width(), ScreenScaler::scaledHeight(st::lessonHeight));
    const double radius = ScreenScaler::scaledRadius(10);
    painter.setPen(QPen(st::chipBorder, 1));
    painter.setBrush(st::lessonFill);
    painter.drawRoundedRect(item.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const double pad = ScreenScaler::scaledWidth(10);
    const QRectF inner = item.adjusted(pad, 0, -pad, 0);
    const double icon = ScreenScaler::scaledRadius(22);
    const double chevron = ScreenScaler::scaledRadius(18);
    const double spacing = ScreenScaler::scaledWidth(8);
    const bool done = row.lesson.completed;
    paintIcon(painter, done ? QStringLiteral("check_circle") : QStringLiteral("play_circle_filled"),
              done ? st::green : AppColors::darkTeal,
              fromStart(inner, 0, icon, inner.center().y() - icon / 2, icon, rtl));
    // The chevron points where the student reads on.
    paintIcon(painter, QStringLiteral("chevron_forward"), AppColors::teal,
              fromStart(inner, inner.width() - chevron, chevron, inner.center().y() - chevron / 2,
                        chevron, rtl),
              framework::IconDirection::Mirrored);
    paintText(painter,
              fromStart(inner, icon + spacing, inner.width() - icon - chevron - 2 * spacing,
                        inner.top(), inner.height(), rtl),
              row.text, framework::scaledFont(12.5, QFont::DemiBold), AppColors::darkTeal);
  }

  const SyllabusView* view_;
};

// Gives the model its text for each row; dividers and feet have none.
QString rowText(const SyllabusRow& row) {
  switch (row.kind) {
    case Kind::UnitHeader:
    case Kind::ChapterHeader:
    case Kind::Lesson:
      return row.text;
    default:
      return QString();
  }
}

}  // namespace

void paintProgressBar(QPainter& painter, const QRectF& box, double value, bool rtl,
                      const QColor& fill) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(st::track);
  const double r = box.height() / 2;
  painter.drawRoundedRect(box, r, r);
  // Clamped, so a value of 1.2 fills the bar exactly and a negative one leaves the bare track.
  const double filled = box.width() * std::clamp(value, 0.0, 1.0);
  if (filled > 0) {
    painter.setBrush(fill);
    painter.drawRoundedRect(fromStart(box, 0, filled, box.top(), box.height(), rtl), r, r);
  }
  painter.restore();
}

// Keeps a reference to `modules`, which must outlive the view, and calls `openLesson` unchecked,
// so it must be callable.
SyllabusView::SyllabusView(const framework::ObservableList<SyllabusModule>& modules,
                           std::function<void(const SyllabusLesson&)> openLesson, QWidget* parent)
    : QWidget(parent), modules_(modules), openLesson_(std::move(openLesson)) {
  setObjectName(QStringLiteral("syllabus"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new FittedListView;
  list_->setObjectName(QStringLiteral("syllabusList"));
  auto* model = new framework::ListModel<SyllabusRow>(rows_, rowText, list_);
  auto* delegate = new SyllabusDelegate(this);
  // setItemDelegate() takes no ownership; as a child of the list the delegate is deleted with it.
  delegate->setParent(list_);
  list_->setItemDelegate(delegate);
  list_->setModel(model);
  // The filter and the height callback index rows_, so the list's row numbers must match positions
  // in that vector.
  list_->setRowFilter([this](int row) { return rowShown(row); });
  list_->setRowHeight([this](int row, int) { return rowHeightOf(rows_.peek()[std::size_t(row)].kind); });
  layout->addWidget(list_);
  connect(list_, &FittedListView::rowChosen, this, [this](int row) { choose(row); });

  // Both callbacks are in place before the first rows arrive. unitFirstRow_ is still empty, so
  // this first build counts as a new shape and starts with everything closed.
  rebuildRows();
  modulesSubscription_ = modules_.listen([this] { rebuildRows(); });
  // Row heights are design heights: a new view size measures them again.
  framework::bind(this, [this] {
    // The value is dropped; reading it here ties this binding to the screen size.
    ScreenScaler::size().value();
    list_->refit();
  });
}

// As children of the view the animations would otherwise be deleted by the QObject destructor,
// after the members are gone. Finished ones have left a null QPointer, and deleting null does
// nothing.
SyllabusView::~SyllabusView() {
  // The fades go before the state they write to.
  for (const QPointer<QVariantAnimation>& animation : fades_) delete animation.data();
}

// Emits each unit as a contiguous run of rows. A unit with one chapter of two lessons takes 8 rows
// (header, divider, chapter header, chapter divider, two lessons, two feet) and one without
// chapters takes 3, so together they make unitFirstRow_ {0, 8, 11}.
void SyllabusView::rebuildRows() {
  const std::vector<SyllabusModule>& modules = modules_.peek();
  // Open tiles stay open while the syllabus keeps its shape.
  bool sameShape = int(modules.size()) + 1 == int(unitFirstRow_.size());
  std::vector<SyllabusRow> rows;
  std::vector<int> firstRows;
  for (int u = 0; u < int(modules.size()); ++u) {
    const SyllabusModule& module = modules[std::size_t(u)];
    firstRows.push_back(int(rows.size()));
    SyllabusRow header{Kind::UnitHeader, u, -1, shownText(module.title), module.seconds,
                       module.completedLessonsCount(), module.totalLessons(), {}};
    rows.push_back(header);
    rows.push_back(SyllabusRow{Kind::UnitDivider, u});
    for (int c = 0; c < module.chapters.size(); ++c) {
      const ChapterItem& chapter = module.chapters[c];
      rows.push_back(SyllabusRow{Kind::ChapterHeader, u, c, shownText(chapter.title)});
      rows.push_back(SyllabusRow{Kind::ChapterDivider, u, c});
      for (const SyllabusLesson& lesson : chapter.lessons) {
        SyllabusRow row{Kind::Lesson, u, c, shownText(lesson.text)};
        // The row carries its own copy of the lesson, which choose() hands on without going back
        // to modules_.
        row.lesson = lesson;
        rows.push_back(std::move(row));
      }
      rows.push_back(SyllabusRow{Kind::ChapterFoot, u, c});
    }
    rows.push_back(SyllabusRow{Kind::UnitFoot, u});
  }
  // The closing entry gives the last unit an end too, so a unit's rows run from its entry up to
  // the next one.
  firstRows.push_back(int(rows.size()));
  if (sameShape) {
    // Shape means the number of units and of rows in each: new titles or progress alone keep the
    // tiles open.
    for (std::size_t u = 0; u + 1 < firstRows.size() && sameShape; ++u)
      sameShape = firstRows[u + 1] - firstRows[u] == unitFirstRow_[u + 1] - unitFirstRow_[u];
  }
  // The keys are unit and chapter positions, which may now point at other tiles, so the open state
  // is dropped as a whole. Stopping a fade midway emits no finished signal, so its handler doesn't
  // run against the new rows.
  if (!sameShape) {
    expandedUnits_.clear();
    expandedChapters_.clear();
    shownBodies_.clear();
    for (const QPointer<QVariantAnimation>& animation : fades_)
      if (animation) animation->stop();
    opacity_.clear();
  }
  unitFirstRow_ = std::move(firstRows);
  // The open state is settled by now, since rowShown() consults it for the new rows.
  rows_.reset(std::move(rows));
  list_->refit();
}

// Goes by shownBodies_ and not by the expanded sets, because a closing body must stay visible
// until its fade has ended.
bool SyllabusView::rowShown(int index) const {
  const SyllabusRow& row = rows_.peek()[std::size_t(index)];
  switch (row.kind) {
    case Kind::UnitHeader:
    case Kind::UnitFoot:
      return true;
    case Kind::UnitDivider:
    case Kind::ChapterHeader:
    case Kind::ChapterFoot:
      return shownBodies_.contains({row.unit, -1});
    case Kind::ChapterDivider:
    case Kind::Lesson:
      // A chapter keeps its own entry while its unit is closed, so reopening the unit brings its
      // open chapters back open.
      return shownBodies_.contains({row.unit, -1}) && shownBodies_.contains({row.unit, row.chapter});
  }
  return true;
}

void SyllabusView::applyShownRows(int unit) {
  // unitFirstRow_ has one entry more than there are units: with two units its size is 3, and unit
  // 2 is turned away.
  if (unit < 0 || unit + 1 >= int(unitFirstRow_.size())) return;
  for (int row = unitFirstRow_[std::size_t(unit)]; row < unitFirstRow_[std::size_t(unit) + 1]; ++row) {
    const bool hidden = !rowShown(row);
    // Touches just the rows whose state differs, sparing the list needless work.
    if (list_->isRowHidden(row) != hidden) list_->setRowHidden(row, hidden);
  }
  list_->refit();
  list_->viewport()->update();
}

// Flips the expanded state at once and leaves the rows to fade(), so a second tap during the fade
// reverses it.
void SyllabusView::toggleUnit(int unit) {
  const bool opening = !expandedUnits_.contains(unit);
  if (opening)
    expandedUnits_.insert(unit);
  else
    expandedUnits_.remove(unit);
  fade({unit, -1}, opening);
}

void SyllabusView::toggleChapter(int unit, int chapter) {
  const Key key{unit, chapter};
  const bool opening = !expandedChapters_.contains(key);
  if (opening)
    expandedChapters_.insert(key);
  else
    expandedChapters_.remove(key);
  fade(key, opening);
}

// Moves one body towards open or closed. Opening shows the rows first and then fades them in;
// closing fades them out and hides them at the end.
void SyllabusView::fade(Key key, bool opening) {
  // A fade stopped midway leaves its last value in opacity_, and the new one starts there: closing
  // a body that has reached 0.4 runs from 0.4 to 0 without a jump.
  if (QVariantAnimation* running = fades_.value(key)) running->stop();
  const double from = opacity_.value(key, opening ? 0.0 : 1.0);
  if (opening) {
    shownBodies_.insert(key);
    // Must precede showing the rows: without an entry opacity() gives 1.0, and the body could
    // flash at full strength.
    opacity_.insert(key, from);
    applyShownRows(key.first);
  }
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(key.second < 0 ? st::unitFadeMs : st::chapterFadeMs);
  animation->setStartValue(from);
  animation->setEndValue(opening ? 1.0 : 0.0);
  fades_.insert(key, animation);
  connect(animation, &QVariantAnimation::valueChanged, this, [this, key](const QVariant& value) {
    opacity_.insert(key, value.toDouble());
    list_->viewport()->update();
  });
  connect(animation, &QVariantAnimation::finished, this, [this, key, opening, animation] {
    // A newer fade of the same body may have taken this slot, so the entry goes only if it is
    // still this animation.
    if (fades_.value(key) == animation) fades_.remove(key);
    // Without an entry the opacity is 1.0 again, right for an open body; a closed one has its rows
    // hidden just below.
    opacity_.remove(key);
    if (!opening) {
      shownBodies_.remove(key);
      applyShownRows(key.first);
    }
    list_->viewport()->update();
  });
  // A page that is not on screen shows the end state at once.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  // Jumping to the end runs the finished handler inside this call, so the connections and the
  // fades_ entry must be made before.
  if (!isVisible()) animation->setCurrentTime(animation->duration());
  list_->viewport()->update();
}

void SyllabusView::choose(int index) {
  if (index < 0 || index >= rows_.size()) return;
  // A copy, so the lesson passed on stays valid even if the callback leads to rows_ being
  // replaced.
  const SyllabusRow row = rows_.peek()[std::size_t(index)];
  switch (row.kind) {
    case Kind::UnitHeader:
      toggleUnit(row.unit);
      break;
    case Kind::ChapterHeader:
      toggleChapter(row.unit, row.chapter);
      break;
    case Kind::Lesson:
      openLesson_(row.lesson);
      break;
    default:
      break;
  }
}
