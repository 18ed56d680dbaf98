#pragma once

// Named routes with bindings. The router keeps a stack of pages; opening a route runs its binding
// (registrations then belong to the new page), builds its screen once and shows it on top. A page
// lives as long as its route: resizes, theme and language changes reach it through its bindings,
// never by building it again. Removing a page closes the registrations its binding and screen
// made (and with them their dialogs and sheets), closes its overlays and deletes it.

#include <framework/observable.h>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QStackedWidget;
class QWidget;

namespace framework {

struct Route {
  QString name;
  std::function<QWidget*()> page;
  std::function<void()> binding;  // may be empty
};

// The short form of a route table row: the name, the screen class (built with no arguments) and
// the binding class, whose static dependencies() registers the screen's controllers:
//   framework::route<SignInScreen, SignInBinding>(Routes::signInScreen)
template <class Screen, class Binding = void>
Route route(const QString& name) {
  Route row{name, [] { return static_cast<QWidget*>(new Screen); }, {}};
  if constexpr (!std::is_void_v<Binding>) row.binding = &Binding::dependencies;
  return row;
}

class Router : public QObject {
  Q_OBJECT

 public:
  static Router& instance();

  void setPages(std::vector<Route> pages);
  const std::vector<Route>& pages() const { return pages_; }
  // The widget that shows the page on top.
  void attach(QStackedWidget* host);

  // Opens a route on top. The name may carry query parameters ("/x?id=3"). An unknown name is
  // logged and ignored, and so is a second push of a route that is still opening (a double click).
  bool open(const QString& name, const QVariantMap& arguments = {});
  // Replaces the page on top.
  bool replace(const QString& name, const QVariantMap& arguments = {});
  // Removes every page, then opens the route.
  bool clearAndOpen(const QString& name, const QVariantMap& arguments = {});
  // Pushes a page that has no route name.
  void push(std::function<QWidget*()> page, const QString& name = {});
  // Removes the page on top (the first page stays).
  void back();

  QString currentRoute() const;
  QVariantMap arguments() const;
  QString parameter(const QString& key) const;
  QMap<QString, QString> parameters() const;
  int depth() const { return static_cast<int>(stack_.size()); }
  QStringList routeNames() const;
  // The id of the page on top (0 with no page); overlays opened now belong to it.
  int currentPageId() const;
  // Whether a push of the route is still opening (until its first frame is out).
  bool isOpening(const QString& name) const { return opening_.contains(name); }
  QWidget* currentPage() const;

  // Removes every page without opening another one (end of the run, tests).
  void reset();

 signals:
  void routeChanged(const QString& route);
  // A page and what it owned are gone.
  void pageRemoved(int pageId);

 private:
  struct Entry {
    int id = 0;
    QString route;
    QVariantMap arguments;
    QMap<QString, QString> parameters;
    std::function<QWidget*()> factory;
    QPointer<QWidget> widget;
  };

  const Route* findPage(const QString& path) const;
  bool openRoute(const QString& name, const QVariantMap& arguments, int removeCount);
  void pushEntry(std::unique_ptr<Entry> entry, const std::function<void()>& binding);
  void removeTop();
  void showTop();

  std::vector<Route> pages_;
  std::vector<std::unique_ptr<Entry>> stack_;
  QPointer<QStackedWidget> host_;
  QStringList opening_;
  int nextId_ = 1;
};

}  // namespace framework
