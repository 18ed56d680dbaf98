#pragma once

#include <QWidget>

// The sign-in page: telephone number and password, the sign-in button, the password sent by
// WhatsApp and the way to sign-up.
class SignInScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SignInScreen(QWidget* parent = nullptr);
};
