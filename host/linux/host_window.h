#pragma once

#include <engine/engine.h>

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <memory>

// The main window on Linux: a Qt top-level window that hosts the engine's view. It is created
// invisible and shown at the engine's first frame; closing it shuts the engine down.
class HostWindow : public QWidget {
 public:
  explicit HostWindow(engine::Project project);
  ~HostWindow() override;

  // Creates the engine and its view, registers the platform components and places the view.
  // False when the engine or its view cannot be created.
  bool create(const QString& title, QPoint origin, QSize size);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  engine::Project project_;
  std::unique_ptr<engine::ViewController> viewController_;
};
