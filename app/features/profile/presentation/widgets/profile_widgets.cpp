/*
 * Builds the parts the profile pages are made of, from cards and tiles to the option sheet.
 * Constructors create child widgets once, while their lengths and texts are mostly set in bind
 * callbacks, which run again when the scale or language they read changes. Boxes painted by hand
 * scale their style at each paint instead. A choice travels from showOptions to the caller's
 * onSelected, and a PickerTile shows whatever setValue is given.
 */
#include "profile_widgets.h"

#include "core/utils/assets.h"
#include "core/utils/shown_text.h"
#include "../profile_style.h"
#include "core/widgets/text_widgets.h"

#include <framework/card.h>
#include <framework/list_view.h>
#include <framework/observable_list.h>
#include <framework/overlay_scroll_bar.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/text_layout_cache.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using framework::bind;
using framework::ScreenScaler;

namespace {

int scaledWidth(double design) { return profileWidth(design); }
int scaledHeight(double design) { return profileHeight(design); }

framework::LabelStyle tileText(double size, QFont::Weight weight) {
  return profile_style::tileText.withSize(size).withWeight(weight);
}

// The option rows of a sheet: the text right to left with a thin divider under it.
class OptionDelegate : public framework::ListDelegate<QString> {
 public:
  using ListDelegate::ListDelegate;
  // Never below 28 pixels: a scaled 48 that comes to 20 still gives 28. showOptions computes the
  // list's height from this same number, so both stay in step.
  static int rowHeightNow() { return std::max(28, scaledHeight(48)); }

  int rowHeight(const QString&, int, const QStyleOptionViewItem&) const override {
    return rowHeightNow();
  }
  // The row shows shownName(row), but a tap in showOptions passes on the stored string, so the two
  // can differ.
  void paintRow(QPainter& painter, const QString& row,
                const QStyleOptionViewItem& option) const override {
    painter.setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver) {
      painter.fillRect(option.rect, QColor(0x2F, 0x98, 0xAC, 0x18));
    }
    const QFont font = tileText(16, QFont::Medium).font();
    painter.setFont(font);
    painter.setPen(AppColors::darkTeal);
    const int inset = scaledWidth(20);
    // One pixel is taken off the bottom for the divider, which is drawn on the row's last pixel
    // line.
    const QRect text = option.rect.adjusted(inset, 0, -inset, -1);
    framework::TextLayoutCache::draw(
        painter, text, kStartAligned,
        texts_.line(shownName(row), font, text.width(), Qt::ElideLeft, option.direction),
        option.direction);
    painter.setPen(QPen(QColor(0, 0, 0, 0x1F), 1));
    painter.drawLine(option.rect.left() + inset, option.rect.bottom(),
                     option.rect.right() - inset, option.rect.bottom());
  }

 private:
  mutable framework::TextLayoutCache texts_;
};

// The white panel of an option sheet, its top corners rounded.
class SheetPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ScreenScaler::scaledRadius(20);
    QPainterPath path;
    // The rectangle runs one radius past the bottom edge, so its lower curves fall outside the
    // widget. With a height of 300 and a radius of 20, they begin only at 300.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.setClipRect(rect());
    painter.fillPath(path, Qt::white);
  }
};

}  // namespace

TextOf keyedText(const QString& key) {
  // The key is captured by value and looked up at each call, so a binding that calls this gets the
  // language of that moment.
  return [key] { return framework::tr(key); };
}

int profileWidth(double design) { return qRound(ScreenScaler::scaledWidth(design)); }
int profileHeight(double design) { return qRound(ScreenScaler::scaledHeight(design)); }

// The result is not rounded; callers do that. At a scale of 1, a view 360 wide gives 328, one 800
// wide gives 420, and one 340 wide gives 320 rather than 308.
double cardWidth() {
  const double available = ScreenScaler::width() - ScreenScaler::scaledWidth(32);
  return std::clamp(available, ScreenScaler::scaledWidth(320), ScreenScaler::scaledWidth(420));
}

