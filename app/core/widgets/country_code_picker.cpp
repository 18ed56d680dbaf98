/*
 * Lets the user choose the country whose flag and calling code a telephone field's prefix shows. A
 * click on CallCountryCodeIcon opens a bottom sheet holding a VelCountryCodeWidget; typing there
 * makes CountryCodeMethod publish the matching rows, and the list hides the others. A click on a
 * row is turned into an index among the visible rows, which setCountryCode uses to set
 * mainCountryCode, and the bound prefix labels update. The search state and the choice are shared
 * by the whole process, so they outlast each sheet.
 */
#include "country_code_picker.h"

#include "core/utils/logging.h"

#include "main_text_field.h"
#include "text_widgets.h"

#include "../utils/assets.h"

#include <framework/icons.h>
#include <framework/list_view.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/text_layout_cache.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>
#include <vector>

framework::Observable<CountryCode>& mainCountryCode() {
  // Allocated once and never deleted, so the reference stays valid even for widgets that are torn
  // down late, at process exit.
  static auto* value = new framework::Observable<CountryCode>(jordanCountryCode());
  return *value;
}

CountryCodeMethod& myCountryCodeMethod() {
  static auto* instance = new CountryCodeMethod;
  return *instance;
}

// rows_ starts as the full list, and after that only searchVelCountry changes it.
CountryCodeMethod::CountryCodeMethod()
    : search_(new framework::TextFieldModel(this)), rows_(countryCodes()) {}

// The label comes back without a parent; the caller has to put it in a layout or otherwise own it.
// CallCountryCodeIcon casts the result to QLabel, so it must stay one.
QWidget* CountryCodeMethod::flagWidget(const CountryCode& row) const {
  auto* flag = new QLabel(row.flag);
  flag->setObjectName(QStringLiteral("flag"));
  QFont font = flag->font();
  font.setPixelSize(24);
  font.setWeight(QFont::DemiBold);
  flag->setFont(font);
  QPalette palette = flag->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  flag->setPalette(palette);
  return flag;
}

// Matches only the English name: "united" gives the United Arab Emirates, the United Kingdom and
// the United States, but not Tanzania, which has the word in its long name alone. The result keeps
// the order of countryCodes(), which the list's row filter depends on.
QList<CountryCode> CountryCodeMethod::searchVelCountry(const QString& query) {
  QList<CountryCode> result;
  if (query.isEmpty()) {
    result = countryCodes();
  } else {
    const QString needle = query.toLower();
    for (const CountryCode& row : countryCodes())
      if (row.englishName().toLower().contains(needle)) result.append(row);
  }
  rows_.set(result);
  return result;
}

void CountryCodeMethod::setCountryCode(int index) {
  const auto& shown = rows_.peek();
  // The index counts the rows of the current search; one outside them changes nothing and leaves
  // the sheet open.
  if (index < 0 || index >= shown.size()) return;
  mainCountryCode().set(shown.at(index));
  qCDebug(lcAuth).noquote() << "country code chosen:" << shown.at(index).isoCode;
  framework::closeBottomSheet();
}

namespace {

// A thin down arrow with rounded ends.
// Every row of the picker, in list order; a search hides the rows it does not show.
const framework::ObservableList<CountryCode>& allCountryRows() {
  static auto* rows = new framework::ObservableList<CountryCode>(
      std::vector<CountryCode>(countryCodes().begin(), countryCodes().end()));
  return *rows;
}

// The rows of the picker: flag, English name (cut with an ellipsis), calling code, divider.
class CountryRowDelegate : public framework::ListDelegate<CountryCode> {
 public:
  using ListDelegate::ListDelegate;

  int rowHeight(const CountryCode&, int, const QStyleOptionViewItem&) const override { return 52; }

  void paintRow(QPainter& painter, const CountryCode& row,
                const QStyleOptionViewItem& option) const override {
    const QRect r = option.rect.adjusted(12, 0, -12, 0);
    const bool rtl = option.direction == Qt::RightToLeft;
    QFont flagFont = option.font;
    flagFont.setPixelSize(24);
    QFont textFont = option.font;
    textFont.setPixelSize(16);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(textFont);
    const int codeWidth = metrics.horizontalAdvance(row.dialCode) + 8;
    const int flagWidth = 40;
    // Flag and code take the outer ends and the name gets what is between them, mirrored for
    // right-to-left. In a left-to-right row 400 wide with codeWidth 50, the flag starts at 12, the
    // code at 337, and the name at 59 with a width of 270. The height less 1 leaves the bottom
    // pixel line for the divider.
    QRect flagRect(rtl ? r.right() - flagWidth : r.left(), r.top(), flagWidth, r.height() - 1);
    QRect codeRect(rtl ? r.left() : r.right() - codeWidth, r.top(), codeWidth, r.height() - 1);
    QRect nameRect = rtl ? QRect(codeRect.right() + 8, r.top(),
                                 flagRect.left() - codeRect.right() - 16, r.height() - 1)
                         : QRect(flagRect.right() + 8, r.top(),
                                 codeRect.left() - flagRect.right() - 16, r.height() - 1);
    const Qt::LayoutDirection direction = option.direction;
    using framework::TextLayoutCache;
    painter.setFont(flagFont);
    TextLayoutCache::draw(painter, flagRect, Qt::AlignVCenter | Qt::AlignLeading,
                          texts_.line(row.flag, flagFont, flagRect.width(), Qt::ElideNone, direction),
                          direction);
    painter.setFont(textFont);
    TextLayoutCache::draw(
        painter, nameRect, Qt::AlignVCenter | Qt::AlignLeading,
        texts_.line(row.englishName(), textFont, nameRect.width(), Qt::ElideRight, direction),
        direction);
    TextLayoutCache::draw(
        painter, codeRect, Qt::AlignVCenter | Qt::AlignTrailing,
        texts_.line(row.dialCode, textFont, codeRect.width(), Qt::ElideNone, direction), direction);
    painter.setPen(QColor(0, 0, 0, 30));
    painter.drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  }

