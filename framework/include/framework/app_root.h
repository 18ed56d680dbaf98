#pragma once

// The root of the application's view: the page stack of the router with the overlay layer above
// it. It feeds the screen scaler with its size, follows a change of the system language (switching
// the translation locale and rebuilding every page) and holds the theme.

#include <QWidget>

class QStackedWidget;

namespace framework {

struct AppConfig {
  QString title;
  QString fontFamily;  // the family every text uses
};

class AppRoot : public QWidget {
  Q_OBJECT

 public:
  explicit AppRoot(const AppConfig& config, QWidget* parent = nullptr);
  ~AppRoot() override;

  QStackedWidget* pageHost() const { return pages_; }
  // Whether the system asks for a dark appearance.
  static bool systemPrefersDark();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void applyTheme();
  QStackedWidget* pages_;
  AppConfig config_;
};

}  // namespace framework
