/*
 * Builds the profile page as three stacked views: a skeleton, an error with a retry button, and
 * the loaded cards. All are created once in the constructor, and a binding over the controller's
 * loading flag and error picks the one on show, so a change of state rebuilds no widget. Texts and
 * tiles read the same controller through bindings of their own. Retry and refresh both start its
 * loadProfile(), whose outcome comes back through those bindings. The controller has to be
 * registered before the page is made.
 */
#include "my_file.h"

#include "../controllers/my_file_controller.h"
#include "../profile_style.h"
#include "../widgets/back_action.h"
#include "../widgets/profile_widgets.h"

#include "config/routes.h"
#include "core/utils/shown_text.h"
#include "core/widgets/background_view.h"

#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

int scaledWidth(double design) { return profileWidth(design); }
int scaledHeight(double design) { return profileHeight(design); }

// The page's scrolling column, its content centred.
QScrollArea* scrollingColumn(const QString& name, QVBoxLayout*& column) {
  // pageScrollArea() hands the column back through the reference, so it has to run before the
  // binding copies the pointer. Margins are set in the binding to be scaled anew.
  QScrollArea* scroll = pageScrollArea(name, column);
  bind(scroll, [column] {
    column->setContentsMargins(scaledWidth(16), scaledHeight(20), scaledWidth(16), scaledHeight(28));
    column->setSpacing(scaledHeight(16));
  });
  return scroll;
}

// The header row: the back button at the start, then the title (or its placeholder).
QWidget* headerRow(QWidget* title) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("headerRow"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new ModernBackButton([] { framework::Router::instance().back(); }));
  layout->addWidget(title);
  layout->addStretch(1);
  bind(row, [layout] { layout->setSpacing(scaledWidth(12)); });
  // The row is centred in its column, so without a fixed width it would shrink to its content and
  // sit in the middle instead of starting at the side.
  bind(row, [row] { row->setFixedWidth(qRound(cardWidth())); });
  return row;
}

QLabel* whiteLabel(const QString& name, double size, QFont::Weight weight) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setAlignment(kStartAligned);
  label->setTextFormat(Qt::PlainText);
  framework::applyStyle(label, profile_style::whiteText.withSize(size).withWeight(weight));
  return label;
}

