/*
 * Builds the form for editing the student's profile and the sheets behind its pickers. The tiles
 * show what the controller holds: bindings read its observables, and a tap starts a coroutine that
 * offers options and hands the choice back to the controller, whose change runs the bindings
 * again. In this way a new country closes the city and area tiles until their lists arrive. Saving
 * checks the names here and leaves the rest to submit(). Forced mode drops the back arrow and
 * turns back requests down.
 */
#include "upated_my_file.h"

#include "core/utils/logging.h"

#include "../controllers/update_my_file_controllers.h"
#include "../profile_style.h"
#include "../widgets/back_action.h"
#include "../widgets/profile_widgets.h"

#include "core/services/local/session_service.h"
#include "core/widgets/background_view.h"
#include "core/widgets/button.h"

#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;
using framework::tr;

namespace {

int scaledWidth(double design) { return profileWidth(design); }
int scaledHeight(double design) { return profileHeight(design); }

QString orPlaceholder(const QString& value, const char* placeholderKey) {
  return value.isEmpty() ? tr(QLatin1String(placeholderKey)) : value;
}

// The copy lets an open sheet keep its options even if the list is refilled or cleared meanwhile.
QStringList toStringList(const framework::ObservableList<QString>& list) {
  const auto& rows = list.peek();
  return QStringList(rows.begin(), rows.end());
}

// The country tile's action: the countries are asked for again when the list is empty (a
// failed first request), then the sheet opens when there is something to offer.
framework::ControllerTask<> countryAction(UpdateMyFileControllers& c) {
  // While this request runs, isLoadingCountries leaves the tile without an action, so a second tap
  // cannot start another. A failure has been reported by fill(), so the next test just ends
  // quietly.
  if (c.countries.peek().empty()) co_await c.fetchCountries();
  if (c.countries.peek().empty()) co_return;
  std::function<void(const QString&)> choose = [&c](const QString& name) {
    c.selectCountryByName(name);
  };
  const QStringList options = toStringList(c.countries);
  const QString title = tr(QStringLiteral("profile.select_country"));
  co_await showOptions(std::move(choose), options, title);
}

framework::ControllerTask<> dateOfBirthAction(UpdateMyFileControllers& c) {
  const BirthDateRange range = birthDateRange(QDate::currentDate().year());
  // The picker opens on the date chosen before, if there is one. Without a pick the old date
  // stays.
  const QDate initial = c.dateOfBirth.peek().value_or(range.initial);
  const std::optional<QDate> picked =
      co_await framework::showDatePicker(initial, range.first, range.last);
  if (picked) c.setDOB(*picked);
}

framework::ControllerTask<> birthYearAction(UpdateMyFileControllers& c) {
  std::function<void(const QString&)> choose = [&c](const QString& year) {
    c.setBirthYearText(year);
  };
  const QStringList options = birthYearOptions(QDate::currentDate().year());
  const QString title = tr(QStringLiteral("profile.select_birthyear"));
  co_await showOptions(std::move(choose), options, title);
}

framework::ControllerTask<> genderAction(UpdateMyFileControllers& c) {
  using Gender = UpdateMyFileControllers::Gender;
  const QString male = tr(QStringLiteral("gender.male"));
  const QString female = tr(QStringLiteral("gender.female"));
  // Compares with the very label put on the sheet, so it works in any display language. With two
  // options on offer, a label other than the male one means female; a third option would need a
  // test of its own.
  std::function<void(const QString&)> choose = [&c, male](const QString& label) {
    c.selectGender(label == male ? Gender::Male : Gender::Female);
  };
  const QStringList options{male, female};
  const QString title = tr(QStringLiteral("profile.select_gender"));
  co_await showOptions(std::move(choose), options, title);
}

// A sheet over one of the controller's lists, the choice going to `choose`.
framework::ControllerTask<> listAction(UpdateMyFileControllers& c,
                                       const framework::ObservableList<QString>& list,
                                       void (UpdateMyFileControllers::*choose)(const QString&),
                                       const char* titleKey) {
  // The member pointer lets cities, areas and majors share this sheet. The caller has to pair a
  // list with its own setter: a wrong pair would compile and store the name in another field.
  std::function<void(const QString&)> onSelected = [&c, choose](const QString& name) {
    (c.*choose)(name);
  };
  const QStringList options = toStringList(list);
  const QString title = tr(QLatin1String(titleKey));
  co_await showOptions(std::move(onSelected), options, title);
}

void saveAction(UpdateMyFileControllers& c) {
  // The fields as typed: blanks pass here and are refused by the save itself.
  if (c.firstNameController->text().isEmpty() || c.secondNameController->text().isEmpty()) {
    framework::showNotificationBar(tr(QStringLiteral("toast.alert")),
                                   tr(QStringLiteral("toast.enter_first_and_second_name")));
    return;
  }
  // With no current student the id passed is 0. If the route names none either, submit() still
  // saves the form and leaves the page, but sets no stage.
  framework::spawn(c.submit(currentStudentId.value_or(0)), QStringLiteral("profile save"));
}

PickerTile* picker(QVBoxLayout* form, const QString& name, const char* labelKey) {
  auto* tile = new PickerTile(keyedText(QLatin1String(labelKey)));
  tile->setObjectName(name);
  form->addWidget(tile);
  return tile;
}

void buildForm(UpdateMyFileControllers* c, QVBoxLayout* form) {
  form->addWidget(profileHeader(keyedText(QStringLiteral("profile.student_data"))));

  auto* first = new TextTile(keyedText(QStringLiteral("profile.first_name")), c->firstNameController);
  first->setObjectName(QStringLiteral("firstNameTile"));
  form->addWidget(first);
  auto* second = new TextTile(keyedText(QStringLiteral("profile.second_name")), c->secondNameController);
  second->setObjectName(QStringLiteral("secondNameTile"));
  form->addWidget(second);

  // Captured by value below, because the bindings and actions run after buildForm() has returned
  // and this local is gone.
  const auto spawnOn = [](framework::ControllerTask<> task) {
    framework::spawn(std::move(task), QStringLiteral("profile form"));
  };

  PickerTile* country = picker(form, QStringLiteral("countryTile"), "profile.country");
  bind(country, [c, country, spawnOn] {
    if (c->isLoadingCountries()) {
      country->setValue(tr(QStringLiteral("common.loading")));
      country->setAction({});
      return;
    }
    country->setValue(orPlaceholder(c->selectedCountry(), "profile.select_country"));
    // The tile stays open to taps with an empty list, unlike the other list pickers, because
    // countryAction() can ask for the countries again.
    country->setAction([c, spawnOn] { spawnOn(countryAction(*c)); });
  });

  PickerTile* city = picker(form, QStringLiteral("cityTile"), "profile.city");
  bind(city, [c, city, spawnOn] {
    city->setValue(orPlaceholder(c->selectedCity(), "profile.select_city"));
    // Choosing a country clears the list and so closes the tile; it opens once fill() has stored
    // the names and ended the loading state. A country without an id gets no request, so its empty
    // list keeps the tile closed.
    const bool open = !c->selectedCountry().isEmpty() && !c->isLoadingCities() && !c->cities.isEmpty();
    city->setAction(open ? std::function<void()>([c, spawnOn] {
      spawnOn(listAction(*c, c->cities, &UpdateMyFileControllers::selectCityByName,
                         "profile.select_city"));
    })
                         : std::function<void()>());
  });

  PickerTile* area = picker(form, QStringLiteral("areaTile"), "profile.area");
  bind(area, [c, area, spawnOn] {
    area->setValue(orPlaceholder(c->selectedArea(), "profile.select_area"));
    // A new country empties selectedCity, so this tile closes at once and stays closed until a
    // city is chosen and its areas have arrived.
    const bool open = !c->selectedCity().isEmpty() && !c->isLoadingAreas() && !c->areas.isEmpty();
    area->setAction(open ? std::function<void()>([c, spawnOn] {
      spawnOn(listAction(*c, c->areas, &UpdateMyFileControllers::selectAreaByName,
                         "profile.select_area"));
    })
                         : std::function<void()>());
  });

  auto* school = new TextTile(keyedText(QStringLiteral("profile.school_name")), c->schoolNameController);
  school->setObjectName(QStringLiteral("schoolNameTile"));
  form->addWidget(school);

  PickerTile* birthDate = picker(form, QStringLiteral("birthDateTile"), "profile.birthdate");
  birthDate->setAction([c, spawnOn] { spawnOn(dateOfBirthAction(*c)); });
  bind(birthDate, [c, birthDate] {
    const std::optional<QDate> date = c->dateOfBirth();
    birthDate->setValue(date ? formatDate(*date) : tr(QStringLiteral("profile.select_birthdate")));
  });

  PickerTile* birthYear = picker(form, QStringLiteral("birthYearTile"), "profile.birthyear");
  birthYear->setAction([c, spawnOn] { spawnOn(birthYearAction(*c)); });
  // Picking 7 March 2010 as the date sets 2010 here too, through setDOB(); picking 2009 afterwards
  // changes this tile alone.
  bind(birthYear, [c, birthYear] {
    const std::optional<qint64> year = c->birthYear();
    birthYear->setValue(year ? QString::number(*year) : tr(QStringLiteral("profile.select_birthyear")));
  });

  PickerTile* major = picker(form, QStringLiteral("majorTile"), "profile.major");
  bind(major, [c, major, spawnOn] {
    if (c->isLoadingMajors()) {
      major->setValue(tr(QStringLiteral("common.loading")));
      major->setAction({});
      return;
    }
    major->setValue(orPlaceholder(c->selectedMajor(), "profile.select_major"));
    // An empty list leaves the tile without an action, so that no empty sheet opens.
    major->setAction(!c->majors.isEmpty() ? std::function<void()>([c, spawnOn] {
      spawnOn(listAction(*c, c->majors, &UpdateMyFileControllers::selectMajorByName,
                         "profile.select_major"));
    })
                                          : std::function<void()>());
  });

  PickerTile* gender = picker(form, QStringLiteral("genderTile"), "profile.gender");
  gender->setAction([c, spawnOn] { spawnOn(genderAction(*c)); });
  bind(gender, [c, gender] {
    // The controller holds the Arabic word that will be saved, so it is turned into the display
    // language only for the tile.
    const QString value = c->selectedGender();
    gender->setValue(value.isEmpty() ? tr(QStringLiteral("profile.select_gender"))
                                     : UpdateMyFileControllers::genderLabel(value));
  });

  auto* save = saveButton();
  QObject::connect(save, &QAbstractButton::clicked, c, [c] { saveAction(*c); });
  // A second press while the save runs does nothing.
  bind(save, [c, save] { save->setEnabled(!c->isSaving()); });
  form->addWidget(save, 0, Qt::AlignHCenter);
}

}  // namespace

