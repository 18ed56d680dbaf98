#pragma once

// A vertical scroll area that shows the page's background through it: no frame, no fill, no
// horizontal scrolling.

#include <QString>

class QScrollArea;
class QWidget;

QScrollArea* transparentScroll(QWidget* content, const QString& objectName);
