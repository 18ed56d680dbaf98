#pragma once

#include <QColor>
#include <QWidget>

// Small line icons drawn by the application itself (no icon font is shipped).
enum class IconKind { Key, EyeFilled, EyeOutlined };

class IconView : public QWidget {
  Q_OBJECT

 public:
  IconView(IconKind kind, int size, QColor color, QWidget* parent = nullptr);
  void setKind(IconKind kind);
  IconKind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconKind kind_;
  QColor color_;
};