// Outlines the loaded page: a header, a card with three service rows and one with three personal
// rows, the same counts as servicesCard() and personalCard() lay out. A tile added there needs its
// placeholder here to keep the outline true.
QWidget* loadingState() {
  QVBoxLayout* column = nullptr;
  QScrollArea* scroll = scrollingColumn(QStringLiteral("loadingState"), column);
  column->addWidget(headerRow(new SkeletonBox(90, 28)), 0, Qt::AlignHCenter);

  auto* services = new GlassCard;
  services->setObjectName(QStringLiteral("servicesSkeleton"));
  // The page runs right to left, where Qt mirrors AlignRight to the left side; AlignAbsolute keeps
  // the placeholder on the right, where the heading starts.
  services->column()->addWidget(new SkeletonBox(120, 22), 0, Qt::AlignRight | Qt::AlignAbsolute);
  for (int i = 0; i < 3; ++i) services->column()->addWidget(new SkeletonBox(0, 56));
  column->addWidget(services, 0, Qt::AlignHCenter);

  auto* personal = new GlassCard;
  personal->setObjectName(QStringLiteral("personalSkeleton"));
  auto* heading = new QHBoxLayout;
  heading->addWidget(new SkeletonBox(150, 22));
  heading->addStretch(1);
  heading->addWidget(new SkeletonBox(70, 30));
  personal->column()->addLayout(heading);
  for (int i = 0; i < 3; ++i) personal->column()->addWidget(new SkeletonBox(0, 46));
  column->addWidget(personal, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return scroll;
}

QWidget* errorState(MyFileController* c) {
  auto* state = new QWidget;
  state->setObjectName(QStringLiteral("errorState"));
  auto* column = new QVBoxLayout(state);
  column->addStretch(1);
  auto* text = new QLabel;
  text->setObjectName(QStringLiteral("errorText"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  framework::applyStyle(text, profile_style::errorText);
  // This view exists in every state, so the binding also runs while there is no error and then
  // sets an empty text.
  bind(text, [c, text] { text->setText(c->error().value_or(QString())); });
  column->addWidget(text);  // the whole width, so a wrapped text gets the height it needs

  auto* retry = new Button(QString(), profile_style::retryButton);
  retry->setObjectName(QStringLiteral("retryButton"));
  QObject::connect(retry, &QAbstractButton::clicked, c,
                   [c] { framework::spawn(c->loadProfile(), QStringLiteral("profile")); });
  bind(retry, [retry] { retry->setText(framework::tr(QStringLiteral("common.retry"))); });
  column->addWidget(retry, 0, Qt::AlignHCenter);
  column->addStretch(1);
  bind(state, [column] {
    column->setSpacing(scaledHeight(18));
    // Keeps the text about 640 design units wide and centred. On a width of 1280 where
    // scaledWidth(640) is 640, each side gets (1280 - 640) / 2 = 320; when that half is small or
    // negative, the scaled 24 is the least margin.
    const int side = std::max(scaledWidth(24), int(ScreenScaler::width() - scaledWidth(640)) / 2);
    column->setContentsMargins(side, 0, side, 0);
  });
  return state;
}

QWidget* servicesCard(MyFileController* c) {
  auto* card = new GlassCard;
  card->setObjectName(QStringLiteral("servicesCard"));
  auto* heading = whiteLabel(QStringLiteral("servicesTitle"), 18, QFont::ExtraBold);
  bind(heading, [heading] { heading->setText(framework::tr(QStringLiteral("myfile.services_title"))); });
  card->column()->addWidget(heading);

  struct Tile {
    const char* key;
    const char* service;
    const char* name;
    std::function<void()> onTap;
  };
  // The service word only picks the icon, while the label comes from the key. "دوراتي" matches no
  // rule and gets course.png, "امتحانات" contains "امتحان" and gets list.png, "حصص" gets
  // my_course.png.
  const Tile tiles[] = {
      {"myfile.my_courses", "دوراتي", "coursesTile",
       [] { framework::Router::instance().open(Routes::coursesScreen); }},
      {"myfile.my_exams", "امتحانات", "examsTile", {}},
      {"myfile.my_classes", "حصص", "classesTile", {}},
  };
  for (const Tile& tile : tiles) {
    auto* view = new ServiceTile(keyedText(QString::fromLatin1(tile.key)),
                                 resolveServiceIcon(QString::fromUtf8(tile.service)), tile.onTap);
    view->setObjectName(QString::fromLatin1(tile.name));
    card->column()->addWidget(view);
  }

  auto* none = whiteLabel(QStringLiteral("noServices"), 15, QFont::DemiBold);
  none->setAlignment(Qt::AlignCenter);
  card->column()->addWidget(none);
  // Shown or hidden once it is in the card: shown on its own it would open a window of its own.
  bind(none, [c, none] {
    none->setText(framework::tr(QStringLiteral("myfile.no_services")));
    none->setVisible(MyFileController::serviceCount(c->services()) == 0);
  });
  return card;
}

QWidget* personalCard(MyFileController* c) {
  auto* card = new GlassCard;
  card->setObjectName(QStringLiteral("personalCard"));
  auto* heading = new QHBoxLayout;
  auto* title = whiteLabel(QStringLiteral("personalTitle"), 18, QFont::ExtraBold);
  bind(title, [title] { title->setText(framework::tr(QStringLiteral("myfile.personal_info"))); });
  heading->addWidget(title, 1);

  auto* refresh = new framework::IconButton(profileIcon(QStringLiteral("refresh"), Qt::white),
                                           profile_style::refreshButton);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  bind(refresh, [refresh] {
    refresh->setToolTip(framework::tr(QStringLiteral("common.refresh")));
    // An icon has no text for a screen reader, so the tooltip doubles as the accessible name. It
    // is read back after being set, so both change language together.
    refresh->setAccessibleName(refresh->toolTip());
  });
  QObject::connect(refresh, &QAbstractButton::clicked, refresh,
                   [c] { framework::spawn(c->loadProfile(), QStringLiteral("profile")); });
  heading->addWidget(refresh);

  auto* edit = new EditPillButton(keyedText(QStringLiteral("common.edit")), [] {
    framework::Router::instance().open(Routes::updateMyFile);
  });
  edit->setObjectName(QStringLiteral("editButton"));
  heading->addWidget(edit);
  card->column()->addLayout(heading);

  const auto orDash = [](const QString& value) {
    return value.isEmpty() ? QStringLiteral("—") : value;
  };
  // The table holds pointers to the controller's observables, not their texts, so a tile reads the
  // current value whenever it refreshes. The controller therefore has to outlive the tiles.
  const std::pair<const char*, const framework::Observable<QString>*> values[] = {
      {"nameTile", &c->profileName}, {"phoneTile", &c->profilePhone}, {"majorTile", &c->profileMajor}};
  for (const auto& [name, value] : values) {
    auto* tile =
        new profile::InfoTile([value, orDash] { return orDash(shownName(value->value())); });
    tile->setObjectName(QString::fromLatin1(name));
    card->column()->addWidget(tile);
  }
  return card;
}

QWidget* loadedState(MyFileController* c) {
  QVBoxLayout* column = nullptr;
  QScrollArea* scroll = scrollingColumn(QStringLiteral("loadedState"), column);
  auto* title = whiteLabel(QStringLiteral("pageTitle"), 26, QFont::ExtraBold);
  title->setText(QStringLiteral("ملفي"));
  column->addWidget(headerRow(title), 0, Qt::AlignHCenter);
  column->addWidget(servicesCard(c), 0, Qt::AlignHCenter);
  column->addWidget(personalCard(c), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return scroll;
}

}  // namespace

// The order of the tests decides when a name fits several: "امتحان PDF" gives pdf.png because the
// file type is tested before the exams. An empty name fits none and gets the courses image.
QString resolveServiceIcon(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.contains(QStringLiteral("pdf")) || trimmed.contains(QStringLiteral("PDF")))
    return QStringLiteral("assets/images/png/pdf.png");
  if (trimmed.contains(QStringLiteral("امتحان"))) return QStringLiteral("assets/images/png/list.png");
  if (trimmed.contains(QStringLiteral("حصص"))) return QStringLiteral("assets/images/png/my_course.png");
  if (trimmed.contains(QStringLiteral("مدرسة")) || trimmed.contains(QStringLiteral("اونلاين")))
    return QStringLiteral("assets/images/png/global.png");
  return QStringLiteral("assets/images/png/course.png");
}

MyFile::MyFile(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("myFileScreen"));
  setLayoutDirection(Qt::RightToLeft);
  auto* c = framework::Registry::find<MyFileController>();

  auto* background = new BackgroundView;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(background);

  auto* states = new QStackedLayout(background);
  // The order of these three calls fixes the indices 0, 1 and 2 that the binding below switches
  // to.
  states->addWidget(loadingState());
  states->addWidget(errorState(c));
  states->addWidget(loadedState(c));
  // Loading first, then a non-empty error, else what was loaded.
  // The back action leaves the page in every state, also in the error state, which shows no back
  // button.
  installBackAction(this, [] { framework::Router::instance().back(); });
  bind(background, [c, states] {
    // A reload therefore covers an earlier error or the old data until it ends. An error that is
    // present but empty counts as none and shows the loaded view.
    if (c->isLoading()) {
      states->setCurrentIndex(0);
    } else if (!c->error().value_or(QString()).isEmpty()) {
      states->setCurrentIndex(1);
    } else {
      states->setCurrentIndex(2);
    }
  });
}
