/*
 * Builds the widgets that the sign-in and sign-up pages share: the frame, title, note, telephone
 * field and buttons. Most lengths and texts are set inside closures given to framework::bind, so
 * that they follow the window's size and the language instead of being fixed at construction.
 * Callers make the form and the part under it first, then hand both to authPage, which places them
 * in its layouts.
 */
#include "auth_layout.h"

#include "../auth_style.h"

#include "core/utils/assets.h"
#include "core/utils/phone_util.h"
#include "core/widgets/background_view.h"
#include "core/widgets/country_code_picker.h"

#include <framework/card.h>
#include <framework/overlay_scroll_bar.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {
// Rounded after scaling, because Qt's margins, spacings and fixed sizes are whole pixels.
int scaledHeight(double design) { return qRound(ScreenScaler::scaledHeight(design)); }
int scaledWidth(double design) { return qRound(ScreenScaler::scaledWidth(design)); }
}  // namespace

// The key is captured by value, as the closure outlives this call; the translation is looked up
// again at each run.
TextSource keyed(const QString& key) {
  return [key] { return framework::tr(key); };
}

// The closure keeps a bare pointer to `layout`, so the layout has to exist whenever the binding
// runs.
void bindSpacing(QWidget* owner, QBoxLayout* layout, double designSpacing) {
  bind(owner, [layout, designSpacing] { layout->setSpacing(scaledHeight(designSpacing)); },
       "spacing");
}

// Adding both widgets to the layouts makes them descendants of the page, which is returned without
// a parent.
QWidget* authPage(QWidget* cardContent, QWidget* belowCard) {
  auto* page = new BackgroundView;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("formScroll"));
  // Tab goes from field to button, never to the area itself: the form fits it, and a field
  // that takes the focus is scrolled into view.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The second selector reaches the widget inside the viewport, so the page's background shows
  // behind the column. It goes no deeper, which leaves the card's own look alone.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                       "{ background: transparent; }"));
  framework::OverlayScrollBar::attach(scroll, QColor(255, 255, 255, 115));
  pageLayout->addWidget(scroll);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setAlignment(Qt::AlignHCenter);
  bind(content, [column] {
    column->setContentsMargins(0, scaledHeight(24), 0, scaledHeight(24));
    column->setSpacing(scaledHeight(14));
  });

  // The logo, aspect ratio 2.5.
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("logo"));
  logo->setAlignment(Qt::AlignCenter);
  // The width decides the height: a scaled width of 360 gives a box of 360 x 144. Each run scales
  // the asset itself, not the pixmap already shown, so repeated resizing does not add blur.
  bind(logo, [logo] {
    const int logoWidth = scaledWidth(360);
    const QSize logoSize(logoWidth, qRound(logoWidth / 2.5));
    logo->setFixedSize(logoSize);
    logo->setPixmap(assetImage(QStringLiteral("assets/images/png/tamrel.png"))
                        .scaled(logoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  });
  column->addWidget(logo, 0, Qt::AlignHCenter);

  auto* card = new framework::Card(auth_style::card);
  card->setObjectName(QStringLiteral("formCard"));
  auto* cardLayout = new QVBoxLayout(card);
  bind(card, [card, cardLayout] {
    // A share of the real width, not a scaled design length: 1280 gives 1088.
    card->setFixedWidth(qRound(ScreenScaler::width() * 0.85));
    const int inset = scaledWidth(32);
    cardLayout->setContentsMargins(inset, scaledHeight(24), inset, scaledHeight(28));
  });
  cardLayout->addWidget(cardContent);
  column->addWidget(card, 0, Qt::AlignHCenter);
  column->addWidget(belowCard, 0, Qt::AlignHCenter);
  // Takes the height left over in a tall window, which keeps the logo, the card and the part below
  // it together at the top.
  column->addStretch(1);
  scroll->setWidget(content);
  return page;
}

QLabel* authTitle(TextSource text) {
  auto* title = new QLabel;
  title->setObjectName(QStringLiteral("title"));
  title->setAlignment(Qt::AlignCenter);
  framework::applyStyle(title, auth_style::title);
  bind(title, [title, text] { title->setText(text()); });
  return title;
}

QLabel* authNote(TextSource text) {
  auto* note = new QLabel;
  note->setAlignment(Qt::AlignCenter);
  framework::applyStyle(note, auth_style::note);
  bind(note, [note, text] { note->setText(text()); });
  return note;
}

MainTextField* telephoneField(framework::TextFieldModel* controller) {
  MainTextField::Options phone;
  phone.controller = controller;
  phone.validator = [](const QString& text) { return PhoneUtil::validateMobile(text); };
  phone.prefix = new CallCountryCodeIcon;
  // The limit counts the digits in the field alone; the calling code is not typed here and is
  // joined on later by PhoneUtil::toE164 in the controllers.
  phone.inputFormatters = {InputFormatter::digits(), InputFormatter::lengthLimit(10)};
  phone.fillColor = QColor(255, 255, 255, 230);
  phone.autovalidateMode = AutovalidateMode::OnUserInteraction;
  auto* field = new MainTextField(phone);
  field->setObjectName(QStringLiteral("phoneField"));
  bind(field, [field] { field->setHintText(framework::tr(QStringLiteral("phone_number"))); });
  return field;
}

// The button starts with an empty text because the binding supplies it. `text` is copied into the
// closure, so a temporary such as keyed(...) can be passed.
Button* authButton(const QString& objectName, TextSource text,
                   const framework::TextButtonStyle& style) {
  auto* button = new Button(QString(), style);
  button->setObjectName(objectName);
  bind(button, [button, text] { button->setText(text()); });
  return button;
}
