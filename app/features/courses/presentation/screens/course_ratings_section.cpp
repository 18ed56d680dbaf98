/*
 * Shows a course's ratings and collects a new one. The section has a header that fades a body in
 * and out; the body holds a painted summary, the list of reviews and a button that opens a bottom
 * sheet. Figures and reviews flow from the controller through bind regions. The sheet keeps the
 * chosen stars itself, and on sending passes them with the text to a task that calls the
 * controller and closes the sheet on success. While the controller reports a submission in
 * progress, a region locks the sheet's inputs.
 */
#include "course_ratings_section.h"

#include "features/courses/presentation/controllers/course_details_screen_controller.h"
#include "features/courses/presentation/course_details_style.h"
#include "features/courses/presentation/widgets/fitted_list_view.h"
#include "features/courses/presentation/widgets/course_page_parts.h"
#include "features/courses/presentation/widgets/syllabus_view.h"

#include "core/utils/assets.h"
#include "core/utils/is_arabic.h"
#include "core/utils/shown_text.h"
#include "core/widgets/background_view.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace st = course_details_style;
using framework::bind;
using framework::ScreenScaler;
using course_page::plainLabel;
using course_page::scaledX;
using course_page::scaledY;

namespace {


framework::IconWidget* iconView(const QString& icon, const QColor& color, double size) {
  return new framework::IconWidget(assetIcon(icon, color), size);
}

// The stars a review shows: its "RateNumber", 0 when it has none, within 0 to 5.
int reviewStars(const GetRatingCourse& review) {
  // Clamping happens in 64 bits, before the cast, so a huge number can't wrap into a wrong int. A
  // value of 9 gives 5 and -1 gives 0.
  return int(std::clamp<qint64>(review.rateNumber.value_or(0), 0, 5));
}

QString reviewText(const GetRatingCourse& review) {
  // Trimming comes first, so a review of spaces alone counts as having no text. Measuring,
  // painting and the list model all call this, which keeps the measured text and the drawn text
  // the same.
  return shownText(review.textRate.value_or(QString()).trimmed());
}

// One review: five stars and its date on a line, its text under them when it has one.
class ReviewDelegate : public framework::ListDelegate<GetRatingCourse> {
 public:
  // Uses the same layout() as paintRow, so a row's height and its painting can't drift apart. The
  // style option is ignored, which lets the section call this with a default one.
  int rowHeight(const GetRatingCourse& review, int width, const QStyleOptionViewItem&) const override {
    return layout(review, width).height;
  }

  void paintRow(QPainter& painter, const GetRatingCourse& review,
                const QStyleOptionViewItem& option) const override {
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter flips Leading and Trailing text by this direction, but not rectangles or icons.
    // Those are mirrored by hand through rtl.
    painter.setLayoutDirection(option.direction);
    const bool rtl = option.direction == Qt::RightToLeft;
    const Layout place = layout(review, option.rect.width());
    // The row's height includes 8 scaled units that the tile leaves empty, which makes the space
    // between reviews.
    const QRectF tile(option.rect.left(), option.rect.top(), option.rect.width(),
                      place.height - ScreenScaler::scaledHeight(8));
    painter.setPen(QPen(st::chipBorder, 1));
    painter.setBrush(st::chipFill);
    const double radius = ScreenScaler::scaledRadius(10);
    // The half-pixel inset centres the 1-pixel border on whole pixels, so it stays sharp and
    // inside the tile.
    painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const QRectF inner = tile.adjusted(place.padding, place.padding, -place.padding, -place.padding);
    const int stars = reviewStars(review);
    for (int k = 0; k < 5; ++k) {
      // Stars run from the reading start. With a star step of 18, a left-to-right row starting at
      // 10 puts them at 10, 28, 46; a right-to-left row ending at 300 puts them at 282, 264, 246.
      // Each is drawn 2 pixels smaller than its step, which leaves the gaps.
      const double left = rtl ? inner.right() - (k + 1) * place.star : inner.left() + k * place.star;
      assetIcon(k < stars ? QStringLiteral("star") : QStringLiteral("star_outline"), st::amber)
          .paint(&painter, QRectF(left, inner.top(), place.star - 2, place.star - 2).toRect());
    }
    painter.setFont(st::reviewDate.font());
    painter.setPen(st::reviewDate.color);
    const QString date = shownText(review.dateRate.value_or(QString()));
    const QRectF dateBox(inner.left(), inner.top(), inner.width(), place.star);
    // The date shares the line with the stars, so it is shortened to what they leave: an inner
    // width of 300 with a star step of 18 leaves 300 - 90 - 8 = 202.
    painter.drawText(dateBox, int(Qt::AlignVCenter | Qt::AlignTrailing),
                     QFontMetrics(painter.font()).elidedText(date, Qt::ElideRight,
                                                             int(inner.width() - 5 * place.star - 8)));
    if (place.textHeight > 0) {
      painter.setFont(st::bodyText.font());
      painter.setPen(st::bodyText.color);
      painter.drawText(QRectF(inner.left(), inner.top() + place.star + place.spacing, inner.width(),
                              place.textHeight),
                       int(Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeading),
                       reviewText(review));
    }
  }

