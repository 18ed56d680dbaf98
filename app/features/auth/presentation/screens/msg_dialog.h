#pragma once

#include <QWidget>

// The message dialog of sign-up: right to left, rounded corners, the title (size 18, bold), the
// message centred under it and a full-width "حسناً" button that closes it.
class MsgDialog : public QWidget {
  Q_OBJECT

 public:
  MsgDialog(const QString& title, const QString& message, QWidget* parent = nullptr);
};
