/*
 * Publishes a component that judges an address by its form and the system's opener, and opens it
 * through Qt's desktop services; launching does not repeat the check.
 */
#include <plugins/registrations.h>
#include <url_launcher/url_launcher.h>

#include <QDesktopServices>
#include <QStandardPaths>

namespace url_launcher {
namespace {

class DesktopUrlLauncher final : public UrlLauncher {
 public:
  QCoro::Task<bool> canLaunch(QUrl url) override {
    if (!url.isValid() || url.scheme().isEmpty()) co_return false;
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    if (web && url.host().isEmpty()) co_return false;
#if defined(Q_OS_LINUX)
    // The desktop hands every address to xdg-open; without it nothing can open one.
    co_return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#else
    // No lookup here: any well-formed address counts as launchable.
    co_return true;
#endif
  }

  QCoro::Task<bool> launch(QUrl url) override { co_return QDesktopServices::openUrl(url); }
};

}  // namespace
}  // namespace url_launcher

void plugins::registerUrlLauncher(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<url_launcher::DesktopUrlLauncher>());
}