 private:
  // The measures of one row, worked out afresh on each call. A textHeight of 0 means that the
  // review has no text, and paintRow then skips that part.
  struct Layout {
    int height = 0;
    double padding = 0;
    double star = 0;
    double spacing = 0;
    int textHeight = 0;
  };

  Layout layout(const GetRatingCourse& review, int width) const {
    Layout place;
    place.padding = ScreenScaler::scaledWidth(10);
    place.star = ScreenScaler::scaledRadius(18);
    place.spacing = ScreenScaler::scaledHeight(6);
    const QString text = reviewText(review);
    if (!text.isEmpty()) {
      // A very narrow list could make this zero or negative; the floor of 1 keeps the wrapping box
      // valid.
      const int textWidth = std::max(1, int(width - 2 * place.padding));
      // The box is far taller than a review needs, so only the width limits the text, and the
      // returned height is that of all wrapped lines.
      place.textHeight = QFontMetrics(st::bodyText.font())
                             .boundingRect(QRect(0, 0, textWidth, 100000),
                                           int(Qt::TextWordWrap | Qt::AlignTop), text)
                             .height();
    }
    // At scale 1 a text 40 high gives 20 + 18 + 6 + 40 + 8 = 92, and a review without text gives
    // 20 + 18 + 8 = 46. Rounding up keeps a fraction of a pixel from cutting off the tile.
    place.height = int(std::ceil(2 * place.padding + place.star +
                                 (place.textHeight > 0 ? place.spacing + place.textHeight : 0) +
                                 ScreenScaler::scaledHeight(8)));
    return place;
  }
};

// Sends the sheet's rating; the sheet closes once the service has taken it. A sheet closed while
// the rating is sent is not touched again.
framework::ControllerTask<> sendFromSheet(CourseDetailsScreenController& controller,
                                          QPointer<AddReviewSheet> sheet, int stars, QString text) {
  const bool sent = co_await controller.submitRating(stars, text);
  // The QPointer turns null if the sheet was deleted during the wait. The check matters because
  // closeBottomSheet names no sheet and could otherwise close a different one. peek() reads the
  // flag without subscribing to it; a submission still in progress keeps the sheet open.
  if (sent && sheet && !controller.isSubmittingRating.peek()) framework::closeBottomSheet();
}

}  // namespace

RatingSummaryReal::RatingSummaryReal(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ratingSummary"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bind(this, [this] {
    // Five rows of 18, four gaps of 6 and a margin of 4 above and below make 122 before scaling.
    // sizeHint repeats the sum and paintEvent uses the same parts, so all three change together.
    setFixedHeight(scaledY(5 * 18 + 4 * 6 + 8));
    update();
  });
}

