/*
 * Shows dialogs, bottom sheets and notification bars over one host widget, with a date picker
 * built on the dialog. Opening a layer stores it with its page id and a completer in the shared
 * state and suspends the caller; a close call, a barrier click, the closing of the owning
 * controller or of the page takes it out and completes the awaited result. Bars wait in a queue
 * and take turns, each ended by one shared timer. The host has to be set first: without it layers
 * do not open and bars use up their time unseen.
 */
#include <framework/controller.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <map>
#include <vector>

namespace framework {
namespace {

enum class Kind { Dialog, Sheet };

// A modal layer over the whole root: a barrier and the content, centred (dialog) or at the bottom
// (sheet).
class ModalLayer : public QWidget {
 public:
  ModalLayer(QWidget* host, Kind kind, QColor barrier, bool dismissible,
             std::function<QWidget*()> build, QColor sheetBackground)
      : QWidget(host), kind_(kind), barrier_(barrier), dismissible_(dismissible) {
    setObjectName(kind == Kind::Dialog ? QStringLiteral("dialogLayer")
                                       : QStringLiteral("bottomSheetLayer"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content is built once and lives as long as the layer; what it shows follows the
    // observables it binds to.
    content_ = new QWidget;
    content_->setObjectName(kind == Kind::Dialog ? QStringLiteral("dialog")
                                                 : QStringLiteral("bottomSheet"));
    auto* inner = new QVBoxLayout(content_);
    inner->setContentsMargins(0, 0, 0, 0);
    // A missing builder, or one that returns null, leaves the content empty.
    if (QWidget* built = build ? build() : nullptr) inner->addWidget(built);
    if (kind == Kind::Dialog) {
      layout->addWidget(content_, 0, Qt::AlignCenter);
    } else {
      // The stretch takes the spare height and pushes the sheet to the bottom at full width,
      // whereas a dialog is centred at its own size.
      layout->addStretch(1);
      content_->setAutoFillBackground(true);
      QPalette palette = content_->palette();
      palette.setColor(QPalette::Window, sheetBackground);
      content_->setPalette(palette);
      layout->addWidget(content_);
    }
    // No layout of the host manages this layer, so it takes its size by hand here and from
    // ResizeWatcher later.
    setGeometry(host->rect());
    show();
    raise();
  }

  Kind kind() const { return kind_; }
  QWidget* content() const { return content_; }
  std::function<void()> onBarrierClick;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), barrier_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Both the content's geometry and the event position are in the layer's coordinates, so this
    // tells a press on the barrier from one on the content.
    if (dismissible_ && !content_->geometry().contains(event->position().toPoint()) &&
        onBarrierClick)
      onBarrierClick();
    // Accepted even when nothing closes, so that the press does not travel on to the host beneath.
    event->accept();
  }

 private:
  Kind kind_;
  QColor barrier_;
  bool dismissible_;
  QWidget* content_;
};

// The pointer turns null if the widget is deleted from elsewhere, for example together with its
// host. The record then stays in the list until it is closed, so its result can still be
// completed.
struct OpenLayer {
  QPointer<ModalLayer> layer;
  int pageId;
  Completer<QVariant> result;
  QMetaObject::Connection ownerClosed;
};

class NotificationBarView : public QWidget {
 public:
  NotificationBarView(QWidget* host, const ShownNotificationBar& bar, const NotificationBarOptions& options)
      : QWidget(host), position_(bar.position) {
    setObjectName(QStringLiteral("notificationBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    background_ = options.background;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    auto* title = new QLabel(bar.title);
    title->setObjectName(QStringLiteral("notificationBarTitle"));
    auto* message = new QLabel(bar.message);
    message->setObjectName(QStringLiteral("notificationBarMessage"));
    message->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    for (auto* label : {title, message}) {
      // Bars often carry a server's message: never read it as markup.
      label->setTextFormat(Qt::PlainText);
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, options.textColor);
      label->setPalette(palette);
      layout->addWidget(label);
    }
    place();
    show();
    raise();
  }

  // Spans the host's width less the margins. The height follows the wrapped message but is at
  // least the size hint, which also covers a heightForWidth of -1. In a host of 400 by 600, a bar
  // 60 high is 380 wide and sits at y = 10 on top or y = 530 at the bottom.
  void place() {
    QWidget* host = parentWidget();
    const int margin = 10;
    const int width = host->width() - 2 * margin;
    const int height = std::max(heightForWidth(width), sizeHint().height());
    const int y = position_ == BarPosition::Top ? margin : host->height() - height - margin;
    setGeometry(margin, y, width, height);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_);
    painter.drawRoundedRect(rect(), 12, 12);
  }

