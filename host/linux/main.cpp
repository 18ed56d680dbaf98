// The host program on Linux: opens the main window, runs the engine with the application module
// from the folder "data" beside the program, and ends when the window is closed.

#include "host_window.h"

#include <engine/engine.h>

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);

  // The arguments as UTF-8 texts, without the program path.
  std::vector<std::string> arguments;
  const QStringList all = QCoreApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all.at(i).toStdString());

  engine::Project project = engine::Project::fromDataFolder("data");
  project.entrypointArguments = std::move(arguments);

  HostWindow window(std::move(project));
  if (!window.create(QStringLiteral("tamrel"), QPoint(10, 10), QSize(1280, 720))) return 1;
  return QApplication::exec();
}