// The array runs from one star to five, so stars[0] is the number of one-star ratings.
void RatingSummaryReal::setValues(double average, int reviewCount, const std::array<qint64, 5>& stars) {
  average_ = average;
  reviewCount_ = reviewCount;
  stars_ = stars;
  update();
}

QSize RatingSummaryReal::sizeHint() const { return {scaledX(300), scaledY(5 * 18 + 4 * 6 + 8)}; }

void RatingSummaryReal::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setLayoutDirection(layoutDirection());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The margins of 4 are the last 8 in the fixed height, and leave 114 for the rows at scale 1.
  const QRectF box = QRectF(rect()).adjusted(0, scaledY(4), 0, -scaledY(4));
  const double startWidth = ScreenScaler::scaledWidth(96);
  // The average's block, 96 wide, stands at the reading start; the rows take the rest of the
  // width.
  const QRectF start(rtl ? box.right() - startWidth : box.left(), box.top(), startWidth, box.height());

  // The average, its star and the number of reviews.
  const double bigStar = ScreenScaler::scaledRadius(26);
  assetIcon(QStringLiteral("star"), st::amber)
      .paint(&painter, QRectF(start.center().x() - bigStar / 2, start.top(), bigStar, bigStar).toRect());
  painter.setFont(st::averageLarge.font());
  painter.setPen(st::averageLarge.color);
  // At scale 1 the box is 114 high: the star takes 26, the average 0.38 or about 43, and the
  // review count 0.2 or about 23. That is some 92 in all, so the block fits.
  painter.drawText(QRectF(start.left(), start.top() + bigStar, start.width(), start.height() * 0.38),
                   Qt::AlignCenter, averageRatingText(average_));
  painter.setFont(st::smallText.font());
  painter.drawText(QRectF(start.left(), start.top() + bigStar + start.height() * 0.38, start.width(),
                          start.height() * 0.2),
                   Qt::AlignCenter, QString::number(reviewCount_) + QStringLiteral(" تقييم"));

  // Five rows: the label, a bar of the share of ratings, the count.
  double total = 0;
  // The shares are taken from the sum of the five counts, not from reviewCount_, so the bars add
  // up to a whole even if the two numbers differ.
  for (qint64 count : stars_) total += double(count);
  // In right-to-left the average's block is at the right, so the rows begin at the left edge. The
  // width leaves out the block and the gap of 12 in both directions.
  const double rowsLeft = rtl ? box.left() : start.right() + scaledX(12);
  const double rowsWidth = box.width() - startWidth - scaledX(12);
  const double rowHeight = ScreenScaler::scaledHeight(18);
  const double gap = ScreenScaler::scaledHeight(6);
  const double labelWidth = ScreenScaler::scaledWidth(34);
  const double countWidth = ScreenScaler::scaledWidth(40);
  painter.setFont(st::smallText.font());
  for (int i = 0; i < 5; ++i) {
    // Rows go from five stars down: i = 0 shows stars_[4] and i = 4 shows stars_[0].
    const int starsOfRow = 5 - i;
    const qint64 count = stars_[std::size_t(starsOfRow - 1)];
    const QRectF row(rowsLeft, box.top() + i * (rowHeight + gap), rowsWidth, rowHeight);
    const QRectF label(rtl ? row.right() - labelWidth : row.left(), row.top(), labelWidth, rowHeight);
    const QRectF number(rtl ? row.left() : row.right() - countWidth, row.top(), countWidth, rowHeight);
    painter.setPen(AppColors::darkTeal);
    painter.drawText(label, Qt::AlignCenter, QString::number(starsOfRow) + QStringLiteral(" ★"));
    painter.drawText(number, Qt::AlignCenter, QString::number(count));
    const double barLeft = rtl ? number.right() + 4 : label.right() + 4;
    // The 8 is the two spaces of 4 pixels beside the bar. A row 300 wide at scale 1 leaves 300 -
    // 34 - 40 - 8 = 218 for it.
    const double barWidth = rowsWidth - labelWidth - countWidth - 8;
    // With no ratings the total is 0 and each bar stays empty instead of dividing by zero. 6
    // ratings out of 8 fill 0.75.
    paintProgressBar(painter, QRectF(barLeft, row.center().y() - 3, barWidth, 6),
                     total > 0 ? double(count) / total : 0.0, rtl, st::amber);
  }
}

