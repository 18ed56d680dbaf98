#pragma once

#include <QWidget>

// The sign-up page: the telephone number, the usage-policy agreement and the request that creates
// the account with WhatsApp as the verification method.
class SignUpScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SignUpScreen(QWidget* parent = nullptr);
};
