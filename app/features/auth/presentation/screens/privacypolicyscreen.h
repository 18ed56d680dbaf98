#pragma once

#include <QLabel>
#include <QWidget>

// The usage policy: the devices the service supports and the steps of creating an account.
class Privacypolicyscreen : public QWidget {
  Q_OBJECT

 public:
  explicit Privacypolicyscreen(QWidget* parent = nullptr);
};

// One point of the policy: a bullet with its text wrapping beside it.
class Bullet : public QWidget {
  Q_OBJECT

 public:
  explicit Bullet(const QString& text, QWidget* parent = nullptr);
};

// Pushes the policy page directly (it has no route of its own on this path).
void openPrivacyPolicyPage();
