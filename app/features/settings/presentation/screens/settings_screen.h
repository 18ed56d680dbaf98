#pragma once

// The settings tab (also the route "/settings"): a right-to-left menu of seven items over the
// background image, leading to the profile, the contact page, the FAQ, the download page, the
// privacy policy and the dashboard, and signing the student out.

#include <QCoro/QCoroTask>
#include <QWidget>

class SettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsScreen(QWidget* parent = nullptr);

  // Opens the application's download page in the default browser, or tells the student it
  // cannot be opened.
  static QCoro::Task<> openDownloadLink();
};
