#pragma once

#include "../utils/appstyles.h"

#include <QLabel>
#include <QMargins>

// A text in a style, at most `maxLines` lines, cut with an ellipsis when it does not fit.
class TextWidget : public QLabel {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    framework::LabelStyle style;
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    int maxLines = 1;
    QMargins padding;
  };
  explicit TextWidget(Options options, QWidget* parent = nullptr);
  // The whole text (what is painted may be cut short); QLabel::setText changes it.
  QString fullText() const { return text(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Options options_;
};

// A one-line heading in AppTextTheme::headline3, weight 700, black, size 24.
class Headline3 : public TextWidget {
  Q_OBJECT

 public:
  explicit Headline3(const QString& text, QWidget* parent = nullptr);
};

// A heading in AppTextTheme::headline5 (black, size 16), one line unless told otherwise.
class Headline5 : public TextWidget {
  Q_OBJECT

 public:
  explicit Headline5(const QString& text, int maxLines = 1, QWidget* parent = nullptr);
};