 private:
  BarPosition position_;
  QColor background_;
};

struct QueuedBar {
  ShownNotificationBar bar;
  NotificationBarOptions options;
};

// The field current marks that a bar has its turn, and bar is the widget for it. They are separate
// because a turn without a host has no widget, yet still holds back the queue.
struct State {
  QPointer<QWidget> host;
  std::vector<OpenLayer> layers;
  std::deque<QueuedBar> queue;
  QPointer<NotificationBarView> bar;
  std::optional<ShownNotificationBar> current;
  // The listeners of NotificationBars::listen and listenShown, told of each bar accepted into the
  // queue and of each bar as it goes on screen.
  Listeners<ShownNotificationBar> accepted;
  Listeners<ShownNotificationBar> shown;
  QTimer* timer = nullptr;
  QObject* resizeWatcher = nullptr;
};

State& state() {
  // Lives for the whole process: what it holds must not be torn down after the toolkit is gone.
  static State* instance = new State;
  return *instance;
}

void showNextBar();

// Ends the turn of the current bar when the timer fires. The order matters: current has to be
// empty before showNextBar, which returns at once while it is set.
void finishBar() {
  auto& s = state();
  if (s.bar) {
    s.bar->hide();
    s.bar->deleteLater();
  }
  s.bar = nullptr;
  s.current.reset();
  showNextBar();
}

void showNextBar() {
  auto& s = state();
  // A bar accepted into the queue is shown in its turn, also when the controller that asked for
  // it has closed since (a save that says "done" and then leaves its page).
  if (s.current || s.queue.empty()) return;
  QueuedBar next = std::move(s.queue.front());
  s.queue.pop_front();
  // Set before the listeners are told, so a listener that asks for another bar only adds it to the
  // queue.
  s.current = next.bar;
  if (s.host) s.bar = new NotificationBarView(s.host, next.bar, next.options);
  s.shown.tell(next.bar);
  // One timer, created with the first bar, serves all turns; start gives it the duration of the
  // bar now shown.
  if (!s.timer) {
    s.timer = new QTimer;
    s.timer->setSingleShot(true);
    QObject::connect(s.timer, &QTimer::timeout, [] { finishBar(); });
  }
  s.timer->start(next.bar.durationMs);
}

// Keeps the layers and the bar over the whole host when it is resized.
class ResizeWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The host already has its new size when the event arrives. Returning false lets the host
    // handle the event as well.
    if (event->type() == QEvent::Resize && watched == state().host) {
      for (auto& open : state().layers)
        if (open.layer) open.layer->setGeometry(state().host->rect());
      if (state().bar) state().bar->place();
    }
    return false;
  }
};

// The index must be valid. The record is copied and erased before its result is completed, so code
// that runs on completion finds this layer already gone and may open or close others.
void closeLayer(std::size_t index, const QVariant& result) {
  auto& layers = state().layers;
  OpenLayer open = layers[index];
  layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(index));
  QObject::disconnect(open.ownerClosed);
  if (open.layer) {
    open.layer->hide();
    // Deletion waits for the event loop because the call may come from a handler of the layer
    // itself or of a button inside it.
    open.layer->deleteLater();
  }
  open.result.complete(result);
}

// Layers are appended as they open, so the search runs from the back. Testing before decrementing
// keeps the unsigned index from wrapping: with two layers it visits 1, then 0. Records whose
// widget is gone are skipped.
std::optional<std::size_t> topmost(Kind kind) {
  auto& layers = state().layers;
  for (std::size_t i = layers.size(); i-- > 0;)
    if (layers[i].layer && layers[i].layer->kind() == kind) return i;
  return std::nullopt;
}

// Looks the layer up by identity because indexes shift when other layers close. It returns right
// after closing, since the list has changed by then.
void closeLayerOf(const QPointer<ModalLayer>& layer, const QVariant& result) {
  auto& layers = state().layers;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].layer == layer) return closeLayer(i, result);
}

QCoro::Task<QVariant> openLayer(Kind kind, std::function<QWidget*()> build, QColor barrier,
                                bool dismissible, QColor sheetBackground) {
  auto& s = state();
  Controller* owner = Controller::active();
  // Nothing opens for a controller that has closed, nor without a window to open in.
  if (!s.host || (owner && owner->isClosed())) co_return QVariant();
  // The builder runs inside this constructor, before the layer is in the list, so a closeDialog
  // call made while building cannot reach this layer.
  auto* layer = new ModalLayer(s.host, kind, barrier, dismissible, std::move(build),
                               sheetBackground);
  // The page id is the one current at opening; closeOverlaysOf matches against it later.
  OpenLayer open{layer, Router::instance().currentPageId(), {}, {}};
  QPointer<ModalLayer> guard(layer);
  layer->onBarrierClick = [guard] { closeLayerOf(guard, QVariant()); };
  if (owner) {
    // With the layer as context object, the connection also ends when the layer is deleted.
    open.ownerClosed = QObject::connect(owner, &Controller::closed, layer,
                                        [guard] { closeLayerOf(guard, QVariant()); });
  }
  // Copied before the record is moved into the list, so the coroutine has a completer of its own
  // to await.
  auto result = open.result;
  s.layers.push_back(std::move(open));
  // The new layer has just raised itself, so a visible bar is brought back above its barrier.
  if (s.bar) s.bar->raise();
  co_return co_await result;
}

}  // namespace

