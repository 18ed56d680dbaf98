#include "host_window.h"

#include "../plugin_registrant.h"

#include <QCloseEvent>
#include <QVBoxLayout>

HostWindow::HostWindow(engine::Project project) : project_(std::move(project)) {
  setObjectName(QStringLiteral("hostWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

HostWindow::~HostWindow() { viewController_.reset(); }

bool HostWindow::create(const QString& title, QPoint origin, QSize size) {
  setWindowTitle(title);
  // Qt places windows in logical pixels and applies the monitor's scale itself.
  setGeometry(QRect(origin, size));

  viewController_ = engine::createViewController(width(), height(), project_);
  if (!viewController_->engine() || !viewController_->view()) return false;

  registerPlugins(viewController_->engine());

  // The view's native window becomes the child that fills this window: as a Qt program the host
  // finds the widget behind that window and lets its layout size it.
  QWidget* view = QWidget::find(
      reinterpret_cast<WId>(viewController_->view()->nativeWindow()));
  if (!view) return false;
  layout()->addWidget(view);
  view->setFocus();

  // Shown once the engine has rendered the application's first content.
  viewController_->engine()->setNextFrameCallback([this] { show(); });
  viewController_->forceRedraw();
  return true;
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // The engine and its view go before the window does.
  viewController_.reset();
  event->accept();
}
