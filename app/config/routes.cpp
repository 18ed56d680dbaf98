#include "routes.h"

#include "../features/splash/presentation/bindings/splash_binding.h"
#include "../features/splash/presentation/screens/splash_screen.h"

const std::vector<framework::GetPage>& getPages() {
  static const std::vector<framework::GetPage> pages{
      {QStringLiteral("/"), [] { return new SplashScreen; }, SplashBinding::dependencies},
  };
  return pages;
}
