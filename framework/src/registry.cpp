/*
 * Keeps one instance per key, handed over ready-made or built by a factory on first lookup, and
 * starts and closes the controllers among them. Each entry records the owner current at
 * registration and a rising order number, by which owner disposal and reset remove the newest
 * first. Permanent entries go only by force, as reset does.
 */
#include <framework/frames.h>
#include <framework/registry.h>

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <map>
#include <vector>

namespace framework {
namespace {

// Holds an instance, or a factory that has yet to run. Owner 0 stands for no owner, and
// disposeOwnedBy ignores it.
struct Entry {
  Registry::Erased instance;
  std::function<Registry::Erased()> factory;
  bool permanent = false;
  int owner = 0;
  quint64 order = 0;
};

struct State {
  std::map<QString, Entry> entries;
  int currentOwner = 0;
  quint64 nextOrder = 1;
};

State& state() {
  // Lives for the whole process: what it holds must not be torn down after the toolkit is gone.
  static State* instance = new State;
  return *instance;
}

// A lazy entry that was not looked up has nothing to destroy. A controller is closed first, while
// its object still exists.
void destroy(Entry& entry) {
  if (!entry.instance.pointer) return;
  if (Controller* controller = entry.instance.controller) controller->close();
  entry.instance.destroy();
  entry.instance = {};
}

}  // namespace

// onInit at once, onReady after the first frame that follows.
void Registry::start(Controller* controller) {
  if (!controller || controller->initialized_) return;
  // Set before onInit, so a second start from within that hook returns at once.
  controller->initialized_ = true;
  {
    Controller::ActiveScope scope(controller);
    controller->onInit();
  }
  Frames::onNextFrame(controller->whileOpen([controller] { controller->onReady(); }));
}

void* Registry::addErased(const QString& key, Erased instance, bool permanent) {
  auto& entries = state().entries;
  if (auto it = entries.find(key); it != entries.end()) {
    // A taken key keeps its entry: the newcomer is destroyed and the existing instance returned,
    // built now if it was lazy.
    instance.destroy();
    return findErased(key);
  }
  Entry entry;
  entry.instance = instance;
  entry.permanent = permanent;
  entry.owner = state().currentOwner;
  entry.order = state().nextOrder++;
  // Stored before start, so onInit can already look up its own key.
  entries.emplace(key, std::move(entry));
  start(instance.controller);
  return instance.pointer;
}

void Registry::addLazilyErased(const QString& key, std::function<Erased()> factory) {
  auto& entries = state().entries;
  if (entries.count(key)) return;
  Entry entry;
  entry.factory = std::move(factory);
  // The owner is the one at registration, not at first lookup.
  entry.owner = state().currentOwner;
  entry.order = state().nextOrder++;
  entries.emplace(key, std::move(entry));
}

void* Registry::findErased(const QString& key) {
  auto& entries = state().entries;
  auto it = entries.find(key);
  if (it == entries.end()) throw NotRegistered(key);
  Entry& entry = it->second;
  if (!entry.instance.pointer) {
    // The reference into the map stays valid if the factory registers further keys, as std::map
    // does not move its nodes.
    entry.instance = entry.factory();
    start(entry.instance.controller);
  }
  return entry.instance.pointer;
}

bool Registry::isRegisteredKey(const QString& key) { return state().entries.count(key) > 0; }

bool Registry::isCreatedKey(const QString& key) {
  auto it = state().entries.find(key);
  return it != state().entries.end() && it->second.instance.pointer;
}

bool Registry::removeKey(const QString& key, bool force) {
  auto& entries = state().entries;
  auto it = entries.find(key);
  if (it == entries.end()) return false;
  if (it->second.permanent && !force) return false;
  // Taken out of the map before destruction, so code run by closing no longer finds this key and
  // may change the map.
  Entry entry = std::move(it->second);
  entries.erase(it);
  destroy(entry);
  return true;
}

void Registry::disposeOwnedBy(int owner) {
  if (owner == 0) return;
  // Newest first, so a controller that looked up an older one in its hooks still finds it.
  std::vector<std::pair<quint64, QString>> keys;
  // Keys are collected first because removeKey erases from the map being walked.
  for (const auto& [key, entry] : state().entries) {
    if (entry.owner == owner && !entry.permanent) keys.emplace_back(entry.order, key);
  }
  std::sort(keys.rbegin(), keys.rend());
  for (const auto& [order, key] : keys) removeKey(key, false);
}

void Registry::reset() {
  std::vector<std::pair<quint64, QString>> keys;
  for (const auto& [key, entry] : state().entries) keys.emplace_back(entry.order, key);
  std::sort(keys.rbegin(), keys.rend());
  for (const auto& [order, key] : keys) removeKey(key, true);
}

int Registry::size() { return static_cast<int>(state().entries.size()); }

Registry::OwnerScope::OwnerScope(int owner) : previous_(state().currentOwner) {
  state().currentOwner = owner;
}

Registry::OwnerScope::~OwnerScope() { state().currentOwner = previous_; }

}  // namespace framework