 private:
  // Mutable because paintRow is const but still goes through this cache for its laid-out lines.
  mutable framework::TextLayoutCache texts_;
};

}  // namespace

CallCountryCodeIcon::CallCountryCodeIcon(QWidget* parent) : framework::AbstractButton(parent) {
  setObjectName(QStringLiteral("countryCodePrefix"));
  connect(this, &QAbstractButton::clicked, this, [] {
    framework::spawn(showCustomBottomSheet(), QStringLiteral("country-code picker"));
  });
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // The flag and the calling code follow the chosen country.
  auto* flag = qobject_cast<QLabel*>(myCountryCodeMethod().flagWidget(mainCountryCode().peek()));
  framework::bind(flag, [flag] { flag->setText(mainCountryCode()().flag); });
  layout->addWidget(flag);
  auto* code = new Headline5(mainCountryCode().peek().dialCode);
  code->setObjectName(QStringLiteral("dialCode"));
  // Keeps the plus sign in front of the digits when the application runs right to left.
  code->setLayoutDirection(Qt::LeftToRight);
  framework::bind(code, [this, code] {
    code->setText(mainCountryCode()().dialCode);
    setAccessibleName(QStringLiteral("رمز الدولة ") + mainCountryCode()().dialCode);
  });
  layout->addWidget(code);
  layout->addWidget(new framework::IconWidget(
      assetIcon(QStringLiteral("chevron_down"), Qt::black), 20));
  auto* separator = new QWidget;
  separator->setFixedSize(1, 28);
  // A plain QWidget fills itself with its palette's Window colour only when this is set.
  separator->setAutoFillBackground(true);
  QPalette palette = separator->palette();
  palette.setColor(QPalette::Window, QColor(0, 0, 0, 90));
  separator->setPalette(palette);
  layout->addWidget(separator);
}

void CallCountryCodeIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFocusRing(painter, QRectF(rect()), 6);
}

QCoro::Task<> showCustomBottomSheet() {
  framework::BottomSheetOptions options;
  options.background = QColor(255, 255, 255, 77);
  co_await framework::showBottomSheet([] { return new VelCountryCodeWidget; }, options);
}

VelCountryCodeWidget::VelCountryCodeWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("countryPicker"));
  setFixedHeight(618);
  auto& method = myCountryCodeMethod();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 0);
  column->setSpacing(12);
  column->addWidget(new Headline3(QStringLiteral("Choose Country")));

  MainTextField::Options search;
  search.controller = method.searchController();
  search.hintText = QStringLiteral("Search Here");
  search.textInputAction = TextInputAction::Done;
  search.onChanged = [](const QString& query) { myCountryCodeMethod().searchVelCountry(query); };
  auto* field = new MainTextField(search);
  field->setObjectName(QStringLiteral("countrySearch"));
  column->addWidget(field);

  auto* list = framework::listView(allCountryRows(), new CountryRowDelegate);
  list->setObjectName(QStringLiteral("countryList"));
  list->setEstimatedRowHeight(52);
  // Lets the white panel that paintEvent draws show through behind the rows.
  list->viewport()->setAutoFillBackground(false);
  // The rows shown now are those of the search, in list order: the others are hidden.
  framework::bind(list, [list] {
    const QList<CountryCode>& shown = myCountryCodeMethod().rows()();
    // Equal sizes mean the search left nothing out, so the filter is dropped.
    if (shown.size() == static_cast<int>(allCountryRows().peek().size())) {
      list->setRowFilter({});
      return;
    }
    // Shared because the filter lambda keeps using the flags after this binding has returned.
    auto visible = std::make_shared<std::vector<bool>>(allCountryRows().peek().size(), false);
    qsizetype next = 0;
    // Both lists are in the same order, so one pass pairs them: each match moves next on. An empty
    // result leaves every flag false and hides all rows.
    for (std::size_t row = 0; row < visible->size() && next < shown.size(); ++row) {
      if (allCountryRows().peek()[row].isoCode == shown.at(next).isoCode) {
        (*visible)[row] = true;
        ++next;
      }
    }
    list->setRowFilter([visible](int row) { return (*visible)[static_cast<std::size_t>(row)]; });
  });
  connect(list, &QAbstractItemView::clicked, this, [list](const QModelIndex& index) {
    // index.row() counts hidden rows too, while setCountryCode expects a position among the shown
    // ones. After a search for "united", the United States has two visible rows above it and gets
    // index 2.
    int shownIndex = 0;
    for (int row = 0; row < index.row(); ++row)
      if (!list->isRowHidden(row)) ++shownIndex;
    myCountryCodeMethod().setCountryCode(shownIndex);
  });
  column->addWidget(list, 1);
}

void VelCountryCodeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Only the two upper corners are rounded; the lower ones stay square.
  QPainterPath path;
  const QRectF r(rect());
  const double radius = 20;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + radius);
  path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
  path.lineTo(r.right() - radius, r.top());
  path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  painter.fillPath(path, Qt::white);
}
