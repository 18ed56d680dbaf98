/*
 * Provides the frame, texts, actions and cards from which the library pages are assembled. A page
 * first calls libraryPage, which sets the direction, the header and the scrolling area, and then
 * fills the returned layout, either directly or through cardColumn. Widgets are created without a
 * parent and get one when they are added to a layout. Texts and scaled lengths are applied inside
 * bindings and not once in the constructors, while actions travel as plain callables from the page
 * through a card to its pill, which connects them to its click.
 */
#include "library_widgets.h"

#include "core/utils/assets.h"
#include "core/utils/is_arabic.h"
#include "core/widgets/background_view.h"
#include "features/courses/presentation/widgets/transparent_scroll.h"
#include "features/library/presentation/library_style.h"

#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using framework::bind;
using framework::ScreenScaler;

namespace {

// Rounds to whole pixels because layout margins and widget sizes take integers.
int scaled(double length) { return qRound(ScreenScaler::scaledRadius(length)); }

QLabel* textLabel(const LibraryText& text, const framework::LabelStyle& style,
                  Qt::Alignment alignment) {
  auto* label = new QLabel;
  // Without this QLabel guesses the format, and a text that looks like markup would be rendered as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment);
  label->setWordWrap(true);
  framework::applyStyle(label, style);
  // The lambda holds its own copy of the text, since the caller's LibraryText is often a temporary
  // that is gone once the card is built.
  bind(label, [label, text] { label->setText(text.shown()); }, "text");
  return label;
}

// The pill of a card, placed at the card's end edge.
QHBoxLayout* pillRow(SmallPillButton* pill) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  // The leading side follows the layout direction: left in a left-to-right page, right in a
  // right-to-left one.
  row->addWidget(pill, 0, Qt::AlignLeading);
  row->addStretch(1);
  return row;
}

}  // namespace

// The lookup happens at the call, not when the LibraryText is made, so a caller that stores the
// result outside a binding keeps the old language.
QString LibraryText::shown() const { return keyed ? framework::tr(text) : text; }

// Nothing is opened here: the returned callable keeps a copy of the route and asks the router only
// when it is run.
LibraryAction openRoute(const QString& route) {
  return [route] { framework::Router::instance().open(route); };
}

QVBoxLayout* libraryPage(QWidget* page, const LibraryText& title, QWidget* back,
                         LibraryDirection direction) {
  if (direction == LibraryDirection::RightToLeft) {
    // Child widgets inherit this direction, and leading and trailing alignments mirror with it, so
    // the cards need no direction of their own. It is set once, without a binding, and so stays as
    // it is when the language changes.
    page->setLayoutDirection(Qt::RightToLeft);
  } else {
    bind(page, [page] { page->setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); },
         "direction");
  }
  QVBoxLayout* column = BackgroundView::fill(page);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("libraryHeader"));
  auto* grid = new QGridLayout(header);
  // The title spans all three columns and shares its row with the back button, so it is centred on
  // the whole header and not on the room beside the button. The button is added after it and
  // therefore lies on top where the two overlap.
  grid->addWidget(headerTitle(title), 0, 0, 1, 3, Qt::AlignCenter);
  grid->addWidget(back, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
  grid->setColumnStretch(1, 1);
  bind(header, [grid] {
    const int padding = scaled(library_style::headerPadding);
    // The lower half here and the upper half in the content column together make about one padding
    // between header and cards: a padding of 25 gives 12 + 12, as the division drops the
    // remainder.
    grid->setContentsMargins(padding, padding, padding, padding / 2);
  });
  column->addWidget(header);

  auto* content = new QWidget;
  auto* contentColumn = new QVBoxLayout(content);
  bind(content, [contentColumn] {
    const int padding = scaled(library_style::headerPadding);
    contentColumn->setContentsMargins(padding, padding / 2, padding, padding);
    contentColumn->setSpacing(scaled(library_style::contentSpacing));
  });
  // With stretch 1 the scroll area takes all the height the header leaves.
  column->addWidget(transparentScroll(content, QStringLiteral("libraryScroll")), 1);
  return contentColumn;
}

