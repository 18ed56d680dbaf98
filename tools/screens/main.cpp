// Shows the application's screens one after another in a real window and writes a PNG of the
// display for each: `tamrel_screens OUT_DIR`. Run under Xvfb by scripts/screenshots, against the
// local demo Student API.
//
// `tamrel_screens --lesson` opens the HLS player page on the demo service's lesson instead and
// stays until its window is closed (scripts/screenshots --lesson); `--youtube` does the same with
// the YouTube page on a demo YouTube lesson (scripts/screenshots --youtube). Given a folder after
// the mode (`--lesson OUT_DIR`), they write PNGs of that page into it and end instead: that is how
// scripts/screenshots runs them under Xvfb, where no one could close the window.
//
// `tamrel_screens --chat` signs the demo student in and opens the demo teacher chat that
// TAMREL_DEMO_CHAT describes, and stays until its window is closed (scripts/run --chat);
// `tamrel_screens --lesson-page` signs the demo student in and opens the demo lesson's page
// (scripts/run --lesson).
//
// `tamrel_screens --idle PAGE` signs the demo student in, opens a tab of the dashboard (home,
// courses, favourites, settings) or the profile page, and leaves it alone (bench/idle/run.py);
// `--idle PAGE --signed-in` starts as a student who signed in before: the stored session opens the
// dashboard without the sign-in page.

#include "config/routes.h"
#include "core/services/local/shared_pref.h"
#include "core/services/remote/api_service.h"
#include "core/utils/assets.h"
#include "core/services/local/session_service.h"
#include "core/utils/onboarding_stage.h"
#include "features/auth/data/repo/auth_repo.h"
#include "features/auth/presentation/screens/privacy_policy_screen.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/courses/presentation/controllers/course_details_screen_controller.h"
#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/screens/course_ratings_section.h"
#include "features/courses/presentation/widgets/syllabus_view.h"
#include "features/exam/presentation/controllers/exam_screen_controller.h"
#include "features/player/presentation/controllers/hls_player_controller.h"
#include "features/splash/presentation/controllers/splash_controller.h"
#include "features/youtube/presentation/controllers/windows_youtube_stream_state.h"
#include "features/youtube/presentation/screens/youtube_player_screen.h"
#include "student_api_data.h"
#include "tamrel.h"

#include <engine/components.h>
#include <firebase_core/firebase_core.h>
#include <framework/list_view.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>
#include <video_player/video_player.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCalendarWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void settle(int ms) { QTest::qWait(ms); }

bool shoot(const QDir& out, const QString& name) {
  const QString path = out.filePath(name + ".png");
  const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

QWidget* findOnPage(const QString& name) {
  QWidget* page = framework::Router::instance().currentPage();
  return page ? page->findChild<QWidget*>(name) : nullptr;
}

void typeInto(const QString& field, const QString& text) {
  if (QWidget* box = findOnPage(field))
    if (auto* edit = box->findChild<QLineEdit*>()) QTest::keyClicks(edit, text);
}

// The named widget anywhere in the program's windows (sheets and dialogs included).
template <class T>
T* findShown(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (T* found : top->findChildren<T*>(name))
      if (found->isVisible()) return found;
  return nullptr;
}

void clickOn(QWidget* widget) {
  if (widget) QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Taps the option of the open sheet whose text is `option`.
void chooseOption(const QString& option) {
  if (auto* list = findShown<framework::ListView>(QStringLiteral("optionList"))) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      const QModelIndex index = list->model()->index(row, 0);
      if (framework::ListModel<QString>::rowOf(index) != option) continue;
      list->scrollToRow(row);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
      return;
    }
  }
}

