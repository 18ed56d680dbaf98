#include "host_window.h"

#include "../plugin_registrant.h"
#include "first_frame_report.h"

#include <QCloseEvent>
#include <QScreen>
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

  auto* view = static_cast<QWidget*>(viewController_->view()->nativeWindow());
  layout()->addWidget(view);
  view->setFocus();

  // Shown once the engine has rendered its first frame.
  if (qEnvironmentVariableIsSet("TAMREL_BENCH_FIRST_FRAME")) reportFirstFrameAndQuit(this);
  viewController_->engine()->setNextFrameCallback([this] { show(); });
  viewController_->forceRedraw();
  return true;
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // The engine and its view go before the window does.
  viewController_.reset();
  event->accept();
}
