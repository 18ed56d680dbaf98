#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace rlottie {
class Animation;
}

// Plays a JSON (Lottie) animation from the assets in a loop, scaled to the view's size.
class LottieView : public QWidget {
  Q_OBJECT

 public:
  explicit LottieView(const QString& assetKey, QWidget* parent = nullptr);
  ~LottieView() override;
  bool isLoaded() const { return animation_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<rlottie::Animation> animation_;
  QTimer timer_;
  size_t frame_ = 0;
  QImage image_;
};
