#include "routes.h"

#include "../features/auth/presentation/bindings/sign_in_binding.h"
#include "../features/auth/presentation/bindings/sign_up_binding.h"
#include "../features/auth/presentation/screens/privacypolicyscreen.h"
#include "../features/auth/presentation/screens/sign_in_screen.h"
#include "../features/auth/presentation/screens/sign_up_screen.h"
#include "../features/splash/presentation/bindings/splash_binding.h"
#include "../features/splash/presentation/screens/splash_screen.h"

const std::vector<framework::Route>& getPages() {
  static const std::vector<framework::Route> pages{
      {QStringLiteral("/"), [] { return new SplashScreen; }, SplashBinding::dependencies},
      {QStringLiteral("/signInScreen"), [] { return new SignInScreen; },
       SignInBinding::dependencies},
      {QStringLiteral("/signUpScreen"), [] { return new SignUpScreen; },
       SignUpBinding::dependencies},
      {QStringLiteral("/Privacypolicyscreen"), [] { return new Privacypolicyscreen; }, {}},
  };
  return pages;
}
