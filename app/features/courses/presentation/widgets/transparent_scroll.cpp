#include "transparent_scroll.h"

#include <framework/overlay_scroll_bar.h>

#include <QScrollArea>

QScrollArea* transparentScroll(QWidget* content, const QString& objectName) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(content);
  // setWidget turns the content's own fill on; the background must show through.
  content->setAutoFillBackground(false);
  content->setAttribute(Qt::WA_TranslucentBackground);
  // A thin bar over the content: a page that comes to scroll keeps its layout.
  framework::OverlayScrollBar::attach(scroll, QColor(255, 255, 255, 150));
  return scroll;
}
