#include "routes.h"

#include "../features/auth/presentation/bindings/sign_in_binding.h"
#include "../features/auth/presentation/bindings/sign_up_binding.h"
#include "../features/auth/presentation/screens/privacypolicyscreen.h"
#include "../features/auth/presentation/screens/sign_in_screen.h"
#include "../features/auth/presentation/screens/sign_up_screen.h"
#include "../features/courses/presentation/bindings/courses_binding.h"
#include "../features/courses/presentation/screens/courses_screen.h"
#include "../features/courses/presentation/screens/faq_screen.h"
#include "../features/courses/presentation/screens/favourite_courses_screen.h"
#include "../features/dashboard/presentation/bindings/dashboard_binding.h"
#include "../features/dashboard/presentation/screens/dashboard_screen.h"
#include "../features/dashboard/presentation/screens/home_screen.h"
#include "../features/settings/presentation/bindings/settings_binding.h"
#include "../features/settings/presentation/screens/settings_screen.h"
#include "../features/splash/presentation/bindings/splash_binding.h"
#include "../features/splash/presentation/screens/splash_screen.h"

const std::vector<framework::Route>& getPages() {
  static const std::vector<framework::Route> pages{
      {QStringLiteral("/"), [] { return new SplashScreen; }, SplashBinding::dependencies},
      {QStringLiteral("/signInScreen"), [] { return new SignInScreen; },
       SignInBinding::dependencies},
      {QStringLiteral("/signUpScreen"), [] { return new SignUpScreen; },
       SignUpBinding::dependencies},
      {QStringLiteral("/dashboardScreen"), [] { return new DashboardScreen; },
       DashboardBinding::dependencies},
      {QStringLiteral("/homeScreen"), [] { return new HomeScreen; }, HomeBinding::dependencies},
      {QStringLiteral("/settings"), [] { return new SettingsScreen; },
       SettingsBinding::dependencies},
      {QStringLiteral("/CoursesScreen"), [] { return new CoursesScreen; },
       CoursesBinding::dependencies},
      {QStringLiteral("/faq"), [] { return new FaqScreen; }, FaqBinding::dependencies},
      {QStringLiteral("/Privacypolicyscreen"), [] { return new Privacypolicyscreen; },
       SettingsBinding::dependencies},
      {QStringLiteral("/favouriteCoursesScreen"), [] { return new FavouriteCoursesScreen; },
       FavouriteCoursesBinding::dependencies},
  };
  return pages;
}
