#pragma once

// The contact page ("/ContactUsScreen"): how to reach the service. A short introduction, a map
// card that opens the office's location in the map service, a card with the support telephone and
// the contact e-mail, and the office's address and working hours, right to left over the
// background image. It has no controller and no state: the values are the build's settings.

#include <QUrl>
#include <QWidget>

class ContactUsScreen : public QWidget {
  Q_OBJECT

 public:
  // The narrowest view, in logical pixels, that shows the map and contact cards side by side;
  // a narrower one stacks them.
  static constexpr double kSideBySideWidth = 720;

  explicit ContactUsScreen(QWidget* parent = nullptr);

 private:
  // Opens a telephone or e-mail link in the application that handles it, if there is one.
  static void launch(const QUrl& link);
};
