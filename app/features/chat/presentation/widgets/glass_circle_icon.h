#pragma once

#include <framework/buttons.h>

// A small circular, translucent icon button over the chat's header: white at 18 % with a thin
// white border and a white icon, lightened like an ink ripple while pressed. Its accessible name
// says what it does.
class GlassCircleIcon : public framework::CircleButton {
  Q_OBJECT

 public:
  GlassCircleIcon(const QIcon& icon, const QString& accessibleName, QWidget* parent = nullptr);
};
