#pragma once

// The FAQ page's state: three fixed questions with their answers, and which of them are open.

#include <framework/controller.h>
#include <framework/observable.h>

#include <QList>
#include <QSet>
#include <QString>

struct FaqItem {
  QString question;
  QString answer;
  bool operator==(const FaqItem&) const = default;
};

class FaqController : public framework::Controller {
  Q_OBJECT

 public:
  FaqController();

  framework::Observable<QSet<int>> expandedIndexes;
  framework::Observable<QList<FaqItem>> items;

  // Opens a closed item and closes an open one; any number may be open at once.
  void toggle(int index);
};
