/*
 * A circle button preset with the chat's glass style and named for accessibility.
 */
#include "glass_circle_icon.h"

#include "../chat_style.h"

GlassCircleIcon::GlassCircleIcon(const QIcon& icon, const QString& accessibleName, QWidget* parent)
    : framework::CircleButton(icon, chat_style::glassCircle, parent) {
  setAccessibleName(accessibleName);
}