// The returned area has no parent, so the caller has to place it. column belongs to the area's
// content and dies with it.
QScrollArea* pageScrollArea(const QString& name, QVBoxLayout*& column) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(name);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                       "{ background: transparent; }"));
  framework::OverlayScrollBar::attach(scroll, QColor(255, 255, 255, 115));
  auto* content = new QWidget;
  column = new QVBoxLayout(content);
  column->setAlignment(Qt::AlignHCenter);
  // The layout is already on the content here; Qt does not show a scroll area's widget whose
  // layout is added after setWidget.
  scroll->setWidget(content);
  return scroll;
}

framework::BoxStyle glassCard() { return profile_style::glassCard; }

// column_ sits inside the inner card, not in this widget's own layout, so content has to be added
// through column() to land on the glass.
GlassCard::GlassCard(QWidget* parent) : QWidget(parent) {
  auto* box = new framework::Card(glassCard());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(box);
  column_ = new QVBoxLayout(box);
  bind(this, [this] {
    setFixedWidth(qRound(cardWidth()));
    // saveButton subtracts this same 18 on both sides, so the two must change together.
    const int inset = scaledWidth(18);
    column_->setContentsMargins(inset, scaledHeight(18), inset, scaledHeight(18));
    column_->setSpacing(scaledHeight(12));
  });
}

QIcon profileIcon(const QString& name, const QColor& color) {
  return assetIcon(name, color,
                   name == QLatin1String("arrow_back") ? framework::IconDirection::Mirrored
                                                       : framework::IconDirection::Fixed);
}

ModernBackButton::ModernBackButton(std::function<void()> onTap, QWidget* parent)
    : framework::IconButton(profileIcon(QStringLiteral("arrow_back"), Qt::white),
                            profile_style::backButton, parent) {
  setObjectName(QStringLiteral("backButton"));
  setAccessibleName(QStringLiteral("رجوع"));
  connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

ServiceTile::ServiceTile(TextOf title, const QString& imageAsset, std::function<void()> onTap,
                         QWidget* parent)
    : framework::CardButton(profile_style::tile, parent), imageAsset_(imageAsset) {
  if (onTap) connect(this, &QAbstractButton::clicked, this, std::move(onTap));
  auto* row = new QHBoxLayout(this);
  auto* image = new QLabel;
  image->setObjectName(QStringLiteral("serviceImage"));
  image->setAlignment(Qt::AlignCenter);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("serviceTitle"));
  title_->setAlignment(kStartAligned);
  title_->setTextFormat(Qt::PlainText);
  framework::applyStyle(title_, tileText(16, QFont::Bold));
  row->addWidget(image);
  row->addWidget(title_, 1);
  bind(this, [this, row, image] {
    const int box = scaledWidth(40);
    image->setFixedSize(box, box);
    // Scaled from the asset on each run, not from the pixmap already shown, so repeated resizes do
    // not blur it. The aspect ratio is kept: an 80 by 40 image in a box of 40 becomes 40 by 20.
    image->setPixmap(assetImage(imageAsset_).scaled(QSize(box, box), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
    const int inset = scaledWidth(12);
    row->setContentsMargins(inset, scaledHeight(8), inset, scaledHeight(8));
    row->setSpacing(scaledWidth(12));
  });
  // The label may hold a shortened text, so the full title also goes into the tooltip, where
  // title() reads it back. The text is fitted to 40 pixels at least, even in a narrower label.
  bind(title_, [this, title] {
    setAccessibleName(title());
    title_->setText(title_->fontMetrics().elidedText(title(), Qt::ElideLeft,
                                                     std::max(40, title_->width())));
    title_->setToolTip(title());
  });
}

QString ServiceTile::title() const { return title_->toolTip(); }

profile::InfoTile::InfoTile(TextOf value, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  value_ = new TextWidget({QString(), tileText(16, QFont::DemiBold), kStartAligned, 1, {}});
  value_->setObjectName(QStringLiteral("infoValue"));
  value_->setTextFormat(Qt::PlainText);
  row->addWidget(value_, 1);
  bind(this, [row] {
    const int inset = scaledWidth(14);
    row->setContentsMargins(inset, scaledHeight(12), inset, scaledHeight(12));
  });
  bind(value_, [this, value] { value_->setText(value()); });
}

QString profile::InfoTile::value() const { return value_->fullText(); }

void profile::InfoTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  framework::paintBox(painter, QRectF(rect()), profile_style::tileBox.scaled());
}

EditPillButton::EditPillButton(TextOf label, std::function<void()> onTap, QWidget* parent)
    : framework::TextButton(QString(), profile_style::editPill, parent) {
  connect(this, &QAbstractButton::clicked, this, std::move(onTap));
  bind(this, [this, label] { setText(label()); });
}

// A designWidth of 0 or less means no fixed width: the block takes what its layout gives it.
// SkeletonBox(0, 48) stretches, while SkeletonBox(120, 48) does not.
SkeletonBox::SkeletonBox(double designWidth, double designHeight, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("skeleton"));
  bind(this, [this, designWidth, designHeight] {
    if (designWidth > 0) {
      setFixedWidth(scaledWidth(designWidth));
    } else {
      setMinimumWidth(0);
      setMaximumWidth(QWIDGETSIZE_MAX);
    }
    setFixedHeight(scaledHeight(designHeight));
  });
}

void SkeletonBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  framework::paintBox(painter, QRectF(rect()), profile_style::skeletonBlock.scaled());
}

QLabel* profileHeader(TextOf title) {
  auto* header = new QLabel;
  header->setObjectName(QStringLiteral("header"));
  header->setAlignment(kStartAligned);
  framework::applyStyle(header, profile_style::whiteText.withSize(20).withWeight(QFont::ExtraBold));
  bind(header, [header, title] { header->setText(title()); });
  return header;
}

TextTile::TextTile(TextOf label, framework::TextFieldModel* controller, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  edit_ = new QLineEdit;
  edit_->setFrame(false);
  edit_->setAlignment(kStartAligned);
  // Set once: the page's scroll area styles its content with a style sheet, so the field's
  // transparent background has to be one too (a palette is not used under a style sheet).
  edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #08353C; }"));
  controller->attach(edit_);
  row->addWidget(edit_);
  bind(this, [this, row] {
    const int inset = scaledWidth(14);
    row->setContentsMargins(inset, scaledHeight(6), inset, scaledHeight(6));
    edit_->setFont(tileText(16, QFont::DemiBold).font());
    edit_->setFixedHeight(std::max(24, scaledHeight(36)));
  });
  bind(edit_, [this, label] { edit_->setPlaceholderText(label()); });
}

void TextTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  framework::paintBox(painter, QRectF(rect()), profile_style::tileBox.scaled());
}

// The tile starts disabled: the closing setAction call with an empty function does that and also
// gives the arrow its first icon. A later setAction with a function enables it.
PickerTile::PickerTile(TextOf label, QWidget* parent)
    : framework::CardButton(profile_style::pickerTile, parent) {
  auto* row = new QHBoxLayout(this);
  value_ = new TextWidget({QString(), tileText(16, QFont::DemiBold), kStartAligned, 1, {}});
  value_->setObjectName(QStringLiteral("pickerValue"));
  value_->setTextFormat(Qt::PlainText);
  label_ = new QLabel;
  label_->setObjectName(QStringLiteral("pickerLabel"));
  framework::applyStyle(label_, profile_style::pickerLabel);
  arrow_ = new framework::IconWidget(QIcon(), profile_style::iconSize);
  row->addWidget(value_, 1);
  row->addWidget(label_);
  row->addWidget(arrow_);
  bind(this, [row] {
    const int inset = scaledWidth(14);
    row->setContentsMargins(inset, scaledHeight(12), inset, scaledHeight(12));
    row->setSpacing(scaledWidth(8));
  });
  bind(label_, [this, label] {
    label_->setText(label());
    setAccessibleName(label());
  });
  // Connected once; the handler looks at onTap_ when the click comes, so setAction can swap the
  // action without reconnecting.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) {
      // The copy keeps the function alive while it runs, since the action may itself lead to
      // setAction, which overwrites onTap_.
      auto action = onTap_;
      action();
    }
  });
  setAction({});
}

// The text is stored as shownName makes it, so value() returns the shown form and not necessarily
// the string passed in.
void PickerTile::setValue(const QString& value) {
  value_->setText(shownName(value));
}

QString PickerTile::value() const { return value_->fullText(); }

QString PickerTile::label() const { return label_->text(); }