// The two profile pages of the signed-in demo student: the profile, the update form with each
// kind of picker open, the form filled in, and the forced mode.
bool shootProfilePages(const QDir& out) {
  bool ok = true;
  auto& router = framework::Router::instance();
  // From the settings tab's "ملفي", where the dashboard's shots end.
  if (QWidget* item = findOnPage(QStringLiteral("settingsItem:settings.my_profile")))
    clickOn(item);
  else
    router.open(Routes::myFile);
  settle(800);
  ok &= shoot(out, "20-my-file");

  clickOn(findOnPage(QStringLiteral("editButton")));
  settle(800);
  ok &= shoot(out, "21-update-my-file");
  if (QWidget* first = findOnPage(QStringLiteral("firstNameTile")))
    first->findChild<QLineEdit*>()->setText(QStringLiteral("أحمد"));
  if (QWidget* second = findOnPage(QStringLiteral("secondNameTile")))
    second->findChild<QLineEdit*>()->setText(QStringLiteral("محمد"));
  clickOn(findOnPage(QStringLiteral("countryTile")));
  settle(400);
  ok &= shoot(out, "22-update-country-sheet");
  chooseOption(QStringLiteral("الأردن"));
  settle(600);
  clickOn(findOnPage(QStringLiteral("cityTile")));
  settle(400);
  ok &= shoot(out, "23-update-city-sheet");
  chooseOption(QStringLiteral("عمّان"));
  settle(600);
  clickOn(findOnPage(QStringLiteral("areaTile")));
  settle(400);
  chooseOption(QStringLiteral("خلدا"));
  settle(300);
  clickOn(findOnPage(QStringLiteral("birthDateTile")));
  settle(400);
  if (auto* calendar = findShown<QCalendarWidget>(QStringLiteral("datePickerCalendar")))
    calendar->setSelectedDate(QDate(QDate::currentDate().year() - 16, 3, 7));
  settle(200);
  ok &= shoot(out, "24-update-date-picker");
  clickOn(findShown<QWidget>(QStringLiteral("datePickerOk")));
  settle(300);
  clickOn(findOnPage(QStringLiteral("majorTile")));
  settle(400);
  ok &= shoot(out, "25-update-major-sheet");
  chooseOption(QStringLiteral("الفرع العلمي"));
  settle(300);
  clickOn(findOnPage(QStringLiteral("genderTile")));
  settle(400);
  ok &= shoot(out, "26-update-gender-sheet");
  chooseOption(QStringLiteral("ذكر"));
  settle(300);
  ok &= shoot(out, "27-update-filled");
  if (auto* scroll = findShown<QScrollArea>(QStringLiteral("formScroll"))) {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(200);
    ok &= shoot(out, "27b-update-filled-end");
  }

  router.clearAndOpen(Routes::updateMyFile, {{QStringLiteral("force"), true}});
  settle(800);
  ok &= shoot(out, "28-update-forced");

  // A session the service no longer knows: the profile page's error state, with its retry.
  const QString token = currentToken;
  currentToken = QStringLiteral("expired");
  router.clearAndOpen(Routes::myFile);
  settle(800);
  ok &= shoot(out, "29-my-file-error");
  currentToken = token;
  return ok;
}

// The demo's first-time student: the first sign-in opens the dashboard (the stage "none"); a
// stored stage "profile", as a client that keeps it leaves it, sends the next start to the
// profile page in its forced mode, whose save ends the onboarding on the courses page, from which
// the dashboard opens.
bool shootOnboarding(const QDir& out) {
  bool ok = true;
  auto& router = framework::Router::instance();
  auto waitFor = [&router](const char* route) {
    for (int i = 0; i < 50 && router.currentRoute() != QLatin1String(route); ++i) settle(100);
    const bool there = router.currentRoute() == QLatin1String(route);
    if (!there) std::printf("FAILED to reach %s\n", route);
    return there;
  };
  framework::NotificationBars::clear();  // the bars of the scenes before
  router.clearAndOpen(Routes::signInScreen);
  settle(500);
  typeInto("phoneField", "0781234567");
  typeInto("passwordField", "123456");
  clickOn(findOnPage(QStringLiteral("signInButton")));
  ok &= waitFor(Routes::dashboardScreen);
  settle(800);
  ok &= shoot(out, "30-first-sign-in-dashboard");

  const qint64 studentId = currentStudentId.value_or(0);
  QCoro::waitFor(SharedPref::setString(kStageKey(studentId), QStringLiteral("profile")));
  router.clearAndOpen(QStringLiteral("/"));
  ok &= waitFor(Routes::updateMyFile);
  settle(800);
  ok &= shoot(out, "31-start-forced-profile");
  if (QWidget* first = findOnPage(QStringLiteral("firstNameTile")))
    first->findChild<QLineEdit*>()->setText(QStringLiteral("سارة"));
  if (QWidget* second = findOnPage(QStringLiteral("secondNameTile")))
    second->findChild<QLineEdit*>()->setText(QStringLiteral("علي"));
  clickOn(findOnPage(QStringLiteral("saveButton")));
  ok &= waitFor(Routes::coursesScreen);
  settle(1000);
  ok &= shoot(out, "32-forced-profile-saved");
  clickOn(findOnPage(QStringLiteral("courseListBack")));
  ok &= waitFor(Routes::dashboardScreen);
  settle(800);
  ok &= shoot(out, "33-dashboard-after-onboarding");
  std::printf("onboarding stage of student %lld: %s\n", static_cast<long long>(studentId),
              qPrintable(SharedPref::getString(kStageKey(studentId)).value_or("(none)")));
  return ok;
}

