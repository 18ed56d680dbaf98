// The reference of the start-up benchmark: a bare Qt Widgets program showing one window with one
// image. It prints the moment of its first rendered frame and its resident memory then, and ends.

#include "first_frame_report.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel window;
  window.setPixmap(QPixmap(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString()));
  window.setScaledContents(true);
  window.resize(1280, 720);
  reportFirstFrameAndQuit(&window);
  window.show();
  return QApplication::exec();
}
