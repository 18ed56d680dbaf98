/*
 * Keeps the default app's options in memory, in a component published through the registrar, and
 * defaultAppOptions() looks that component up again on each call.
 */
#include <engine/components.h>
#include <firebase_core/firebase_core.h>
#include <plugins/registrations.h>

namespace firebase_core {
namespace {

class DefaultFirebaseCore final : public FirebaseCore {
 public:
  QCoro::Task<> initializeApp(FirebaseOptions options) override {
    if (!options_) options_ = std::move(options);
    co_return;
  }
  std::optional<FirebaseOptions> options() const override { return options_; }

 private:
  std::optional<FirebaseOptions> options_;
};

}  // namespace

std::optional<FirebaseOptions> defaultAppOptions() {
  // A null pointer stays null through the cast and a component of another type becomes null, so
  // the one check below covers both.
  auto core = std::dynamic_pointer_cast<FirebaseCore>(
      engine::ComponentRegistry::instance().find(plugins::kFirebaseCore));
  if (!core) return std::nullopt;
  return core->options();
}

}  // namespace firebase_core

void plugins::registerFirebaseCore(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<firebase_core::DefaultFirebaseCore>());
}