void click(const QString& name) {
  QWidget* page = framework::Router::instance().currentPage();
  QWidget* widget = page ? page->findChild<QWidget*>(name) : nullptr;
  if (widget) QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  else std::printf("no %s to click\n", qPrintable(name));
}

// The dashboard after the demo sign-in: the home tab once its slogan has faded in, the course
// list (list, search, loading, error, empty), the favourites and the settings tab, and the FAQ.
bool shootDashboard(const QDir& out) {
  bool ok = true;
  for (int i = 0; i < 30 && framework::Router::instance().currentRoute() != "/dashboardScreen"; ++i)
    settle(100);
  settle(5300);  // the slogan shows from the first tick (3 s) and takes 2 s to fade in
  ok &= shoot(out, "08-dashboard-home");

  // "دوراتي" while its load runs, against a service that takes the request and never answers
  // (the transport's deadline shortened to end it soon).
  {
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    const QByteArray service = qgetenv("TAMREL_API_BASE_URL");
    qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:" + QByteArray::number(silent.serverPort()));
    ApiService::setDeadlineForTesting(1500);
    click(QStringLiteral("tab1"));
    settle(500);
    ok &= shoot(out, "08b-dashboard-tab-busy");
    settle(3000);
    ApiService::setDeadlineForTesting(ApiService::kDeadlineMs);
    qputenv("TAMREL_API_BASE_URL", service);
    click(QStringLiteral("tab0"));
    settle(300);
  }

  click(QStringLiteral("tab1"));
  settle(1200);
  ok &= shoot(out, "09-courses-list");
  auto* courses = framework::Registry::find<CoursesScreenController>();
  if (QWidget* page = framework::Router::instance().currentPage())
    if (auto* field = page->findChild<QLineEdit*>(QStringLiteral("courseSearchField"))) {
      QTest::keyClicks(field, QStringLiteral("Physics"));
      QTest::keyClick(field, Qt::Key_Return);
    }
  settle(800);
  ok &= shoot(out, "10-courses-search");
  courses->clearQuery();

  // A load that cannot reach the service ends in the error state.
  const QByteArray service = qgetenv("TAMREL_API_BASE_URL");
  qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");
  QCoro::waitFor(courses->fetchCourses());
  qputenv("TAMREL_API_BASE_URL", service);
  settle(300);
  ok &= shoot(out, "11-courses-error");

  // The loading and the empty state are shown from the controller's state as they stand while
  // a load runs and after one that found nothing.
  const std::vector<CourseItemVM> listed = courses->courses.peek();
  courses->errorText.set(std::nullopt);
  courses->isLoading.set(true);
  settle(500);
  ok &= shoot(out, "12-courses-loading");
  courses->courses.clear();
  courses->isLoading.set(false);
  settle(300);
  ok &= shoot(out, "13-courses-empty");
  courses->courses.reset(listed);

  click(QStringLiteral("tab2"));
  settle(1200);
  ok &= shoot(out, "14-favourites");

  click(QStringLiteral("tab3"));
  settle(500);
  ok &= shoot(out, "15-settings");

  click(QStringLiteral("settingsItem:settings.faq"));
  settle(500);
  click(QStringLiteral("faqTile0"));
  settle(500);
  ok &= shoot(out, "16-faq");
  // Every answer open, at the widths the window is used at (those the screen has room for).
  for (int i = 1; QWidget* tile = findOnPage(QStringLiteral("faqTile%1").arg(i)); ++i) {
    clickOn(tile);
    settle(50);
  }
  for (const int width : {1280, 1024, 1920}) {
    if (width > QGuiApplication::primaryScreen()->geometry().width()) continue;
    QWidget* window = framework::Router::instance().currentPage()->window();
    window->resize(width, 720);
    settle(600);
    const QString path = out.filePath(QStringLiteral("16b-faq-all-open-%1.png").arg(width));
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, width, 720).save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    ok &= saved;
  }
  framework::Router::instance().currentPage()->window()->resize(1280, 720);
  settle(200);
  framework::Router::instance().back();
  settle(200);
  return ok;
}

