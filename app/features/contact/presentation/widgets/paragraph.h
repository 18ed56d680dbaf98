#pragma once

// A wrapped plain text in a style, its line height a multiple of its font size, aligned to the start of the reading direction. Its height follows its width; the font
// and the shadow follow the view's size.

#include <framework/style.h>

#include <QWidget>

class Paragraph : public QWidget {
  Q_OBJECT

 public:
  Paragraph(QString text, framework::LabelStyle style, double lineHeight = 1.0,
            QWidget* parent = nullptr);

  QString text() const { return text_; }
  const framework::LabelStyle& style() const { return style_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double linePitch() const;

  QString text_;
  framework::LabelStyle style_;
  double lineHeight_;
};
