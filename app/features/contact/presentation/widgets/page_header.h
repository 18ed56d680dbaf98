#pragma once

// The contact page's introduction: the service's one-line pitch over an invitation to write.

#include <QWidget>

class PageHeader : public QWidget {
  Q_OBJECT

 public:
  explicit PageHeader(QWidget* parent = nullptr);
};