// The course page of the demo course 101 (mathematics, first term): loading, the course, a unit
// and a chapter open, the ratings, the add-review sheet, the error with its retry button, and a
// course without ratings (109).
bool shootCoursePage(const QDir& out) {
  bool ok = true;
  auto& router = framework::Router::instance();
  const auto openCourse = [&router](int id) {
    router.open(Routes::courseDetailsScreen, {{QStringLiteral("courseId"), id}});
    auto* c = framework::Registry::find<CourseDetailsScreenController>();
    for (int i = 0; i < 50 && c->isLoading.peek(); ++i) settle(100);
    settle(400);
    return c;
  };
  const auto scrollToEnd = [] {
    if (auto* scroll = findShown<QScrollArea>(QStringLiteral("courseContent")))
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(300);
  };

  auto* c = openCourse(101);
  c->isLoading.set(true);
  settle(600);
  ok &= shoot(out, "40-course-loading");
  c->isLoading.set(false);
  settle(300);
  ok &= shoot(out, "41-course-details");
  if (auto* syllabus = findShown<SyllabusView>(QStringLiteral("syllabus"))) {
    syllabus->toggleUnit(0);
    syllabus->toggleChapter(0, 0);
    settle(400);
    if (auto* scroll = findShown<QScrollArea>(QStringLiteral("courseContent")))
      scroll->verticalScrollBar()->setValue(syllabus->mapTo(scroll->widget(), QPoint(0, 0)).y() - 60);
    settle(300);
  }
  ok &= shoot(out, "42-course-unit-and-chapter-open");
  if (auto* section = findShown<RatingSectionReal>(QStringLiteral("ratingSection"))) section->setExpanded(true);
  settle(500);
  scrollToEnd();
  ok &= shoot(out, "43-course-ratings");
  if (auto* add = findShown<QWidget>(QStringLiteral("addReviewButton"))) clickOn(add);
  settle(400);
  if (auto* star = findShown<QWidget>(QStringLiteral("reviewStar4"))) clickOn(star);
  if (auto* text = findShown<QPlainTextEdit>(QStringLiteral("reviewText")))
    text->setPlainText(QStringLiteral("شرح واضح ومنظم، شكراً على الأمثلة المحلولة."));
  settle(300);
  ok &= shoot(out, "44-course-review-sheet");
  framework::closeBottomSheet();
  router.back();
  settle(300);

  // A load that cannot reach the service ends in the error with its retry button.
  const QByteArray service = qgetenv("TAMREL_API_BASE_URL");
  qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");
  openCourse(101);
  qputenv("TAMREL_API_BASE_URL", service);
  ok &= shoot(out, "45-course-error");
  router.back();
  settle(300);

  openCourse(109);
  if (auto* section = findShown<RatingSectionReal>(QStringLiteral("ratingSection"))) section->setExpanded(true);
  settle(500);
  scrollToEnd();
  ok &= shoot(out, "46-course-without-ratings");
  router.back();
  settle(300);
  return ok;
}

// The application's root in `window`, at the design size.
void addApplication(QWidget& window) {
  window.setWindowTitle(QStringLiteral("Tamrel Desktop Viewer"));
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.setGeometry(0, 0, 1280, 720);
  layout->addWidget(createTamrel(&window));
}

// The chat route's arguments that TAMREL_DEMO_CHAT describes (scripts/run and scripts/screenshots
// take them from tamrel_demo_chat_seed): {"userId": 57, "courseId": 101, "teacherName": "..."}.
std::optional<QVariantMap> demoChatArguments() {
  const QJsonObject object =
      QJsonDocument::fromJson(qEnvironmentVariable("TAMREL_DEMO_CHAT").toUtf8()).object();
  const qint64 userId = object.value(QStringLiteral("userId")).toInteger();
  const qint64 courseId = object.value(QStringLiteral("courseId")).toInteger();
  if (userId <= 0 || courseId <= 0) return std::nullopt;
  return QVariantMap{{QStringLiteral("userId"), userId},
                     {QStringLiteral("courseId"), courseId},
                     {QStringLiteral("teacherName"), object.value(QStringLiteral("teacherName")).toString()}};
}

// The chat's Firebase components, as the host registers them, on the settings of the run.
void registerFirebase() {
  static engine::DirectRegistrar firestoreRegistrar(plugins::kFirestore);
  static engine::DirectRegistrar authRegistrar(plugins::kFirebaseAuth);
  static engine::DirectRegistrar coreRegistrar(plugins::kFirebaseCore);
  plugins::registerFirestore(&firestoreRegistrar);
  plugins::registerFirebaseAuth(&authRegistrar);
  plugins::registerFirebaseCore(&coreRegistrar);
  firebase_core::FirebaseOptions options;
  options.apiKey = qEnvironmentVariable("TAMREL_FIREBASE_API_KEY");
  options.projectId = qEnvironmentVariable("TAMREL_FIREBASE_PROJECT_ID");
  QCoro::waitFor(engine::ComponentRegistry::instance()
                     .get<firebase_core::FirebaseCore>(plugins::kFirebaseCore)
                     ->initializeApp(options));
}

// Waits until the chat shows its conversation, or the notification of what failed.
void waitForChat() {
  for (int i = 0; i < 100; ++i) {
    settle(100);
    auto* controller = framework::Registry::isRegistered<ChatController>()
                           ? framework::Registry::find<ChatController>()
                           : nullptr;
    if (controller && !controller->messages.peek().empty()) break;
    if (framework::NotificationBars::current()) break;
  }
}

