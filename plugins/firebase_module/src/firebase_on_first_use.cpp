// The host's Cloud Firestore and Firebase Auth components: stand-ins that load the Firebase
// module on first use and pass every call on to the components it makes. Until then the host
// has mapped none of the module's libraries.

#include "firebase_on_first_use.h"

#include <plugins/registrations.h>

#include <QFutureWatcher>
#include <QPointer>
#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace plugins {

ComponentModule& firebaseModule() {
  static ComponentModule module(QStringLiteral("tamrel_firebase"));
  return module;
}

namespace {

// The real component of one name, made once the module is loaded. Shared with the callbacks that
// wait for the loading, so that they outlive neither it nor its stand-in.
template <class T>
class RealComponent {
 public:
  RealComponent(ComponentModule& module, const char* name) : module_(module), name_(name) {}

  ComponentModule& module() const { return module_; }

  // The component if the module is already loaded.
  std::shared_ptr<T> ready() {
    if (!real_ && module_.isLoaded()) real_ = make();
    return real_;
  }

  // The component, loading the module first; throws std::runtime_error with the reason.
  QCoro::Task<std::shared_ptr<T>> get() {
    if (real_) co_return real_;
    const QString error = co_await module_.load();
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    // Another caller may have made it while this one waited.
    if (!real_) real_ = make();
    co_return real_;
  }

 private:
  std::shared_ptr<T> make() {
    auto component = std::dynamic_pointer_cast<T>(module_.make(name_));
    if (!component) throw std::runtime_error(std::string("the Firebase module's ") + name_ +
                                             " has another interface");
    return component;
  }

  ComponentModule& module_;
  const char* name_;
  std::shared_ptr<T> real_;
};

class FirestoreOnFirstUse final : public firestore::Firestore {
 public:
  explicit FirestoreOnFirstUse(ComponentModule& module)
      : real_(std::make_shared<RealComponent<firestore::Firestore>>(module, kFirestore)) {}

  QCoro::Task<firestore::DocumentSnapshot> getDocument(QString documentPath) override {
    const auto real = co_await component();
    co_return co_await real->getDocument(std::move(documentPath));
  }

  QCoro::Task<> setDocument(QString documentPath, firestore::MapValue data,
                            firestore::SetOptions options) override {
    const auto real = co_await component();
    co_await real->setDocument(std::move(documentPath), std::move(data), options);
  }

  QCoro::Task<> commit(firestore::WriteBatch batch) override {
    const auto real = co_await component();
    co_await real->commit(std::move(batch));
  }

  std::unique_ptr<firestore::LiveQuery> listen(firestore::Query query) override {
    std::shared_ptr<firestore::Firestore> loaded;
    try {
      loaded = real_->ready();
    } catch (const std::runtime_error&) {
      // Reported below, once the module's loading has ended, as any query's failure is.
    }
    if (loaded) return loaded->listen(std::move(query));
    // A query the component would refuse is refused now, as the component does.
    firestore::checkCollectionPath(query.collectionPath);
    // Until the module is loaded the query is one of this stand-in's; then the real component's
    // query runs as its child, and its signals are this one's.
    auto live = std::make_unique<firestore::LiveQuery>(query);
    QPointer<firestore::LiveQuery> outer(live.get());
    auto start = [outer, real = real_, query](const QString& loadError) {
      if (!outer) return;
      QString error = loadError;
      if (error.isEmpty()) {
        try {
          if (auto firestore = real->ready()) {
            std::unique_ptr<firestore::LiveQuery> inner = firestore->listen(query);
            QObject::connect(inner.get(), &firestore::LiveQuery::snapshotReady, outer.data(),
                             &firestore::LiveQuery::snapshotReady);
            QObject::connect(inner.get(), &firestore::LiveQuery::failed, outer.data(),
                             &firestore::LiveQuery::failed);
            inner.release()->setParent(outer.data());
            return;
          }
        } catch (const firestore::FirestoreError& failure) {
          emit outer->failed(failure);
          return;
        } catch (const std::runtime_error& failure) {
          error = QString::fromUtf8(failure.what());
        }
      }
      emit outer->failed(unavailable(error));
    };
    // Told by a watcher of the query's own, from the event loop as the component's own signals
    // come: never from inside this call, whose caller connects to the query only once it has it.
    // A future keeps one continuation only, so every query asked for while the module loads
    // watches it; a watcher goes with its query, and a query destroyed before never starts.
    auto* loading = new QFutureWatcher<QString>(live.get());
    QObject::connect(loading, &QFutureWatcherBase::finished, live.get(), [loading, start] {
      loading->deleteLater();
      start(loading->result());
    });
    loading->setFuture(real_->module().load());
    return live;
  }

 private:
  static firestore::FirestoreError unavailable(const QString& reason) {
    return firestore::FirestoreError(QStringLiteral("unavailable"),
                                     QStringLiteral("Cloud Firestore cannot be loaded: ") + reason);
  }

  QCoro::Task<std::shared_ptr<firestore::Firestore>> component() {
    try {
      co_return co_await real_->get();
    } catch (const std::runtime_error& error) {
      throw unavailable(QString::fromUtf8(error.what()));
    }
  }

  std::shared_ptr<RealComponent<firestore::Firestore>> real_;
};

class FirebaseAuthOnFirstUse final : public firebase_auth::FirebaseAuth {
 public:
  explicit FirebaseAuthOnFirstUse(ComponentModule& module) : real_(module, kFirebaseAuth) {}

  QCoro::Task<std::optional<firebase_auth::User>> currentUser() override {
    const auto real = co_await component();
    co_return co_await real->currentUser();
  }

  QCoro::Task<firebase_auth::User> signInAnonymously() override {
    const auto real = co_await component();
    co_return co_await real->signInAnonymously();
  }

  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) override {
    const auto real = co_await component();
    co_return co_await real->idToken(forceRefresh);
  }

 private:
  QCoro::Task<std::shared_ptr<firebase_auth::FirebaseAuth>> component() {
    try {
      co_return co_await real_.get();
    } catch (const std::runtime_error& error) {
      throw firebase_auth::AuthError(
          QStringLiteral("internal-error"),
          QStringLiteral("Firebase Authentication cannot be loaded: ") + QString::fromUtf8(error.what()));
    }
  }

  RealComponent<firebase_auth::FirebaseAuth> real_;
};

}  // namespace

std::shared_ptr<firestore::Firestore> firestoreOnFirstUse(ComponentModule& module) {
  return std::make_shared<FirestoreOnFirstUse>(module);
}

std::shared_ptr<firebase_auth::FirebaseAuth> firebaseAuthOnFirstUse(ComponentModule& module) {
  return std::make_shared<FirebaseAuthOnFirstUse>(module);
}

void registerFirestoreOnFirstUse(engine::PluginRegistrar* registrar) {
  registrar->publish(firestoreOnFirstUse(firebaseModule()));
}

void registerFirebaseAuthOnFirstUse(engine::PluginRegistrar* registrar) {
  registrar->publish(firebaseAuthOnFirstUse(firebaseModule()));
}

}  // namespace plugins