// Moves the resize filter from the old host to the new one. A null host is accepted and leaves
// nothing to watch.
void setOverlayHost(QWidget* host) {
  auto& s = state();
  if (s.host && s.resizeWatcher) s.host->removeEventFilter(s.resizeWatcher);
  s.host = host;
  if (!s.resizeWatcher) s.resizeWatcher = new ResizeWatcher;
  if (host) host->installEventFilter(s.resizeWatcher);
}

QWidget* overlayHost() { return state().host; }

void showNotificationBar(const QString& title, const QString& message,
                         NotificationBarOptions options) {
  // What a controller asks for after it has closed is not shown.
  if (Controller* owner = Controller::active(); owner && owner->isClosed()) return;
  auto& s = state();
  s.queue.push_back({ShownNotificationBar{title, message, options.position, options.durationMs},
                     options});
  // Told before showNextBar, so for a bar that goes on screen at once these listeners hear of it
  // ahead of those of listenShown.
  s.accepted.tell(s.queue.back().bar);
  showNextBar();
}

std::optional<ShownNotificationBar> NotificationBars::current() { return state().current; }

// Counts the waiting bars only, as the one on screen has already left the queue.
int NotificationBars::queued() { return static_cast<int>(state().queue.size()); }

Subscription NotificationBars::listen(std::function<void(const ShownNotificationBar&)> listener) {
  return state().accepted.add(std::move(listener));
}

Subscription NotificationBars::listenShown(
    std::function<void(const ShownNotificationBar&)> listener) {
  return state().shown.add(std::move(listener));
}

// Drops the waiting bars and the current one. Unlike finishBar, it does not move on to a next bar.
void NotificationBars::clear() {
  auto& s = state();
  s.queue.clear();
  if (s.timer) s.timer->stop();
  if (s.bar) {
    s.bar->hide();
    s.bar->deleteLater();
  }
  s.bar = nullptr;
  s.current.reset();
}

QCoro::Task<QVariant> showDialog(std::function<QWidget*()> build, DialogOptions options) {
  // The last argument is the sheet background, which a dialog does not use.
  return openLayer(Kind::Dialog, std::move(build), options.barrier, options.dismissible, {});
}

bool isDialogOpen() { return topmost(Kind::Dialog).has_value(); }

// Closes the topmost dialog only: with two open, the lower one stays. Does nothing when none is
// open.
void closeDialog(const QVariant& result) {
  if (auto index = topmost(Kind::Dialog)) closeLayer(*index, result);
}

QCoro::Task<QVariant> showBottomSheet(std::function<QWidget*()> build,
                                      BottomSheetOptions options) {
  return openLayer(Kind::Sheet, std::move(build), options.barrier, options.dismissible,
                   options.background);
}

bool isBottomSheetOpen() { return topmost(Kind::Sheet).has_value(); }

void closeBottomSheet(const QVariant& result) {
  if (auto index = topmost(Kind::Sheet)) closeLayer(*index, result);
}

void closeOverlaysOf(int pageId) {
  auto& layers = state().layers;
  // Going backwards keeps the indexes still to visit unaffected by the erase. The bound is tested
  // again because completing a result may lead to further layers being closed.
  for (std::size_t i = layers.size(); i-- > 0;)
    if (i < layers.size() && layers[i].pageId == pageId) closeLayer(i, QVariant());
}

// Closes the layers newest first, each with an empty result, so that no caller is left waiting,
// then drops the bars. The size is read anew in each round, as completions may change the list.
void resetOverlays() {
  auto& layers = state().layers;
  while (!layers.empty()) closeLayer(layers.size() - 1, QVariant());
  NotificationBars::clear();
}

QCoro::Task<std::optional<QDate>> showDatePicker(QDate initial, QDate first, QDate last) {
  const QVariant picked = co_await showDialog([initial, first, last]() -> QWidget* {
    // In the application's language (the default QLocale): names of months and days, digits, the
    // first day of the week, the reading direction, and the buttons in Qt's own words.
    const QLocale locale;
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("datePicker"));
    panel->setAutoFillBackground(true);
    panel->setLayoutDirection(locale.textDirection());
    auto* layout = new QVBoxLayout(panel);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setLocale(locale);
    calendar->setFirstDayOfWeek(locale.firstDayOfWeek());
    // The range comes before the selection, which has to lie within it.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    layout->addWidget(buttons);
    QObject::connect(cancel, &QPushButton::clicked, [] { closeDialog(); });
    QObject::connect(ok, &QPushButton::clicked,
                     [calendar] { closeDialog(calendar->selectedDate()); });
    return panel;
  });
  // An empty result, as from a barrier click, cannot be converted and gives nullopt. The validity
  // test is needed besides, since canConvert looks at the type and not at the value.
  if (picked.canConvert<QDate>() && picked.toDate().isValid()) co_return picked.toDate();
  co_return std::nullopt;
}

}  // namespace framework
