// A stand-in application module for the host's tests: it records what the engine gave it (its
// arguments, the components registered before it ran, whether the window was visible) into the
// file named by TAMREL_TEST_RECORD, draws one label (recording whether the window was visible when
// it was first painted), and closes the window after its first frame.

#include <engine/components.h>
#include <engine/qt_host.h>

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace {

void record(const QString& line) {
  QFile file(qEnvironmentVariable("TAMREL_TEST_RECORD"));
  if (!file.open(QIODevice::Append)) return;
  file.write(line.toUtf8() + "\n");
}

// A label that records whether its window was visible at its first paint.
class Label final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!painted_) {
      painted_ = true;
      record(QStringLiteral("first-paint-visible=%1").arg(window()->isVisible()));
    }
    QLabel::paintEvent(event);
  }

 private:
  bool painted_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void tamrel_main(int argc,
                                                                   const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);
  record("arguments=" + arguments.join('|'));
  QStringList names;
  for (const auto& name : engine::ComponentRegistry::instance().names())
    names << QString::fromStdString(name);
  record("components=" + names.join(','));
  QWidget* view = engine::qt::view();
  record(QStringLiteral("visible-at-entry=%1").arg(view->window()->isVisible()));
  record("title=" + view->window()->windowTitle());
  record(QStringLiteral("size=%1x%2").arg(view->window()->width()).arg(view->window()->height()));
  view->layout()->addWidget(new Label(QStringLiteral("test module")));
  engine::qt::onNextFrame([view] {
    record(QStringLiteral("visible-after-frame=%1").arg(view->window()->isVisible()));
    QTimer::singleShot(50, view, [view] { view->window()->close(); });
  });
}
