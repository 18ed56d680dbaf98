#include "routes.h"

#include "features/auth/presentation/bindings/sign_in_binding.h"
#include "features/auth/presentation/bindings/sign_up_binding.h"
#include "features/auth/presentation/screens/privacy_policy_screen.h"
#include "features/auth/presentation/screens/sign_in_screen.h"
#include "features/auth/presentation/screens/sign_up_screen.h"
#include "features/profile/presentation/bindings/my_file_binding.h"
#include "features/profile/presentation/bindings/update_my_file_binding.h"
#include "features/profile/presentation/screens/my_file.h"
#include "features/profile/presentation/screens/upated_my_file.h"
#include "features/splash/presentation/bindings/splash_binding.h"
#include "features/splash/presentation/screens/splash_screen.h"

using framework::route;

const std::vector<framework::Route>& getPages() {
  static const std::vector<framework::Route> pages{
      route<SplashScreen, SplashBinding>(Routes::splash),
      route<SignInScreen, SignInBinding>(Routes::signInScreen),
      route<SignUpScreen, SignUpBinding>(Routes::signUpScreen),
      route<UpatedMyFile, UpdateMyFileBinding>(Routes::updateMyFile),
      route<MyFile, MyFileBinding>(Routes::myFile),
      route<PrivacyPolicyScreen>(Routes::privacyPolicyScreen),
  };
  return pages;
}
