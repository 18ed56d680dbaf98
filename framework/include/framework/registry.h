#pragma once

// The controller registry: one instance per type (and optional tag), created at once (add) or on
// first use (addLazily). The existing registration wins over a later add or addLazily. Each
// registration remembers the route whose binding or screen made it, so removing that route removes
// exactly those registrations, except permanent ones.

#include <framework/controller.h>

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

namespace framework {

class NotRegistered : public std::logic_error {
 public:
  explicit NotRegistered(const QString& key)
      : std::logic_error(("nothing is registered for " + key).toStdString()) {}
};

class Registry {
 public:
  // Registers `instance` (taking ownership) unless the type is registered already; then the
  // new instance is discarded and the existing one returned.
  template <class T>
  static T* add(T* instance, bool permanent = false, const QString& tag = {}) {
    return static_cast<T*>(addErased(key<T>(tag), erase(instance), permanent));
  }

  // Registers a factory that creates the instance on first find, unless the type is registered.
  template <class T>
  static void addLazily(std::function<T*()> factory, const QString& tag = {}) {
    addLazilyErased(key<T>(tag), [factory = std::move(factory)] { return erase(factory()); });
  }

  // The registered instance, created now for a lazy registration. Throws NotRegistered.
  template <class T>
  static T* find(const QString& tag = {}) {
    return static_cast<T*>(findErased(key<T>(tag)));
  }

  template <class T>
  static bool isRegistered(const QString& tag = {}) {
    return isRegisteredKey(key<T>(tag));
  }

  // Whether the instance exists already (a lazy registration not used yet has none).
  template <class T>
  static bool isCreated(const QString& tag = {}) {
    return isCreatedKey(key<T>(tag));
  }

  // Removes the registration (closing a controller); idempotent. A permanent registration is only
  // removed with force.
  template <class T>
  static bool remove(const QString& tag = {}, bool force = false) {
    return removeKey(key<T>(tag), force);
  }

  // Removes every registration that `owner` made, except permanent ones.
  static void disposeOwnedBy(int owner);
  // Removes everything, permanent registrations included (end of the run, tests).
  static void reset();
  static int size();

  // Registrations made while a scope lives belong to `owner` (a route's id).
  class OwnerScope {
   public:
    explicit OwnerScope(int owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

   private:
    int previous_;
  };

  struct Erased {
    void* pointer = nullptr;
    Controller* controller = nullptr;
    std::function<void()> destroy;
  };

 private:
  template <class T>
  static QString key(const QString& tag) {
    return QString::fromLatin1(typeid(T).name()) + (tag.isEmpty() ? QString() : "#" + tag);
  }

  template <class T>
  static Erased erase(T* instance) {
    Erased erased;
    erased.pointer = instance;
    if constexpr (std::is_base_of_v<Controller, T>) erased.controller = instance;
    if constexpr (std::is_base_of_v<QObject, T>) {
      erased.destroy = [instance] { instance->deleteLater(); };
    } else {
      erased.destroy = [instance] { delete instance; };
    }
    return erased;
  }

  static void start(Controller* controller);
  static void* addErased(const QString& key, Erased instance, bool permanent);
  static void addLazilyErased(const QString& key, std::function<Erased()> factory);
  static void* findErased(const QString& key);
  static bool isRegisteredKey(const QString& key);
  static bool isCreatedKey(const QString& key);
  static bool removeKey(const QString& key, bool force);
};

}  // namespace framework
