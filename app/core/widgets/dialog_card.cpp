/*
 * Builds a panel by stretching a framework card over its owner and putting a second layout on the
 * card.
 */
#include "dialog_card.h"

#include <framework/card.h>

#include <QVBoxLayout>

QVBoxLayout* cardColumn(QWidget* owner, const framework::BoxStyle& style, int minimumWidth,
                        const QMargins& padding) {
  // The owner must not have a layout yet, since Qt refuses a second.
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new framework::Card(style);
  box->setMinimumWidth(minimumWidth);
  outer->addWidget(box);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(padding);
  column->setSpacing(12);
  return column;
}