// The button has no parent yet; libraryPage gives it one by adding it to the header. It shares its
// object name and accessible name with CircleButton, so a lookup of "libraryBack" works with
// either kind.
framework::CircleButton* backCircle() {
  auto* back = new framework::CircleButton(
      assetIcon(QStringLiteral("chevron"), Qt::white, framework::IconDirection::Mirrored),
      library_style::backCircle);
  back->setObjectName(QStringLiteral("libraryBack"));
  back->setAccessibleName(QStringLiteral("رجوع"));
  QObject::connect(back, &QAbstractButton::clicked, back,
                   [] { framework::Router::instance().back(); });
  return back;
}

CircleButton::CircleButton(QWidget* parent) : framework::AbstractButton(parent) {
  setObjectName(QStringLiteral("libraryBack"));
  setAccessibleName(QStringLiteral("رجوع"));
  connect(this, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  bind(this, [this] {
    setFixedSize(sizeHint());
    // The icon is scaled while painting, and a side that rounds to the same pixel count would not
    // cause a repaint by itself.
    update();
  });
}

QSize CircleButton::sizeHint() const {
  const int side = scaled(library_style::circleButton);
  return {side, side};
}

void CircleButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
  paintBackground(painter, framework::BoxStyle{library_style::circleOuter, QPen(Qt::NoPen), 0, true},
                  QColor(255, 255, 255, 60));
  // Ring and inset are fractions of the outer circle: at a width of 50 the inset is 7, the inner
  // circle 36 wide and the ring 2 thick. Below a width of 37.5 the ring stays at 1.5 so that it
  // remains visible.
  const double inset = outer.width() * 0.14;
  const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
  painter.setPen(QPen(library_style::circleRing, std::max(1.5, outer.width() * 0.04)));
  painter.setBrush(library_style::circleInner);
  painter.drawEllipse(inner);
  const double icon = ScreenScaler::scaledRadius(library_style::circleButtonIcon);
  // The icon has its own design length and is centred on the inner circle; toAlignedRect then
  // widens the box to whole pixels.
  const QRectF iconRect(inner.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
  assetIcon(QStringLiteral("play_arrow"), Qt::white).paint(&painter, iconRect.toAlignedRect());
}

QLabel* headerTitle(const LibraryText& text) {
  QLabel* title = textLabel(text, library_style::headerTitle, Qt::AlignCenter);
  title->setObjectName(QStringLiteral("libraryTitle"));
  return title;
}

SmallPillButton::SmallPillButton(const LibraryText& text, const LibraryAction& action,
                                 const framework::TextButtonStyle& style)
    : framework::TextButton(QString(), style) {
  // The base class starts with an empty text, and this binding supplies the real one.
  bind(this, [this, text] { setText(text.shown()); }, "text");
  // An empty std::function throws when it is called, so a pill without an action must stay
  // unconnected.
  if (action) connect(this, &QAbstractButton::clicked, this, action);
}

LibraryCard::LibraryCard(const LibraryText& label, const LibraryAction& action, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  // Stretch 1 gives the label all the height above the pill, which keeps the pill at the card's
  // lower edge.
  column->addWidget(textLabel(label, library_style::cardLabel, Qt::AlignLeading | Qt::AlignVCenter), 1);
  auto* pill = new SmallPillButton(LibraryText::key(QStringLiteral("choose_section")), action,
                                   library_style::lightPill);
  pill->setObjectName(QStringLiteral("libraryCardPill"));
  column->addLayout(pillRow(pill));
  bind(this, [this, column] {
    // Only a minimum is set, so a label that wraps over many lines can still make the card taller.
    setMinimumHeight(scaled(library_style::libraryCardHeight));
    const int padding = scaled(24);
    column->setContentsMargins(padding, padding, padding, padding);
  });
}

void LibraryCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The gradient runs from the top left to the bottom right corner in both layout directions,
  // since painter coordinates are not mirrored.
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, library_style::cardFrom);
  gradient.setColorAt(1, library_style::cardTo);
  const double radius = ScreenScaler::scaledRadius(library_style::libraryCardRadius);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius, radius);
  painter.fillPath(path, gradient);
}

