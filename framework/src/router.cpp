/*
 * Keeps a stack of pages and shows its top one in a QStackedWidget. open, replace and clearAndOpen
 * go through openRoute, which finds the path in the page table, removes the pages being replaced
 * and passes a new entry to pushEntry; push takes a widget factory and skips the table. Each
 * entry's id ties registrations and overlays to its page, and removeTop disposes them by that id.
 * The host is attached before the first push, because attach adds no widgets for entries already
 * stacked.
 */
#include <framework/frames.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>

#include <QDebug>
#include <QStackedWidget>
#include <QUrlQuery>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcRouter, "tamrel.framework.router")

namespace framework {
namespace {

QString pathOf(const QString& name) { return name.section('?', 0, 0); }

// Splits at the first '?': "list?id=7&tab=a" gives id=7 and tab=a, percent-decoded. When a key is
// repeated, its last value stays.
QMap<QString, QString> queryOf(const QString& name) {
  QMap<QString, QString> parameters;
  if (!name.contains('?')) return parameters;
  const QUrlQuery query(name.section('?', 1));
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) parameters[key] = value;
  return parameters;
}

}  // namespace

Router& Router::instance() {
  static Router* router = new Router;  // lives for the process; pages are removed by reset()
  return *router;
}

void Router::setPages(std::vector<Route> pages) { pages_ = std::move(pages); }

void Router::attach(QStackedWidget* host) { host_ = host; }

// The first entry wins if a name occurs twice. The pointer goes into pages_, so it lasts only
// until the table is replaced.
const Route* Router::findPage(const QString& path) const {
  for (const auto& page : pages_)
    if (page.name == path) return &page;
  return nullptr;
}

bool Router::open(const QString& name, const QVariantMap& arguments) {
  return openRoute(name, arguments, 0);
}

bool Router::replace(const QString& name, const QVariantMap& arguments) {
  return openRoute(name, arguments, 1);
}

bool Router::clearAndOpen(const QString& name, const QVariantMap& arguments) {
  return openRoute(name, arguments, -1);
}

// removeCount 0 keeps the stack, a negative value empties it, and a positive one is capped at
// depth(): replacing on an empty stack removes nothing. An unknown path returns before a page is
// removed.
bool Router::openRoute(const QString& name, const QVariantMap& arguments, int removeCount) {
  const Route* page = findPage(pathOf(name));
  if (!page) {
    qCWarning(lcRouter).noquote() << "route not found:" << name;
    return false;
  }
  // Compares the full name, so "item?id=1" and "item?id=2" may open in the same frame. Replacing
  // or clearing skips this check.
  if (removeCount == 0 && opening_.contains(name)) {
    qCDebug(lcRouter).noquote() << "route already opening, second push ignored:" << name;
    return false;
  }
  // The removed pages are disposed before the new binding runs, so a route that registers the
  // same types again keeps the controllers it registers now.
  const int count = removeCount < 0 ? depth() : std::min(removeCount, depth());
  for (int i = 0; i < count; ++i) removeTop();

  auto entry = std::make_unique<Entry>();
  entry->route = name;
  entry->arguments = arguments;
  entry->parameters = queryOf(name);
  entry->factory = page->page;
  const auto binding = page->binding;  // copy: a binding may change the table
  pushEntry(std::move(entry), binding);

  opening_.append(name);
  Frames::onNextFrame([this, name] { opening_.removeOne(name); });
  return true;
}

void Router::push(std::function<QWidget*()> page, const QString& name) {
  auto entry = std::make_unique<Entry>();
  entry->route = name;
  entry->factory = std::move(page);
  pushEntry(std::move(entry), {});
}

// The entry is on the stack before the binding and the factory run, so both can already read the
// new page's arguments, parameters and id.
void Router::pushEntry(std::unique_ptr<Entry> entry, const std::function<void()>& binding) {
  entry->id = nextId_++;
  const int id = entry->id;
  Entry* raw = entry.get();
  stack_.push_back(std::move(entry));
  if (binding) {
    Registry::OwnerScope scope(id);
    binding();
  }
  // The screen is built once; what it registers while it is built belongs to the page.
  QWidget* view = nullptr;
  {
    Registry::OwnerScope scope(id);
    view = raw->factory ? raw->factory() : nullptr;
  }
  // A missing factory or a null result still gets an empty widget, so the entry has something to
  // show.
  if (!view) view = new QWidget;
  view->setProperty("route", raw->route);
  raw->widget = view;
  if (host_) host_->addWidget(view);
  showTop();
  emit routeChanged(raw->route);
}

// Leaves showing and announcing the new top to the caller. The entry is off the stack before
// disposal starts, so code run by it sees the page below as current.
void Router::removeTop() {
  if (stack_.empty()) return;
  std::unique_ptr<Entry> entry = std::move(stack_.back());
  stack_.pop_back();
  // Controllers close first, so work that resumes when an overlay of the page completes finds
  // them closed.
  Registry::disposeOwnedBy(entry->id);
  closeOverlaysOf(entry->id);
  if (QWidget* widget = entry->widget) {
    if (host_) host_->removeWidget(widget);
    widget->hide();
    // Deferred, so a handler inside the page that caused the removal can still return into a live
    // widget.
    widget->deleteLater();
  }
  emit pageRemoved(entry->id);
}

void Router::showTop() {
  if (stack_.empty() || !host_) return;
  if (QWidget* widget = stack_.back()->widget) host_->setCurrentWidget(widget);
}

// The bottom page stays: with one entry this does nothing.
void Router::back() {
  if (stack_.size() <= 1) return;
  removeTop();
  showTop();
  emit routeChanged(currentRoute());
}

QString Router::currentRoute() const { return stack_.empty() ? QString() : stack_.back()->route; }

QVariantMap Router::arguments() const {
  return stack_.empty() ? QVariantMap() : stack_.back()->arguments;
}

QString Router::parameter(const QString& key) const { return parameters().value(key); }

QMap<QString, QString> Router::parameters() const {
  return stack_.empty() ? QMap<QString, QString>() : stack_.back()->parameters;
}

QStringList Router::routeNames() const {
  QStringList names;
  for (const auto& entry : stack_) names.append(entry->route);
  return names;
}

int Router::currentPageId() const { return stack_.empty() ? 0 : stack_.back()->id; }

// Null on an empty stack.
QWidget* Router::currentPage() const {
  return stack_.empty() ? nullptr : stack_.back()->widget.data();
}

void Router::reset() {
  while (!stack_.empty()) removeTop();
  // Lets a route opened just before the reset be opened again at once.
  opening_.clear();
}

}  // namespace framework
