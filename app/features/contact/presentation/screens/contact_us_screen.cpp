/*
 * Builds the whole page once, in the constructor, from a single reading of the build's settings,
 * and leaves every length that depends on the window to one bound function at the end. The title
 * bar stays outside the scroll area, while the header, the two cards and the address card sit in
 * one column inside it. Clicks on the telephone and e-mail tiles come back here through launch(),
 * whereas the map card gets its link at construction and opens it itself.
 */
#include "contact_us_screen.h"

#include "../widgets/address_hours.h"
#include "../widgets/contact_info_card.h"
#include "../widgets/external_link.h"
#include "../widgets/external_map_card.h"
#include "../widgets/page_header.h"
#include "features/contact/data/contact_details.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"
#include "core/widgets/background_view.h"
#include "features/courses/presentation/widgets/transparent_scroll.h"

#include <framework/buttons.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

using framework::ScreenScaler;

namespace {

// The title bar's back button: a white arrow, with a faint circle under the pointer.
class BackArrow : public framework::AbstractButton {
 public:
  // The button paints only an icon, so the tooltip text also serves as its accessible name.
  BackArrow() {
    setObjectName(QStringLiteral("contactBack"));
    setAttribute(Qt::WA_Hover);
    setToolTip(QStringLiteral("رجوع"));
    setAccessibleName(toolTip());
    setDoubleClickIgnored(true);
    connect(this, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle takes 0.8 of the shorter side and is centred: in a 56 x 56 button it is 44.8
    // across and starts 5.6 from each edge.
    const double side = std::min(width(), height()) * 0.8;
    const QRectF circle(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    if (underMouse() || isDown()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(255, 255, 255, 38));
      painter.drawEllipse(circle);
    }
    paintFocusRing(painter, circle, 0, true);
    const double icon = ScreenScaler::scaledRadius(24);
    assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored)
        .paint(&painter,
               QRectF(circle.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)).toRect());
  }
};

}  // namespace

ContactUsScreen::ContactUsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("contactUsScreen"));
  // The child widgets inherit this direction, and the cards read it when they paint to decide
  // which side is the start.
  setLayoutDirection(Qt::RightToLeft);
  const ContactDetails details = ContactDetails::fromBuildSettings();

  // The transparent title bar: the back button at the start, the title beside it.
  auto* back = new BackArrow;
  auto* title = new QLabel(QStringLiteral("تواصل معنا"));
  title->setObjectName(QStringLiteral("contactTitle"));
  title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  framework::applyStyle(title, AppStyles::title(20));
  auto* bar = new QHBoxLayout;
  bar->setSpacing(0);
  bar->addWidget(back);
  bar->addWidget(title, 1);

  auto* header = new PageHeader;
  auto* map = new ExternalMapCard(details.mapLink(), 360, QStringLiteral("افتح الموقع على الخرائط"),
                                  QStringLiteral("اضغط للانتقال إلى Google Maps"));
  // Each closure keeps its own copy of the link, because details is a local that ends with the
  // constructor while the tiles can be clicked long after.
  auto* contact = new ContactInfoCard(
      details.phone, [link = details.phoneLink] { launch(link); }, details.email,
      [link = details.emailLink] { launch(link); });
  auto* cards = new QWidget;
  cards->setObjectName(QStringLiteral("contactCardsRow"));
  cards->setAttribute(Qt::WA_TranslucentBackground);
  auto* cardsLayout = new QBoxLayout(QBoxLayout::LeftToRight, cards);
  cardsLayout->setContentsMargins(0, 0, 0, 0);
  // Equal stretches share the row evenly. The contact card is aligned to the top so that it keeps
  // its own height beside the taller map card.
  cardsLayout->addWidget(map, 1);
  cardsLayout->addWidget(contact, 1, Qt::AlignTop);
  auto* address = new AddressHours(details.address, details.hours);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(0);
  // The layout owns the spacers. These pointers are kept only so that the bound function can
  // resize them, in the order they were added.
  QList<QSpacerItem*> gaps;
  const auto addGap = [&] {
    auto* gap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    gaps << gap;
    column->addSpacerItem(gap);
  };
  addGap();
  column->addWidget(header);
  addGap();
  column->addWidget(cards);
  addGap();
  column->addWidget(address);
  addGap();
  // Takes up spare height, so that the cards stay at the top of a tall window.
  column->addStretch(1);
  auto* scroll = transparentScroll(content, QStringLiteral("contactScroll"));

  // Lengths follow the window; at 720 logical pixels and wider the two cards stand side by side
  // (the map card 360 high), narrower the map card (280 high) stands above the contact card.
  framework::bind(this, [=] {
    const double viewWidth = ScreenScaler::width();
    const bool sideBySide = viewWidth >= kSideBySideWidth;
    cardsLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cardsLayout->setSpacing(qRound(sideBySide ? ScreenScaler::scaledWidth(20)
                                              : ScreenScaler::scaledHeight(14)));
    // The height is passed in design units, since the card scales it itself.
    map->setCardHeight(sideBySide ? 360 : 280);

    const int barHeight = qRound(ScreenScaler::scaledHeight(56));
    back->setFixedSize(qRound(ScreenScaler::scaledWidth(56)), barHeight);
    title->setFixedHeight(barHeight);
    bar->setSpacing(qRound(ScreenScaler::scaledWidth(16)));

    // At most 900 wide, centred, with at least 16 on either side.
    const double side = std::max(ScreenScaler::scaledWidth(16),
                                 (viewWidth - ScreenScaler::scaledWidth(900)) / 2);
    const int edge = qRound(ScreenScaler::scaledHeight(14));
    // If the scale were 1, a view 1280 wide would get (1280 - 900) / 2 = 190 on either side, and
    // one 600 wide would get 16, because (600 - 900) / 2 is negative.
    column->setContentsMargins(qRound(side), edge, qRound(side), edge);
    // One height for each addGap() call, from top to bottom. The loop runs over gaps, so a new gap
    // needs a new entry here or the index runs past the array.
    const double gapHeights[] = {8, 16, 20, 14};
    for (int i = 0; i < gaps.size(); ++i)
      gaps[i]->changeSize(0, qRound(ScreenScaler::scaledHeight(gapHeights[i])),
                          QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Changing a spacer's size does not tell the layout, which would go on using its cached sizes
    // without this.
    column->invalidate();
  });

  QVBoxLayout* page = BackgroundView::fill(this);
  // Until this call the bar belongs to no widget; adding it to the page's layout gives the back
  // button and the title their parent.
  page->addLayout(bar);
  page->addWidget(scroll, 1);
}

// Starts the coroutine and returns at once, so the click handler does not wait for the other
// application.
void ContactUsScreen::launch(const QUrl& link) {
  framework::spawn(openExternalLink(link), QStringLiteral("a contact link"));
}
