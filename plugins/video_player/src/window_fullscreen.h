#pragma once

class QWidget;

namespace video_player {

// The window that holds `widget` enters or leaves full screen. Leaving keeps the rest of the
// window's state, so a window that was maximised is maximised again.
void enterWindowFullscreen(QWidget* widget);
void exitWindowFullscreen(QWidget* widget);
bool isWindowFullscreen(const QWidget* widget);

}  // namespace video_player
