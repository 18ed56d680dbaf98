// The reference of the start-up benchmark: a bare Qt Widgets program showing one window with one
// image, centred on the screen like the program's main window.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel window;
  window.setPixmap(QPixmap(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString()));
  window.setScaledContents(true);
  window.resize(1280, 720);
  QRect frame = window.frameGeometry();
  frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
  window.move(frame.topLeft());
  window.show();
  return QApplication::exec();
}