// Day and month are padded to two digits, the year is not: 7 March 2010 gives 07/03/2010.
QString formatDate(const QDate& date) {
  return QStringLiteral("%1/%2/%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year());
}

// For 2025 the values are 1 January 1985, 31 December 2020 and 1 January 2009. The limits fall on
// whole calendar years, so they go by year of birth and not by exact age.
BirthDateRange birthDateRange(int year) {
  return {QDate(year - 40, 1, 1), QDate(year - 5, 12, 31), QDate(year - 16, 1, 1)};
}

// Newest first with both ends included: for 2025 the list runs from 2020 down to 1981, which is 40
// entries. It goes back four years further than the range of birthDateRange().
QStringList birthYearOptions(int year) {
  QStringList years;
  for (int y = year - 5; y >= year - 44; --y) years << QString::number(y);
  return years;
}

UpatedMyFile::UpatedMyFile(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("updateMyFileScreen"));
  setLayoutDirection(Qt::RightToLeft);
  // The binding's registration wins; without one the page registers a controller of its own.
  if (!framework::Registry::isRegistered<UpdateMyFileControllers>()) {
    framework::Registry::add(new UpdateMyFileControllers);
  }
  c_ = framework::Registry::find<UpdateMyFileControllers>();

  QVBoxLayout* page = BackgroundView::fill(this);

  // The transparent top bar: a back arrow at its start, or nothing in forced mode.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("topBar"));
  auto* barLayout = new QHBoxLayout(bar);
  // Read once, while the page is built. In forced mode the bar stays without its arrow and keeps
  // its height, so the form starts at the same place.
  if (!c_->isForced()) {
    auto* back = new framework::IconButton(profileIcon(QStringLiteral("arrow_back"), Qt::white),
                                           profile_style::plainBackButton);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAccessibleName(QStringLiteral("رجوع"));
    connect(back, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
    barLayout->addWidget(back);
  }
  barLayout->addStretch(1);
  bind(bar, [bar, barLayout] {
    barLayout->setContentsMargins(scaledWidth(12), scaledHeight(8), scaledWidth(12), 0);
    bar->setFixedHeight(std::max(40, scaledHeight(56)));
  });
  page->addWidget(bar);

  QVBoxLayout* column = nullptr;
  QScrollArea* scroll = pageScrollArea(QStringLiteral("formScroll"), column);
  bind(scroll, [column] {
    column->setContentsMargins(0, scaledHeight(8), 0, scaledHeight(32));
  });
  auto* card = new GlassCard;
  card->setObjectName(QStringLiteral("formCard"));
  buildForm(c_, card->column());
  column->addWidget(card, 0, Qt::AlignHCenter);
  column->addStretch(1);
  page->addWidget(scroll, 1);

  // Goes through backRequested() and not straight to the router, since a missing arrow alone would
  // not hold the page in forced mode.
  installBackAction(this, [this] { backRequested(); });
}

void UpatedMyFile::backRequested() {
  if (c_->isForced()) {
    qCDebug(lcProfile).noquote() << "the profile must be saved before leaving this page";
    return;
  }
  framework::Router::instance().back();
}