RatingSectionReal::RatingSectionReal(CourseDetailsScreenController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("ratingSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  // The header: badge, title, average with its star, arrow.
  auto* header = new framework::CardButton(st::ratingHeader);
  header->setObjectName(QStringLiteral("ratingsHeader"));
  auto* headerRow = new QHBoxLayout(header);
  auto* badge = new framework::Card(framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 0, true});
  auto* badgeRow = new QHBoxLayout(badge);
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->addWidget(iconView(QStringLiteral("star"), Qt::white, 18), 0, Qt::AlignCenter);
  auto* title = plainLabel(QStringLiteral("ratingsTitle"), st::cardTitle);
  auto* average = plainLabel(QStringLiteral("ratingsAverage"), st::cardTitle);
  auto* arrow = iconView(QStringLiteral("expand_more"), AppColors::darkTeal, 20);
  headerRow->addWidget(badge);
  headerRow->addWidget(title, 1);
  headerRow->addWidget(iconView(QStringLiteral("star"), st::amber, 18));
  headerRow->addWidget(average);
  headerRow->addWidget(arrow);
  column->addWidget(header);
  // A click handler needs only the present value, so it uses peek(), which reads without
  // subscribing.
  connect(header, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_.peek()); });

  // The body: summary, add-review button, reviews.
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("ratingsBody"));
  auto* bodyColumn = new QVBoxLayout(body_);
  auto* summary = new RatingSummaryReal;
  bodyColumn->addWidget(summary);
  auto* add = new framework::CardButton(st::addReviewButton);
  add->setObjectName(QStringLiteral("addReviewButton"));
  auto* addRow = new QHBoxLayout(add);
  auto* addLabel = plainLabel(QStringLiteral("addReviewLabel"), AppTextTheme::textStyle16.withSize(14));
  addRow->addWidget(iconView(QStringLiteral("rate_review"), Qt::white, 18));
  addRow->addWidget(addLabel);
  // AlignAbsolute keeps the button on the left in right-to-left pages, where the layout would
  // otherwise mirror it.
  bodyColumn->addWidget(add, 0, Qt::AlignLeft | Qt::AlignAbsolute);
  connect(add, &QAbstractButton::clicked, this, [this] { openAddReviewBottomSheet(); });
  auto* reviews = new FittedListView;
  reviews->setObjectName(QStringLiteral("reviewList"));
  auto* delegate = new ReviewDelegate;
  // A view doesn't take ownership of its delegate, so the parent set here is what deletes it with
  // the list.
  delegate->setParent(reviews);
  auto* model = new framework::ListModel<GetRatingCourse>(
      controller->reviews, [](const GetRatingCourse& r) { return reviewText(r); }, reviews);
  reviews->setItemDelegate(delegate);
  reviews->setModel(model);
  // The list asks for heights by row and width. rowHeight never looks at the style option, so a
  // default one is enough; if it ever does, this call has to pass a real one.
  reviews->setRowHeight([delegate, model](int row, int width) {
    return delegate->rowHeight(model->rowAt(row), width, QStyleOptionViewItem());
  });
  bodyColumn->addWidget(reviews);
  auto* noReviews = plainLabel(QStringLiteral("noReviews"), st::bodyText);
  noReviews->setAlignment(Qt::AlignCenter);
  bodyColumn->addWidget(noReviews);
  column->addWidget(body_);
  // The widget takes ownership of the effect, and setExpanded animates its opacity. The body
  // starts hidden to match the collapsed state, so the opacity of 1 is not seen; the first fade
  // starts from 0 regardless.
  bodyOpacity_ = new QGraphicsOpacityEffect(body_);
  bodyOpacity_->setOpacity(1.0);
  body_->setGraphicsEffect(bodyOpacity_);
  body_->setVisible(false);

  bind(this, [=] {
    headerRow->setContentsMargins(scaledX(10), scaledY(8), scaledX(10), scaledY(8));
    headerRow->setSpacing(scaledX(8));
    const int side = qRound(ScreenScaler::scaledRadius(32));
    badge->setFixedSize(side, side);
    bodyColumn->setContentsMargins(0, scaledY(10), 0, 0);
    bodyColumn->setSpacing(scaledY(10));
    addRow->setContentsMargins(scaledX(14), scaledY(8), scaledX(14), scaledY(8));
    addRow->setSpacing(scaledX(8));
    title->setText(framework::tr(QStringLiteral("reviews")));
    addLabel->setText(framework::tr(QStringLiteral("course.add_review")));
    add->setAccessibleName(addLabel->text());
    noReviews->setText(framework::tr(QStringLiteral("course.no_reviews")));
    header->setAccessibleName(title->text());
  });
  bind(average, [controller, average] {
    average->setText(averageRatingText(controller->averageRating()));
  });
  bind(arrow, [this, arrow] {
    // expanded_() is the subscribing read, unlike peek(), so the arrow changes each time
    // setExpanded sets a new value.
    arrow->setIcon(assetIcon(expanded_() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                             AppColors::darkTeal));
  });
  bind(summary, [controller, summary] {
    // The counts must go from one star to five, the order in which RatingSummaryReal indexes them.
    summary->setValues(controller->averageRating(), controller->reviewCount(),
                       {controller->oneStarCount(), controller->twoStarCount(),
                        controller->threeStarCount(), controller->fourStarCount(),
                        controller->fiveStarCount()});
  });
  // The list and the "no reviews" label take turns, so just one of them is shown. refit() comes
  // after the visibility change, in the region that reads the reviews, so a changed list is fitted
  // anew.
  bind(reviews, [controller, reviews, noReviews] {
    const bool any = !controller->reviews.isEmpty();
    reviews->setVisible(any);
    noReviews->setVisible(!any);
    reviews->refit();
  });
}

