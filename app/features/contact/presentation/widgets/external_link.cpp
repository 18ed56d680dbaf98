/*
 * Asks the registered URL launcher whether it can open the link before launching it, and turns a
 * std::exception from any of these steps into a debug message.
 */
#include "external_link.h"

#include "core/utils/logging.h"

#include <engine/components.h>
#include <plugins/registrations.h>
#include <url_launcher/url_launcher.h>


// The link is taken by value, so the coroutine still has it after each suspension.
QCoro::Task<> openExternalLink(QUrl link) {
  try {
    auto launcher = engine::ComponentRegistry::instance().get<url_launcher::UrlLauncher>(
        plugins::kUrlLauncher);
    if (co_await launcher->canLaunch(link)) co_await launcher->launch(link);
  } catch (const std::exception& error) {
    qCDebug(lcSettings).noquote() << QStringLiteral("contact link: ") + QString::fromUtf8(error.what());
  }
}