// The teacher chat: the demo conversation in the local Firebase emulators that scripts/screenshots
// starts, or, where they are not installed, what the chat shows without Firebase.
bool shootTeacherChat(const QDir& out) {
  const std::optional<QVariantMap> chat = demoChatArguments();
  if (!chat) {
    std::printf("no demo chat (TAMREL_DEMO_CHAT)\n");
    return true;
  }
  registerFirebase();
  QWidget window;
  addApplication(window);
  window.show();
  for (int i = 0; i < 30 && framework::Router::instance().currentRoute() == QStringLiteral("/"); ++i)
    settle(100);
  settle(300);

  framework::Router::instance().open(Routes::chatWithTeacher, *chat);
  waitForChat();
  settle(600);
  const bool ok = shoot(out, "34-teacher-chat");
  framework::Router::instance().back();
  settle(200);
  return ok;
}

// The contact page, opened from the settings tab: at 1280 x 720 with its cards side by side,
// then in a window narrower than 720 with the cards stacked.
bool shootContact(const QDir& out, QWidget& window) {
  bool ok = true;
  click(QStringLiteral("settingsItem:settings.contact_us"));
  settle(600);
  ok &= framework::Router::instance().currentRoute() == QStringLiteral("/ContactUsScreen");
  ok &= shoot(out, "17-contact");
  window.resize(640, 720);
  settle(500);
  const QString path = out.filePath(QStringLiteral("17b-contact-640x720.png"));
  const bool narrow = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 640, 720).save(path);
  std::printf("%s %s\n", narrow ? "wrote" : "FAILED", qPrintable(path));
  ok &= narrow;
  window.resize(1280, 720);
  settle(200);
  framework::Router::instance().back();
  settle(200);
  return ok;
}

// The player page on the demo lesson, as the lesson page will open it.
bool openDemoLesson() {
  return framework::Router::instance().open(
      Routes::videoPlayerScreen, {{QStringLiteral("courseId"), 1},
                                  {QStringLiteral("videoId"), QString::fromLatin1(kDemoLessonVideoId)},
                                  {QStringLiteral("videoType"), 1},
                                  {QStringLiteral("examVideoId"), 0}});
}

// The YouTube page on a demo YouTube lesson (by default one with a 360p and a 720p stream), as
// the lesson page opens it.
bool openDemoYoutubeLesson(const QString& url = QStringLiteral("https://youtu.be/eRsGyueVLvQ")) {
  return framework::Router::instance().open(
      Routes::youtubePlayerScreen,
      {{QStringLiteral("youtubeUrl"), url},
       {QStringLiteral("courseId"), 1},
       {QStringLiteral("videoType"), QStringLiteral("Y")},
       {QStringLiteral("examVideoId"), 0}});
}

// Waits until the YouTube page's stream plays (at most `ms`).
bool youtubePlays(int ms) {
  auto* page = qobject_cast<YoutubePlayerScreen*>(framework::Router::instance().currentPage());
  if (!page) return false;
  const WindowsYoutubeStreamState& state = page->streamView()->state();
  for (int waited = 0; waited < ms; waited += 100) {
    if (state.player && state.player->state().playing &&
        state.player->state().position.count() > 1500)
      return true;
    settle(100);
  }
  return false;
}

// The YouTube page playing a demo lesson, with its quality menu open; then a demo lesson that has
// no stream with picture and sound together, whose page says so.
bool shootYoutube(const QDir& out) {
  auto& router = framework::Router::instance();
  bool ok = openDemoYoutubeLesson() && youtubePlays(30000);
  std::printf("demo YouTube lesson: %s\n", ok ? "plays" : "FAILED");
  ok &= shoot(out, "50-youtube-playing");
  click(QStringLiteral("youtubeQuality"));
  settle(400);
  auto* menu = findShown<QMenu>(QStringLiteral("youtubeQualityMenu"));
  if (!menu) std::printf("FAILED: no quality menu\n");
  ok &= menu && shoot(out, "51-youtube-quality-menu");
  if (menu) menu->close();
  settle(200);
  router.back();
  settle(300);
  ok &= openDemoYoutubeLesson(QStringLiteral("https://youtu.be/R6MlUcmOul8"));
  bool failed = false;
  for (int waited = 0; waited < 20000 && !failed; waited += 100) {
    settle(100);
    const auto* error = qobject_cast<QLabel*>(findOnPage(QStringLiteral("youtubeError")));
    failed = error && error->isVisible();
  }
  if (!failed) std::printf("FAILED: the lesson without a muxed stream shows no error\n");
  ok &= failed && shoot(out, "52-youtube-error");
  router.back();
  settle(200);
  return ok;
}