void RatingSectionReal::setExpanded(bool expanded) {
  // Asking for the state already held does nothing, so a repeated call can't restart a fade.
  if (expanded == expanded_.peek()) return;
  expanded_.set(expanded);
  // Stopping a fade midway doesn't emit finished(), so the old handler can't hide a body that is
  // being opened again. The effect keeps the opacity reached so far.
  if (fade_) fade_->stop();
  // A reversed fade goes on from where the last one stopped: if an opening was stopped at 0.4,
  // closing runs from 0.4 to 0. A body not on screen starts from 0.
  const double from = body_->isVisible() ? bodyOpacity_->opacity() : 0.0;
  // The body is shown for closing as well, since it has to stay visible to fade out.
  body_->setVisible(true);
  auto* animation = new QVariantAnimation(this);
  fade_ = animation;
  animation->setDuration(st::ratingsFadeMs);
  animation->setStartValue(from);
  animation->setEndValue(expanded ? 1.0 : 0.0);
  connect(animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { bodyOpacity_->setOpacity(value.toDouble()); });
  // The body is hidden only here, once it is fully transparent, and from then on takes no room in
  // the layout.
  connect(animation, &QVariantAnimation::finished, this, [this, expanded] {
    bodyOpacity_->setOpacity(expanded ? 1.0 : 0.0);
    body_->setVisible(expanded);
  });
  // DeleteWhenStopped frees the animation through a deferred delete, so the pointer is still valid
  // on the next line.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  // When the section isn't on screen there is no fade to watch. Jumping to the end runs the
  // finished handler at once, so opacity and visibility are already final when this returns.
  if (!isVisible()) animation->setCurrentTime(animation->duration());
}

