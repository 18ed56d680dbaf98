#include <framework/app_root.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>

namespace framework {

AppRoot::AppRoot(const AppConfig& config, QWidget* parent)
    : QWidget(parent), pages_(new QStackedWidget(this)), config_(config) {
  setObjectName(QStringLiteral("appRoot"));
  setWindowTitle(config.title);
  pages_->setObjectName(QStringLiteral("pageHost"));
  applyTheme();
  Router::instance().attach(pages_);
  setOverlayHost(this);
  ScreenScaler::setSize(size());
}

AppRoot::~AppRoot() {
  Router::instance().reset();
  resetOverlays();
  setOverlayHost(nullptr);
  Router::instance().attach(nullptr);
}

bool AppRoot::systemPrefersDark() {
  // The platform's palette follows the system's light or dark appearance.
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightness() < 128;
}

void AppRoot::applyTheme() {
  // One style everywhere; the palette stays the platform's, so light and dark follow the system,
  // and colours that screens set themselves stay as they are.
  if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  if (!config_.fontFamily.isEmpty()) {
    QFont font = QApplication::font();
    font.setFamily(config_.fontFamily);
    QApplication::setFont(font);
  }
}

void AppRoot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  pages_->setGeometry(rect());
  ScreenScaler::setSize(event->size());
}

namespace {
Observable<int>& themeCounter() {
  static auto* counter = new Observable<int>(0);
  return *counter;
}
}  // namespace

const Observable<int>& AppRoot::themeChanges() { return themeCounter(); }

void AppRoot::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // The system's language changed: keyed texts and directions follow the new locale where they
    // are bound to it; the pages and what the student typed stay. Where the default QLocale is
    // the application's own language (the toolkit's texts follow it), the system's locale says
    // what the system speaks now.
    const std::optional<LocaleId> current = Translations::locale();
    const bool defaultIsOurs = current && QLocale() == QLocale(current->name());
    Translations::setLocale(LocaleId::fromQLocale(defaultIsOurs ? QLocale::system() : QLocale()));
  }
  QWidget::changeEvent(event);
}

bool AppRoot::event(QEvent* event) {
  if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange) {
    // Widgets repaint with the new palette by themselves; bindings that set colours run again.
    themeCounter().set(themeCounter().peek() + 1);
  }
  return QWidget::event(event);
}

}  // namespace framework
