#pragma once

// The component registry: the host publishes each native platform component under its name; the
// application looks a component up by name. An absent component is an error the caller handles.

#include <engine/engine.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class ComponentMissing : public std::runtime_error {
 public:
  explicit ComponentMissing(const std::string& name)
      : std::runtime_error("platform component \"" + name + "\" is not available"), name_(name) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// Process-wide; used on the UI thread only.
class TAMREL_ENGINE_EXPORT ComponentRegistry {
 public:
  static ComponentRegistry& instance();

  // Publishes a component; a later publication under the same name replaces the earlier one.
  void publish(const std::string& name, std::shared_ptr<Component> component);
  void remove(const std::string& name);
  void clear();

  // The component published under the name, or null.
  std::shared_ptr<Component> find(const std::string& name) const;
  // Names in the order they were first published.
  std::vector<std::string> names() const;

  // The component under the name as the interface T; throws ComponentMissing when it is absent
  // or does not implement T.
  template <class T>
  std::shared_ptr<T> get(const std::string& name) const {
    auto component = std::dynamic_pointer_cast<T>(find(name));
    if (!component) throw ComponentMissing(name);
    return component;
  }

 private:
  std::map<std::string, std::shared_ptr<Component>> components_;
  std::vector<std::string> order_;
};

// A registrar without a view that publishes straight into the registry: for components set up
// outside an engine (the application's tests and tools).
class DirectRegistrar final : public PluginRegistrar {
 public:
  explicit DirectRegistrar(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  void publish(std::shared_ptr<Component> component) override {
    ComponentRegistry::instance().publish(name_, std::move(component));
  }
  NativeWindow view() const override { return nullptr; }

 private:
  std::string name_;
};

}  // namespace engine
