/*
 * Keeps named components in a map beside a vector of their names in publication order. Publishing
 * and removing update both, so clearing can walk the names backwards.
 */
#include <engine/components.h>

#include <algorithm>

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::publish(const std::string& name, std::shared_ptr<Component> component) {
  // A name published again keeps its first place: a, b, a leaves the order a, b with a's component
  // replaced.
  if (!components_.count(name)) order_.push_back(name);
  components_[name] = std::move(component);
}

void ComponentRegistry::remove(const std::string& name) {
  components_.erase(name);
  order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
}

void ComponentRegistry::clear() {
  // Components are destroyed in the reverse order of their publication.
  while (!order_.empty()) {
    // The name goes last, since back() refers to the string that pop_back() destroys.
    components_.erase(order_.back());
    order_.pop_back();
  }
}

std::shared_ptr<Component> ComponentRegistry::find(const std::string& name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const { return order_; }

}  // namespace engine