BranchButton::BranchButton(const LibraryText& label, const LibraryAction& action, QWidget* parent)
    : framework::CardButton(library_style::branchButton, parent) {
  auto* row = new QHBoxLayout(this);
  auto* badge = new framework::CircleButton(
      assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored),
      framework::IconButtonStyle{library_style::badge, 22,
                                 framework::BoxStyle{AppColors::teal, QPen(Qt::NoPen), 0, true}});
  // The badge shows the way; the whole button takes the press.
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Keeps the Tab key from stopping at the badge inside the button.
  badge->setFocusPolicy(Qt::NoFocus);
  row->addWidget(badge, 0, Qt::AlignVCenter);
  row->addStretch(1);
  QLabel* text = textLabel(label, library_style::branchLabel, Qt::AlignTrailing | Qt::AlignVCenter);
  row->addWidget(text, 0, Qt::AlignVCenter);
  bind(this, [this, row, label] {
    setFixedHeight(scaled(library_style::branchHeight));
    const int padding = scaled(20);
    row->setContentsMargins(padding, 0, padding, 0);
    // The visible words sit in a child label, so the button itself is given them as its accessible
    // name, in the binding so that both change together.
    setAccessibleName(label.shown());
  });
  if (action) connect(this, &QAbstractButton::clicked, this, action);
}

CategoryCard::CategoryCard(const LibraryText& label, const LibraryText& pillText,
                           const LibraryAction& action, QWidget* parent)
    : framework::Card(library_style::whiteCard, parent) {
  auto* row = new QHBoxLayout(this);
  auto* picture = new QLabel;
  picture->setObjectName(QStringLiteral("categoryPicture"));
  row->addWidget(picture, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout;
  column->addWidget(textLabel(label, library_style::subjectLabel, Qt::AlignLeading | Qt::AlignVCenter));
  auto* pill = new SmallPillButton(pillText, action, library_style::pill);
  pill->setObjectName(QStringLiteral("categoryPill"));
  column->addLayout(pillRow(pill));
  row->addLayout(column, 1);
  // Each run scales the picture from the asset and not from the pixmap already shown, so repeated
  // size changes do not blur it.
  bind(this, [picture, row] {
    const int side = scaled(library_style::bookPicture);
    picture->setPixmap(assetImage(QStringLiteral("assets/images/png/Books.png"))
                           .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The label stays square even if the picture is not: a 200 by 100 image at side 80 becomes 80
    // by 40, and the text beside it still starts at the same place.
    picture->setFixedSize(side, side);
    const int padding = scaled(18);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(padding);
  });
}

SubjectCard::SubjectCard(const LibraryText& label, const LibraryAction& action, QWidget* parent)
    : framework::Card(library_style::whiteCard, parent) {
  auto* column = new QVBoxLayout(this);
  column->addWidget(textLabel(label, library_style::subjectLabel, Qt::AlignLeading | Qt::AlignVCenter));
  auto* pill = new SmallPillButton(LibraryText::key(QStringLiteral("choose_section")), action,
                                   library_style::pill);
  pill->setObjectName(QStringLiteral("subjectPill"));
  column->addLayout(pillRow(pill));
  // No height is set, so the card is as tall as its label, pill and margins require.
  bind(this, [column] {
    const int padding = scaled(20);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(scaled(12));
  });
}

// Cards belong in the returned layout and not in `content`, which already ends with a stretch
// after this call.
QVBoxLayout* cardColumn(QVBoxLayout* content) {
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("libraryCardColumn"));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  bind(holder, [holder, column] {
    // As wide as the window allows, within 320 to 420.
    const int room = qRound(ScreenScaler::width()) - 2 * scaled(library_style::headerPadding);
    // At scale 1 with a padding of 20, a window 375 wide leaves room for 335, which is used as it
    // is; 1000 leaves 960 and is cut to 420; 300 leaves 260 and is raised to 320, wider than the
    // window. std::clamp needs the lower bound not to exceed the upper one, so columnMin must stay
    // at or below columnMax.
    holder->setFixedWidth(
        std::clamp(room, scaled(library_style::columnMin), scaled(library_style::columnMax)));
    column->setSpacing(scaled(library_style::contentSpacing));
  });
  content->addWidget(holder, 0, Qt::AlignHCenter);
  content->addStretch(1);
  return column;
}
