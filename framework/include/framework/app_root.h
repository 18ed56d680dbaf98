#pragma once

// The root of the application's view: the page stack of the router with the overlay layer above
// it. It feeds the screen scaler with its size, follows a change of the system language (switching
// the translation locale, which every keyed text and direction bound to it follows) and holds the
// theme. None of these changes builds a page again.

#include <framework/observable.h>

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
  // Counts the theme and palette changes: a binding that reads it sets its colours again.
  static const Observable<int>& themeChanges();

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