// onTap_ is replaced first, because the arrow's colour and the enabled state are both derived from
// it. An empty function gives an arrow at 35 % opacity and a disabled tile.
void PickerTile::setAction(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  QColor arrow = AppColors::darkTeal;
  if (!onTap_) arrow.setAlphaF(0.35);
  arrow_->setIcon(profileIcon(QStringLiteral("chevron_down"), arrow));
  setEnabled(static_cast<bool>(onTap_));
}

Button* saveButton() {
  auto* button = new Button(QString(), profile_style::saveButton);
  button->setObjectName(QStringLiteral("saveButton"));
  bind(button, [button] {
    // The card's width less its two insets of 18: at a scale of 1 a card of 420 leaves 384, so the
    // button spans the card's content column.
    button->setFixedWidth(qRound(cardWidth() - 2 * ScreenScaler::scaledWidth(18)));
    button->setText(framework::tr(QStringLiteral("common.save_data")));
  });
  return button;
}

// Parameters are taken by value because the coroutine is suspended while the sheet is open, when
// the caller's arguments may be gone. The awaited result is not used; a choice is reported only
// through onSelected.
QCoro::Task<> showOptions(std::function<void(const QString&)> onSelected, QStringList options,
                          QString title) {
  // The sheet owns its rows; they live as long as its view.
  auto rows = std::make_shared<framework::ObservableList<QString>>(
      std::vector<QString>(options.begin(), options.end()));
  framework::BottomSheetOptions sheet;
  sheet.background = Qt::transparent;  // the panel paints itself, with rounded top corners
  std::function<QWidget*()> build = [rows, title, onSelected]() -> QWidget* {
        auto* outer = new QWidget;
        auto* centred = new QHBoxLayout(outer);
        centred->setContentsMargins(0, 0, 0, 0);
        auto* panel = new SheetPanel;
        // Stretches of 1, 4 and 1 give the panel about two thirds of the width: 600 of 900 pixels.
        centred->addStretch(1);
        centred->addWidget(panel, 4);
        centred->addStretch(1);
        panel->setObjectName(QStringLiteral("optionSheet"));
        // The list inherits this direction and hands it to the delegate as option.direction, so
        // the rows are laid out right to left even in a left-to-right program.
        panel->setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(panel);
        auto* heading = new QLabel(title);
        heading->setObjectName(QStringLiteral("optionSheetTitle"));
        heading->setTextFormat(Qt::PlainText);
        heading->setAlignment(Qt::AlignCenter);
        framework::applyStyle(heading, tileText(18, QFont::ExtraBold));
        column->addWidget(heading);
        auto* list = framework::listView(*rows, new OptionDelegate);
        list->setObjectName(QStringLiteral("optionList"));
        list->setFrameShape(QFrame::NoFrame);
        list->setMouseTracking(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setStyleSheet(QStringLiteral("background: transparent;"));
        column->addWidget(list);
        QObject::connect(list, &QAbstractItemView::clicked, list,
                         [rows, onSelected](const QModelIndex& index) {
                           // An invalid index has row -1, which as std::size_t would become a huge
                           // position.
                           if (!index.isValid()) return;
                           const QString chosen = rows->peek().at(std::size_t(index.row()));
                           // onSelected comes before the close, so the caller has already handled
                           // the choice by the time showOptions resumes.
                           onSelected(chosen);
                           framework::closeBottomSheet(chosen);
                         });
        // Only the height the options need, at most 60 % of the window; the list scrolls beyond.
        bind(panel, [column, list, rows] {
          const int inset = scaledWidth(16);
          column->setContentsMargins(inset, scaledHeight(16), inset, scaledHeight(12));
          column->setSpacing(scaledHeight(8));
          const int rowHeight = OptionDelegate::rowHeightNow();
          list->setEstimatedRowHeight(rowHeight);
          // Rows of 48 in a window 800 high have a cap of 480: 5 options need 240 and get it, 40
          // need 1920 and scroll within 480. An empty list still gets the height of one row.
          const int needed = rowHeight * int(rows->peek().size());
          list->setFixedHeight(
              std::max(rowHeight, std::min(needed, qRound(ScreenScaler::height() * 0.6))));
        });
        return outer;
  };
  co_await framework::showBottomSheet(std::move(build), sheet);
}
