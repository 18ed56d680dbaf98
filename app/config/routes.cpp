/*
 * Builds the table that ties route names to the screens and bindings behind them. Each entry calls
 * framework::route with a screen type and, in all but one case, a binding type, and passes a
 * constant from Routes, so a misspelt constant fails to compile instead of becoming a route nobody
 * opens. YoutubePlayerScreen is the entry without a binding. Names and types don't always match:
 * videoScreen opens VideoScreen, while videoPlayerScreen opens HlsPlayerScreen. A new screen needs
 * its constant in Routes, its includes here and one entry in the table.
 */
#include "routes.h"

#include "features/auth/presentation/bindings/sign_in_binding.h"
#include "features/auth/presentation/bindings/sign_up_binding.h"
#include "features/auth/presentation/screens/privacy_policy_screen.h"
#include "features/auth/presentation/screens/sign_in_screen.h"
#include "features/auth/presentation/screens/sign_up_screen.h"
#include "features/chat/presentation/bindings/chat_binding.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/contact/presentation/screens/contact_us_screen.h"
#include "features/courses/presentation/bindings/course_details_binding.h"
#include "features/courses/presentation/bindings/courses_binding.h"
#include "features/courses/presentation/screens/course_details_screen.h"
#include "features/courses/presentation/screens/courses_screen.h"
#include "features/courses/presentation/screens/faq_screen.h"
#include "features/courses/presentation/screens/favourite_courses_screen.h"
#include "features/dashboard/presentation/bindings/dashboard_binding.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/screens/home_screen.h"
#include "features/exam/presentation/bindings/exam_screen_binding.h"
#include "features/exam/presentation/screens/exam_screen.h"
#include "features/lesson/presentation/bindings/video_screen_binding.h"
#include "features/lesson/presentation/screens/video_screen.h"
#include "features/library/presentation/bindings/library_bindings.h"
#include "features/library/presentation/screens/library.h"
#include "features/library/presentation/screens/previous_years_page.h"
#include "features/library/presentation/screens/select_section_page.h"
#include "features/library/presentation/screens/subject_screen.h"
#include "features/library/presentation/screens/years_questions_page.h"
#include "features/player/presentation/bindings/hls_player_binding.h"
#include "features/player/presentation/screens/hls_player_screen.h"
#include "features/profile/presentation/bindings/my_file_binding.h"
#include "features/profile/presentation/bindings/update_my_file_binding.h"
#include "features/profile/presentation/screens/my_file.h"
#include "features/profile/presentation/screens/upated_my_file.h"
#include "features/settings/presentation/bindings/settings_binding.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/splash/presentation/bindings/splash_binding.h"
#include "features/splash/presentation/screens/splash_screen.h"
#include "features/youtube/presentation/screens/youtube_player_screen.h"

using framework::route;

// SettingsBinding stands behind three entries (settings, contactUsScreen and privacyPolicyScreen),
// so a change to what it registers reaches all three screens.
const std::vector<framework::Route>& getPages() {
  // The local static is built on the first call, once even if several threads make that call
  // together, and later calls reuse it. Keeping it inside the function also keeps it out of
  // start-up initialisation, whose order across source files isn't fixed.
  static const std::vector<framework::Route> pages{
      route<SplashScreen, SplashBinding>(Routes::splash),
      route<SignInScreen, SignInBinding>(Routes::signInScreen),
      route<SignUpScreen, SignUpBinding>(Routes::signUpScreen),
      route<DashboardScreen, DashboardBinding>(Routes::dashboardScreen),
      route<HomeScreen, HomeBinding>(Routes::homeScreen),
      route<SettingsScreen, SettingsBinding>(Routes::settings),
      route<UpatedMyFile, UpdateMyFileBinding>(Routes::updateMyFile),
      route<MyFile, MyFileBinding>(Routes::myFile),
      route<CoursesScreen, CoursesBinding>(Routes::coursesScreen),
      route<ChatScreen, ChatBinding>(Routes::chatWithTeacher),
      route<VideoScreen, VideoScreenBinding>(Routes::videoScreen),
      route<HlsPlayerScreen, HlsPlayerBinding>(Routes::videoPlayerScreen),
      route<ExamScreen, ExamscreenBinding>(Routes::examScreen),
      route<ContactUsScreen, SettingsBinding>(Routes::contactUsScreen),
      route<FaqScreen, FaqBinding>(Routes::faq),
      route<PrivacyPolicyScreen, SettingsBinding>(Routes::privacyPolicyScreen),
      route<FavouriteCoursesScreen, FavouriteCoursesBinding>(Routes::favouriteCoursesScreen),
      route<CourseDetailsScreen, CourseDetailsBinding>(Routes::courseDetailsScreen),
      route<YoutubePlayerScreen>(Routes::youtubePlayerScreen),
      route<Library, LibraryBinding>(Routes::library),
      route<YearsQuestionsPage, QuestionsSystemBinding>(Routes::yearsQuestionsPage),
      route<SelectSectionPage, DepartmentBinding>(Routes::selectSectionPage),
      route<PreviousYearsPage, PreQuestionsBinding>(Routes::previousYearsPage),
      route<SubjectScreen, SubjectBinding>(Routes::subjectScreen),
  };
  // The caller gets a reference to the one table, not a copy. It stays valid until static objects
  // are destroyed at exit, and const keeps callers from adding routes to it.
  return pages;
}
