#pragma once

#include <QWidget>

// The usage policy: the devices the service supports and the steps of creating an account. Right
// to left in every language; its texts follow the language.
class PrivacyPolicyScreen : public QWidget {
  Q_OBJECT

 public:
  explicit PrivacyPolicyScreen(QWidget* parent = nullptr);
};

// One point of the policy: a bullet with the text of `key` wrapping beside it.
class Bullet : public QWidget {
  Q_OBJECT

 public:
  explicit Bullet(const QString& key, QWidget* parent = nullptr);
};

// Pushes the policy page directly (sign-up and the policy dialog reach it this way).
void openPrivacyPolicyPage();
