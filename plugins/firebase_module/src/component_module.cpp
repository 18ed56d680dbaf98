/*
 * Loads a library that lies beside the program on a worker thread and makes components through a
 * function resolved from it. load() yields a future that holds the error text, and make() works
 * only once that future has finished with an empty one. A local registrar catches what the
 * function publishes, so that make() can return it to its caller.
 */
#include "component_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace plugins {
namespace {

// Takes the one component that a registration function publishes.
class CapturingRegistrar final : public engine::PluginRegistrar {
 public:
  explicit CapturingRegistrar(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  void publish(std::shared_ptr<engine::Component> component) override {
    component_ = std::move(component);
  }
  engine::NativeWindow view() const override { return nullptr; }
  std::shared_ptr<engine::Component> take() { return std::move(component_); }

 private:
  std::string name_;
  std::shared_ptr<engine::Component> component_;
};

}  // namespace

ComponentModule::ComponentModule(QString baseName) {
  // The exact file, so that the loader makes no attempts that fail on the way.
#ifdef Q_OS_WIN
  const QString file = baseName + QStringLiteral(".dll");
#else
  // For example, tamrel_firebase becomes libtamrel_firebase.so.
  const QString file = QStringLiteral("lib") + baseName + QStringLiteral(".so");
#endif
  library_.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(file));
  // Its components live until the process ends.
  library_.setLoadHints(QLibrary::PreventUnloadHint);
}

QFuture<QString> ComponentModule::load() {
  // The flag is set once and never reset: a failed load is not tried again, and later calls get
  // the same error.
  if (!started_) {
    started_ = true;
    // Until the future has finished only the worker touches the library.
    loading_ = QtConcurrent::run([this]() -> QString {
      if (!QFileInfo::exists(library_.fileName()))
        return QStringLiteral("cannot load %1: there is no such file").arg(library_.fileName());
      if (!library_.load())
        return QStringLiteral("cannot load %1: %2").arg(library_.fileName(), library_.errorString());
      register_ = reinterpret_cast<RegisterFunction>(library_.resolve(kRegisterSymbol));
      if (!register_)
        return QStringLiteral("%1 has no %2").arg(library_.fileName(), QLatin1String(kRegisterSymbol));
      return QString();
    });
  }
  return loading_;
}

bool ComponentModule::isLoaded() const {
  // The order matters: result() blocks on an unfinished future, so isFinished() is asked first.
  // make() reads register_ only after this holds, when the worker has finished writing it.
  return started_ && loading_.isFinished() && loading_.result().isEmpty();
}

std::shared_ptr<engine::Component> ComponentModule::make(const char* name) {
  if (!isLoaded()) throw std::runtime_error("the component module is not loaded");
  CapturingRegistrar registrar(name);
  if (!register_(name, &registrar))
    throw std::runtime_error(std::string("the component module has no component ") + name);
  // A true from the function does not prove that it published: the pointer is still null if it
  // never called publish().
  auto component = registrar.take();
  if (!component) throw std::runtime_error(std::string("the component module made no ") + name);
  return component;
}

}  // namespace plugins
