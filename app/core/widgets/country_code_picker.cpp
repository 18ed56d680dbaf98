#include "country_code_picker.h"

#include "main_text_field.h"
#include "text_widgets.h"

#include <framework/reactive_region.h>
#include <framework/overlays.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QStringListModel>
#include <QVBoxLayout>

framework::Observable<CountryCode>& mainCountryCode() {
  static auto* value = new framework::Observable<CountryCode>(jordanCountryCode());
  return *value;
}

CountryCodeMethod& myCountryCodeMethod() {
  static auto* instance = new CountryCodeMethod;
  return *instance;
}

CountryCodeMethod::CountryCodeMethod()
    : search_(new framework::TextFieldModel(this)), rows_(countryCodes()) {}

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
  if (index < 0 || index >= shown.size()) return;
  mainCountryCode().set(shown.at(index));
  qDebug().noquote() << "country code chosen:" << shown.at(index).isoCode;
  framework::closeBottomSheet();
}

namespace {

// A thin down arrow with rounded ends.
class DownArrow : public QWidget {
 public:
  DownArrow() { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(10, 13), QPointF(15, 8)}));
  }
};

// The rows of the picker: flag, English name (cut with an ellipsis), calling code, divider.
class CountryRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {200, 52};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto& rows = myCountryCodeMethod().rows().peek();
    if (index.row() >= rows.size()) return;
    const CountryCode& row = rows.at(index.row());
    painter->save();
    const QRect r = option.rect.adjusted(12, 0, -12, 0);
    const bool rtl = option.direction == Qt::RightToLeft;
    QFont flagFont = option.font;
    flagFont.setPixelSize(24);
    QFont textFont = option.font;
    textFont.setPixelSize(16);
    painter->setPen(Qt::black);
    const QFontMetrics metrics(textFont);
    const int codeWidth = metrics.horizontalAdvance(row.dialCode) + 8;
    const int flagWidth = 40;
    QRect flagRect(rtl ? r.right() - flagWidth : r.left(), r.top(), flagWidth, r.height() - 1);
    QRect codeRect(rtl ? r.left() : r.right() - codeWidth, r.top(), codeWidth, r.height() - 1);
    QRect nameRect = rtl ? QRect(codeRect.right() + 8, r.top(),
                                 flagRect.left() - codeRect.right() - 16, r.height() - 1)
                         : QRect(flagRect.right() + 8, r.top(),
                                 codeRect.left() - flagRect.right() - 16, r.height() - 1);
    painter->setFont(flagFont);
    painter->drawText(flagRect, Qt::AlignVCenter | Qt::AlignLeading, row.flag);
    painter->setFont(textFont);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeading,
                      metrics.elidedText(row.englishName(), Qt::ElideRight, nameRect.width()));
    painter->drawText(codeRect, Qt::AlignVCenter | Qt::AlignTrailing, row.dialCode);
    painter->setPen(QColor(0, 0, 0, 30));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

CallCountryCodeIcon::CallCountryCodeIcon(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("countryCodePrefix"));
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(framework::reactiveRegion([]() -> QWidget* {
    const CountryCode& country = mainCountryCode()();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(myCountryCodeMethod().flagWidget(country));
    auto* code = new Headline5(country.dialCode);
    code->setObjectName(QStringLiteral("dialCode"));
    code->setLayoutDirection(Qt::LeftToRight);
    line->addWidget(code);
    line->addWidget(new DownArrow);
    auto* separator = new QWidget;
    separator->setFixedSize(1, 28);
    separator->setAutoFillBackground(true);
    QPalette palette = separator->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    separator->setPalette(palette);
    line->addWidget(separator);
    return row;
  }));
}

void CallCountryCodeIcon::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    framework::spawn(showCustomBottomSheet(), QStringLiteral("country-code picker"));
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

  auto* list = new QListView;
  list->setObjectName(QStringLiteral("countryList"));
  list->setFrameShape(QFrame::NoFrame);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new CountryRowDelegate(list));
  auto* model = new QStringListModel(list);
  list->setModel(model);
  auto fill = [model] {
    QStringList names;
    for (const CountryCode& row : myCountryCodeMethod().rows().peek()) names << row.englishName();
    model->setStringList(names);
  };
  fill();
  framework::bind(list, [fill] {
    (void)myCountryCodeMethod().rows()();
    fill();
  });
  connect(list, &QListView::clicked, this,
          [](const QModelIndex& index) { myCountryCodeMethod().setCountryCode(index.row()); });
  column->addWidget(list, 1);
}

void VelCountryCodeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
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
