#pragma once

#include <QWidget>

// The alert that asks the student to accept the usage policy first: "تنبيه", the request, and
// the buttons "حسناً" (closes it) and "عرض السياسة" (closes it and shows the policy). Right to
// left while the language is Arabic, else left to right; its texts follow the language.
class PolicyDialog : public QWidget {
  Q_OBJECT

 public:
  explicit PolicyDialog(QWidget* parent = nullptr);
};

// Shows the policy dialog.
void showpolicydialog();