// Waits until the page's lesson plays (at most `ms`).
bool lessonPlays(int ms) {
  if (!framework::Registry::isRegistered<HlsPlayerController>()) return false;
  auto* controller = framework::Registry::find<HlsPlayerController>();
  for (int waited = 0; waited < ms; waited += 100) {
    if (controller->player && controller->player->state().playing &&
        controller->player->state().position.count() > 1500)
      return true;
    settle(100);
  }
  return false;
}

// The player page, its quality sheet and the full-screen page.
bool shootPlayer(const QDir& out) {
  bool ok = openDemoLesson() && lessonPlays(20000);
  std::printf("demo lesson: %s\n", ok ? "plays" : "FAILED");
  ok &= shoot(out, "18-player-page");
  click(QStringLiteral("qualityButton"));
  settle(400);
  ok &= shoot(out, "19-player-quality-sheet");
  framework::closeBottomSheet();
  settle(200);
  click(QStringLiteral("fullscreenButton"));
  settle(800);
  ok &= shoot(out, "19b-player-fullscreen");
  click(QStringLiteral("fullscreenExitButton"));
  settle(400);
  framework::Router::instance().back();
  settle(200);
  return ok;
}

QVariantMap demoLessonArguments();

// The lesson page of the demo lesson (comments, exams), an exam in progress, its result dialog and
// review mode, as the course page opens them.
bool shootLessonAndExam(const QDir& out) {
  auto& router = framework::Router::instance();
  bool ok = router.open(Routes::videoScreen, demoLessonArguments());
  settle(600);
  click(QStringLiteral("examsHeader"));
  if (auto* box = qobject_cast<QTextEdit*>(findOnPage(QStringLiteral("commentBox")))) {
    box->setFocus();
    box->insertPlainText(QStringLiteral("شرح واضح جداً، هل يمكن إضافة أمثلة أخرى على التحليل؟"));
  }
  settle(500);
  if (auto* scroll = qobject_cast<QScrollArea*>(findOnPage(QStringLiteral("videoScreenScroll"))))
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  settle(300);
  ok &= shoot(out, "20-lesson-page");

  auto* exams = qobject_cast<QAbstractItemView*>(findOnPage(QStringLiteral("examList")));
  ok &= exams && exams->model()->rowCount() > 0;
  if (!ok) return false;
  const QRect first = exams->visualRect(exams->model()->index(0, 0));
  QTest::mouseClick(exams->viewport(), Qt::LeftButton, {}, first.center());
  for (int i = 0; i < 30 && router.currentRoute() != QLatin1String(Routes::examScreen); ++i) settle(100);
  settle(800);
  auto* exam = framework::Registry::find<ExamScreenController>();
  // The student has answered two questions and the countdown has run a few seconds.
  exam->selectAnswer(0, QStringLiteral("1"));
  exam->selectAnswer(1, QStringLiteral("2"));
  settle(2500);
  ok &= shoot(out, "21-exam-in-progress");

  const QStringList rest{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
  for (int i = 0; i < rest.size(); ++i) exam->selectAnswer(i + 2, rest[i]);
  settle(200);
  click(QStringLiteral("examSubmit"));
  for (int i = 0; i < 30 && !framework::isDialogOpen(); ++i) settle(100);
  settle(500);
  ok &= shoot(out, "22-exam-result");
  framework::closeDialog();
  settle(400);
  if (auto* list = qobject_cast<framework::ListView*>(findOnPage(QStringLiteral("questionList"))))
    list->scrollToRow(1);
  settle(300);
  ok &= shoot(out, "23-exam-review");
  router.back();
  settle(200);
  router.back();
  settle(200);
  return ok;
}

// The demo lesson's page, as the course page opens it from the lesson's row.
QVariantMap demoLessonArguments() {
  return {{QStringLiteral("courseId"), 101},
          {QStringLiteral("videoGuid"), QString::fromLatin1(kDemoLessonVideoId)},
          {QStringLiteral("videoType"), QStringLiteral("HLS")},
          {QStringLiteral("examVideoId"), 10101},
          {QStringLiteral("courseName"), QStringLiteral("الرياضيات – الفصل الأول")}};
}

// The program as the demo student sees it, on the dashboard. `signedInBefore`: the session of an
// earlier sign-in is stored before the program starts, so its splash screen opens the dashboard;
// otherwise the student signs in on the sign-in page. Returns false when the dashboard did not open.
bool signInDemoStudent(QWidget& window, bool withFirebase, bool signedInBefore = false) {
  static QTemporaryDir folder;
  auto preferences = shared_preferences::makePreferences(
      shared_preferences::makeIniStore(folder.filePath("preferences.ini")),
      shared_preferences::makeMemoryCredentialStore());
  engine::ComponentRegistry::instance().publish(plugins::kSharedPreferences, preferences);
  QCoro::waitFor(SharedPref::init());
  static engine::DirectRegistrar connectivity(plugins::kConnectivity);
  plugins::registerConnectivity(&connectivity);
  if (withFirebase) registerFirebase();
  if (qEnvironmentVariableIsEmpty("TAMREL_ASSETS_ROOT")) setAssetsRoot(QStringLiteral(TAMREL_SOURCE_DIR));
  loadBundledFonts();
  if (signedInBefore) {
    // What the sign-in page stores, as the demo service answers this student's sign-in.
    const QString phone = QStringLiteral("+962791234567");
    try {
      const LoginModel model = QCoro::waitFor(AuthRepo::logIn(
          QStringLiteral("screens"), QString(), QString(), QStringLiteral("123456"), phone,
          QStringLiteral("linux")));
      const auto id = model.payload ? model.payload->userId : std::nullopt;
      QCoro::waitFor(SessionService::completeSignIn(model.resolvedToken, phone, id, false));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "sign-in failed: %s\n", error.what());
      return false;
    }
  }

  addApplication(window);
  window.show();
  video_player::registerDirectly();

  auto& router = framework::Router::instance();
  if (!signedInBefore) {
    for (int i = 0; i < 50 && router.currentRoute() != QLatin1String(Routes::signInScreen); ++i)
      settle(100);
    typeInto("phoneField", "0791234567");
    typeInto("passwordField", "123456");
    clickOn(findOnPage(QStringLiteral("signInButton")));
  }
  for (int i = 0; i < 100 && router.currentRoute() != QLatin1String(Routes::dashboardScreen); ++i) settle(100);
  return router.currentRoute() == QLatin1String(Routes::dashboardScreen);
}

