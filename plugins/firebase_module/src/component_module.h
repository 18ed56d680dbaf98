#pragma once

// A module of platform components that brings large libraries of its own (the Firebase
// components: gRPC, protobuf, abseil, OpenSSL). The host registers small stand-ins in its place;
// the module is mapped on a worker thread when a stand-in is first used, and makes the real
// components through its registration function, on the UI thread.

#include <engine/engine.h>

#include <QFuture>
#include <QLibrary>
#include <QString>

#include <memory>

namespace plugins {

class ComponentModule {
 public:
  // The module's registration function: publishes the component of that name through the
  // registrar; false for a name the module does not know.
  using RegisterFunction = bool (*)(const char* name, engine::PluginRegistrar* registrar);
  static constexpr const char* kRegisterSymbol = "tamrel_register_component";

  // `baseName` without the platform's prefix and suffix ("lib", ".so"), beside the program.
  explicit ComponentModule(QString baseName);
  ComponentModule(const ComponentModule&) = delete;
  ComponentModule& operator=(const ComponentModule&) = delete;

  // The module's loading: started on the first call, on a worker thread; its result is the
  // reason it failed, empty when it is loaded. Later calls return the same future.
  QFuture<QString> load();
  bool isLoaded() const;

  // The component `name` as the loaded module makes it; throws std::runtime_error when the
  // module is not loaded or makes no such component. UI thread.
  std::shared_ptr<engine::Component> make(const char* name);

  // Where the module is looked for.
  QString fileName() const { return library_.fileName(); }

 private:
  QLibrary library_;
  QFuture<QString> loading_;
  bool started_ = false;
  RegisterFunction register_ = nullptr;
};

}  // namespace plugins
