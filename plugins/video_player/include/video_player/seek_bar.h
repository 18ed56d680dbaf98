#pragma once

// A QSlider that behaves as a player's seek bar: a press on the groove puts the handle under the
// pointer at once and goes on as a drag (Qt's own sliders step a page towards the pointer
// instead). Header only: the application and the video output's controls share it.
//
//   auto* bar = new QSlider(Qt::Horizontal);
//   video_player::makeSeekBar(*bar);
//   // Every move the student makes (a press, a drag, the wheel), never one set by the program.
//   QObject::connect(bar, &QSlider::actionTriggered, bar, [bar] { seek(bar->sliderPosition()); });

#include <QProxyStyle>
#include <QSlider>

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

// Gives `slider` the seek bar's behaviour; the style goes with the slider. A style sheet set on
// the slider, before or after, is drawn over this style.
inline void makeSeekBar(QSlider& slider) {
  auto* style = new SeekBarStyle;
  style->setParent(&slider);
  slider.setStyle(style);
}

}  // namespace video_player