void RatingSectionReal::openAddReviewBottomSheet() {
  framework::BottomSheetOptions options;
  options.background = Qt::transparent;
  // The factory captures this local copy and not the section, so it depends on the controller
  // alone.
  CourseDetailsScreenController* controller = controller_;
  framework::spawn(framework::showBottomSheet([controller] { return new AddReviewSheet(controller); },
                                              options),
                   QStringLiteral("the add-review sheet"));
}

AddReviewSheet::AddReviewSheet(CourseDetailsScreenController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("addReviewSheet"));
  // paintEvent leaves the top corners unpainted, and this attribute lets what is behind the sheet
  // show there.
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QHBoxLayout(this);
  auto* content = new QWidget;
  outer->addStretch(1);
  outer->addWidget(content, 0);
  outer->addStretch(1);
  auto* column = new QVBoxLayout(content);

  auto* handle = new framework::Card(framework::BoxStyle{st::grey, QPen(Qt::NoPen), 2});
  handle->setObjectName(QStringLiteral("sheetHandle"));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  auto* title = plainLabel(QStringLiteral("reviewSheetTitle"), st::cardTitle.withSize(18));
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  auto* starsRow = new QHBoxLayout;
  starsRow->addStretch(1);
  QList<framework::IconButton*> starButtons;
  // Stars are numbered from 1 in names and in stars_, while the list counts from 0, hence the k -
  // 1 below.
  for (int k = 1; k <= 5; ++k) {
    auto* star = new framework::IconButton(QIcon(), st::starButton);
    star->setObjectName(QStringLiteral("reviewStar%1").arg(k));
    star->setAccessibleName(QStringLiteral("%1 من 5").arg(k));
    star->setIcon(assetIcon(QStringLiteral("star"), st::grey));
    starsRow->addWidget(star);
    starButtons.append(star);
  }
  starsRow->addStretch(1);
  column->addLayout(starsRow);

  // A filled field: the text box on a pale rounded card.
  auto* fieldCard = new framework::Card(st::reviewField);
  auto* fieldBox = new QVBoxLayout(fieldCard);
  auto* field = new QPlainTextEdit;
  field->setObjectName(QStringLiteral("reviewText"));
  // A text box normally takes Tab as input; with this set, Tab moves on to the buttons.
  field->setTabChangesFocus(true);
  field->setFrameShape(QFrame::NoFrame);
  QPalette fieldColours = field->palette();
  // The clear base colour lets the card's fill show through as the field's background.
  fieldColours.setColor(QPalette::Base, Qt::transparent);
  fieldColours.setColor(QPalette::Text, AppColors::darkTeal);
  field->setPalette(fieldColours);
  fieldBox->addWidget(field);
  column->addWidget(fieldCard);

  auto* buttons = new QHBoxLayout;
  auto* cancel = new framework::TextButton(QString(), st::cancelButton);
  cancel->setObjectName(QStringLiteral("reviewCancel"));
  auto* sendButton = new framework::TextButton(QString(), st::sendButton);
  sendButton->setObjectName(QStringLiteral("reviewSend"));
  // The spinner lies in a layout inside the send button, so it appears where the text was. The
  // busy region shows one or the other.
  auto* sendingRow = new QHBoxLayout(sendButton);
  sendingRow->setContentsMargins(0, 0, 0, 0);
  auto* sending = new Spinner(18, Qt::white);
  sending->setObjectName(QStringLiteral("reviewSending"));
  sendingRow->addWidget(sending, 0, Qt::AlignCenter);
  buttons->addWidget(cancel, 1);
  buttons->addWidget(sendButton, 1);
  column->addLayout(buttons);

  for (int k = 1; k <= 5; ++k) {
    // The list is captured by value, as the local one is gone when a click comes. Picking star 3
    // colours indexes 0 to 2 amber and the rest grey. stars_ stays 0 until the first click and
    // can't return to 0 after it, which send() relies on.
    connect(starButtons[k - 1], &QAbstractButton::clicked, this, [this, k, starButtons] {
      stars_ = k;
      for (int i = 0; i < starButtons.size(); ++i)
        starButtons[i]->setIcon(assetIcon(QStringLiteral("star"), i < k ? st::amber : st::grey));
    });
  }
  connect(cancel, &QAbstractButton::clicked, this, [] { framework::closeBottomSheet(); });
  connect(sendButton, &QAbstractButton::clicked, this, [this] { send(); });

  bind(this, [this, field] {
    const Qt::LayoutDirection direction = isArabic() ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(direction);
    // The opinion starts at the reading start, whatever script its first word is in.
    QTextOption option = field->document()->defaultTextOption();
    option.setTextDirection(direction);
    // AlignAbsolute stops the text layout from mirroring an alignment that already fits the
    // direction.
    option.setAlignment(Qt::AlignAbsolute |
                        (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    // defaultTextOption() returns a copy, so the changes count only once it is set back.
    field->document()->setDefaultTextOption(option);
  });
  bind(this, [=] {
    const int side = scaledX(18);
    outer->setContentsMargins(0, 0, 0, 0);
    fieldBox->setContentsMargins(scaledX(8), scaledY(6), scaledX(8), scaledY(6));
    // At scale 1 a window 400 wide gives 400 - 36 = 364, and one 800 wide gives 764, cut to 560.
    // The floor of 1 keeps the width positive in a tiny window.
    content->setFixedWidth(std::min(scaledX(560), std::max(1, int(ScreenScaler::width()) - 2 * side)));
    column->setContentsMargins(side, scaledY(10), side, scaledY(16));
    column->setSpacing(scaledY(12));
    handle->setFixedSize(scaledX(44), std::max(3, scaledY(4)));
    buttons->setSpacing(scaledX(12));
    title->setText(framework::tr(QStringLiteral("course.add_review")));
    field->setPlaceholderText(framework::tr(QStringLiteral("course.write_opinion_optional")));
    // The font must be set before the height is worked out, since the line spacing below is read
    // from the field's own font. The document's margins and the frame are added so that they don't
    // eat into the lines.
    field->setFont(st::bodyText.font());
    // Up to four lines show; more scroll inside the field.
    field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * 4 +
                          int(field->document()->documentMargin() * 2) + field->frameWidth() * 2);
    cancel->setText(framework::tr(QStringLiteral("common.cancel")));
  });
  // Follows the controller's flag, so the sheet unlocks by itself when a submission ends, even a
  // failed one. The field becomes read-only and not disabled, which keeps its text readable. The
  // accessible name is set apart from the text, because the text is blank while the spinner shows.
  bind(sendButton, [=] {
    const bool busy = controller->isSubmittingRating();
    for (framework::IconButton* star : starButtons) star->setEnabled(!busy);
    field->setReadOnly(busy);
    cancel->setEnabled(!busy);
    sendButton->setEnabled(!busy);
    sendButton->setText(busy ? QString() : framework::tr(QStringLiteral("common.send")));
    sendButton->setAccessibleName(framework::tr(QStringLiteral("common.send")));
    sending->setVisible(busy);
  });
}

void AddReviewSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const double radius = ScreenScaler::scaledRadius(18);
  // Rounded at the top only.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius + 1), radius, radius);
}

void AddReviewSheet::send() {
  // 0 means that no star has been picked. The rating is required and the text is not, so only this
  // case stops the sending.
  if (stars_ == 0) {
    framework::showNotificationBar(framework::tr(QStringLiteral("toast.alert")),
                                   framework::tr(QStringLiteral("toast.pick_stars_first")));
    return;
  }
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  // The field is found by the object name given in the constructor. If the two names stop
  // matching, the rating goes out with an empty text.
  const auto* field = findChild<QPlainTextEdit*>(QStringLiteral("reviewText"));
  const QString text = field ? field->toPlainText().trimmed() : QString();
  // The stars and the text are handed over as copies and the sheet as a QPointer, so the task can
  // go on after the sheet is closed.
  framework::spawn(sendFromSheet(*controller_, QPointer<AddReviewSheet>(this), stars_, text),
                   QStringLiteral("sending a rating"));
}
