#pragma once

#include <QWidget>

#include <functional>

// The card the splash screen shows when the connection is lost: the animation, "whoops", the
// advice to check the network and a retry button.
class ConnectionLostDialog : public QWidget {
  Q_OBJECT

 public:
  explicit ConnectionLostDialog(std::function<void()> onRetry, QWidget* parent = nullptr);
};
