#pragma once

// A QSlider that behaves as a player's seek bar: a press on the groove puts the handle under the
// pointer at once and goes on as a drag (Qt's own sliders step a page towards the pointer
// instead). Header only: the application and the video output's controls share it.
//
//   auto* bar = new QSlider(Qt::Horizontal);
//   video_player::makeSeekBar(*bar, context, [](int position) { seek(position); });

#include <QProxyStyle>
#include <QSlider>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace video_player {

// The application's style, with the left button setting the position where it is pressed.
class SeekBarStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override {
    if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Gives `slider` the seek bar's behaviour (the style goes with the slider; a style sheet set on it,
// before or after, is drawn over this style) and calls `seek` with the slider's position for every
// move the student makes: a press on the groove, each step of a drag, the wheel and the keys, never
// a value the program sets. A press moves the slider twice in Qt: it seeks once.
inline void makeSeekBar(QSlider& slider, QObject* context, std::function<void(int)> seek) {
  auto* style = new SeekBarStyle;
  style->setParent(&slider);
  slider.setStyle(style);
  // The position sought within the event being handled now.
  auto sought = std::make_shared<std::optional<int>>();
  QObject::connect(&slider, &QSlider::actionTriggered, context,
                   [&slider, sought, seek = std::move(seek)] {
                     const int position = slider.sliderPosition();
                     if (*sought == position) return;
                     if (!*sought) QTimer::singleShot(0, &slider, [sought] { sought->reset(); });
                     *sought = position;
                     seek(position);
                   });
}

}  // namespace video_player
