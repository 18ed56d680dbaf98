#pragma once

// The dashboard's state: which of its four tabs is selected, and the handlers of the two list
// tabs, which load their list again before the tab is shown.

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>

#include <QSet>

class DashboardController : public framework::Controller {
  Q_OBJECT

 public:
  enum Tab { Home = 0, MyCourses = 1, Favourites = 2, Settings = 3 };

  // 0 home, 1 my courses, 2 favourites, 3 settings.
  framework::Observable<int> currentIndex{Home};
  // The list tabs whose handler is loading: their buttons show it, and a tap on such a button
  // does nothing until its load has ended.
  framework::Observable<QSet<int>> loadingTabs;

  void changeScreen(int index);
  // The "My courses" button: the course list's controller (created, and kept for the rest of
  // the run, when none is registered) loads the list, then the tab is selected.
  framework::ControllerTask<> openMyCourses();
  // The favourites button: the same with the favourites' controller.
  framework::ControllerTask<> openFavourites();

 private:
  // Runs a list tab's handler unless it runs already: `load` loads the list, then the tab is
  // selected.
  template <class Load>
  framework::ControllerTask<> openListTab(int tab, Load load);
  void setLoading(int tab, bool loading);
};