// scripts/run --chat and --lesson: the program as the demo student sees it, signed in, with the
// demo teacher chat (or the demo lesson's page) open over the dashboard; it stays until its window
// is closed.
int runDemoSignedIn(bool lessonPage) {
  QWidget window;
  signInDemoStudent(window, true);
  auto& router = framework::Router::instance();
  if (lessonPage)
    router.open(Routes::videoScreen, demoLessonArguments());
  else if (const std::optional<QVariantMap> chat = demoChatArguments())
    router.open(Routes::chatWithTeacher, *chat);
  else
    std::printf("no demo chat (TAMREL_DEMO_CHAT)\n");
  return QApplication::exec();
}

// bench/idle/run.py: the signed-in program on one page (a tab of the dashboard, or the profile
// page over it), then left alone. "ready" is printed once the page is on screen and its loads have
// ended.
int runIdle(const QString& page, bool signedInBefore) {
  const QStringList tabs{"home", "courses", "favourites", "settings"};
  if (!tabs.contains(page) && page != QLatin1String("profile")) {
    std::fprintf(stderr, "--idle home|courses|favourites|settings|profile [--signed-in]\n");
    return 2;
  }
  QWidget window;
  if (!signInDemoStudent(window, false, signedInBefore)) return 1;
  settle(500);
  if (page == QLatin1String("profile")) {
    clickOn(findOnPage(QStringLiteral("tab3")));
    settle(300);
    clickOn(findOnPage(QStringLiteral("settingsItem:settings.my_profile")));
  } else {
    clickOn(findOnPage(QStringLiteral("tab%1").arg(tabs.indexOf(page))));
  }
  settle(2000);
  std::printf("ready\n");
  std::fflush(stdout);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool youtube = mode == QStringLiteral("--youtube");
  const bool lesson = youtube || mode == QStringLiteral("--lesson");
  const bool chat = mode == QStringLiteral("--chat");
  const bool lessonPage = mode == QStringLiteral("--lesson-page");
  if (mode == QStringLiteral("--idle"))
    return runIdle(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("home"),
                   argc > 3 && QByteArray(argv[3]) == "--signed-in");
  // The lesson pages' own PNGs, when a folder follows the mode.
  const QString lessonOut = lesson && argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const QDir out(argc > 1 && !lesson && !chat && !lessonPage ? mode : QStringLiteral("screenshots"));
  if (!lesson && !chat && !lessonPage) QDir().mkpath(out.path());
  if (chat || lessonPage) return runDemoSignedIn(lessonPage);

  // The platform components: preferences in a fresh folder, secrets in memory. The stored session
  // names a page this program does not have yet, so the splash screen stays on screen after its
  // routing and the pages are opened by hand below.
  QTemporaryDir folder;
  auto& registry = engine::ComponentRegistry::instance();
  auto preferences = shared_preferences::makePreferences(
      shared_preferences::makeIniStore(folder.filePath("preferences.ini")),
      shared_preferences::makeMemoryCredentialStore());
  QCoro::waitFor(preferences->secrets().write(QStringLiteral("auth_token"), QStringLiteral("demo")));
  registry.publish(plugins::kSharedPreferences, preferences);
  QCoro::waitFor(SharedPref::init());
  engine::DirectRegistrar connectivity(plugins::kConnectivity);
  plugins::registerConnectivity(&connectivity);

  if (qEnvironmentVariableIsEmpty("TAMREL_ASSETS_ROOT")) setAssetsRoot(QStringLiteral(TAMREL_SOURCE_DIR));
  loadBundledFonts();

  QWidget window;
  addApplication(window);
  // Until the splash screen has been shot, the dashboard is not in the route table, so the
  // stored session's routing leaves the splash screen on screen.
  std::vector<framework::Route> withoutDashboard;
  for (const framework::Route& route : getPages())
    if (route.name != QStringLiteral("/dashboardScreen")) withoutDashboard.push_back(route);
  framework::Router::instance().setPages(withoutDashboard);
  window.show();
  video_player::registerDirectly();
  if (lesson) {
    settle(900);
    if (!lessonOut.isEmpty()) {
      QDir().mkpath(lessonOut);
      const bool ok = youtube ? shootYoutube(QDir(lessonOut)) : shootPlayer(QDir(lessonOut));
      return ok ? 0 : 1;
    }
    if (youtube) {
      openDemoYoutubeLesson();
    } else {
      openDemoLesson();
    }
    return application.exec();
  }

  bool ok = true;
  settle(900);
  ok &= shoot(out, "01-splash");

  // The connection-lost dialog over the splash screen.
  if (framework::Registry::isRegistered<SplashController>()) {
    framework::Registry::find<SplashController>()->showConnectionLostDialog();
    settle(250);
    ok &= shoot(out, "02-splash-connection-lost");
    framework::closeDialog();
  }

  framework::Router::instance().setPages(getPages());
  framework::Router::instance().clearAndOpen(Routes::signInScreen);
  settle(500);
  typeInto("phoneField", "79123");
  settle(200);
  ok &= shoot(out, "03-sign-in");
  // The same page, kept while the window shrinks to its minimum: the typed number and its error
  // stay, the lengths follow the window.
  window.resize(1024, 600);
  settle(300);
  ok &= shoot(out, "03b-sign-in-1024x600");
  window.resize(1280, 720);
  settle(200);

  framework::Router::instance().open(Routes::signUpScreen);
  settle(400);
  typeInto("phoneField", "0781234599");
  settle(200);
  ok &= shoot(out, "04-sign-up");

  openPrivacyPolicyPage();
  settle(400);
  ok &= shoot(out, "05-usage-policy");
  framework::Router::instance().back();
  settle(200);

  // Sending without the agreement asks for it.
  if (QWidget* send = findOnPage(QStringLiteral("sendButton"))) {
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    settle(300);
    ok &= shoot(out, "06-sign-up-policy-dialog");
    framework::closeDialog();
  }

  framework::Router::instance().back();
  settle(300);
  if (QWidget* prefix = findOnPage(QStringLiteral("countryCodePrefix"))) {
    QTest::mouseClick(prefix, Qt::LeftButton, {}, prefix->rect().center());
    settle(400);
    ok &= shoot(out, "07-country-picker");
    framework::closeBottomSheet();
  }
  settle(100);

  // The demo account signs in against the demo Student API.
  typeInto("phoneField", QString());
  if (QWidget* box = findOnPage(QStringLiteral("phoneField"))) box->findChild<QLineEdit*>()->clear();
  typeInto("phoneField", "0791234567");
  typeInto("passwordField", "123456");
  if (QWidget* signIn = findOnPage(QStringLiteral("signInButton")))
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());
  for (int i = 0; i < 50 && currentToken.isEmpty(); ++i) settle(100);
  std::printf("demo sign-in: %s\n", currentToken.isEmpty()
                                         ? "FAILED"
                                         : qPrintable("signed in as " +
                                                      currentStudentName.value_or(QString())));
  ok &= !currentToken.isEmpty();
  ok &= shootDashboard(out);
  ok &= shootCoursePage(out);
  ok &= shootContact(out, window);
  ok &= shootPlayer(out);
  ok &= shootYoutube(out);
  ok &= shootLessonAndExam(out);
  ok &= shootProfilePages(out);
  ok &= shootOnboarding(out);
  ok &= shootTeacherChat(out);
  return ok ? 0 : 1;
}
