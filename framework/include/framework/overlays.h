#pragma once

// What shows above the pages: notification bars (one at a time, in the order asked for), modal
// dialogs, bottom sheets and the date picker. Dialogs and sheets belong to the page that was on top
// when they opened, and to the active controller (Controller::active()) that asked for them; they
// close with either. Whatever a closed controller asks for is not shown; a notification bar that a
// controller asked for while it was open is shown in its turn. Their result is awaited as a task.

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <framework/observable.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace framework {

enum class BarPosition { Top, Bottom };

struct NotificationBarOptions {
  BarPosition position = BarPosition::Top;
  int durationMs = 3000;
  QColor background = QColor(0x30, 0x30, 0x30, 0xE6);
  QColor textColor = Qt::white;
};

// Queues a notification bar with a title and a message. A bar asked for by a controller that has
// closed is not queued; a queued bar is shown in its turn even when its controller closes while it
// waits; a bar on screen stays for its duration. Nothing of a bar is kept once it has gone.
void showNotificationBar(const QString& title, const QString& message,
                         NotificationBarOptions options = {});

struct ShownNotificationBar {
  QString title;
  QString message;
  BarPosition position;
  int durationMs;
};

class NotificationBars {
 public:
  // The bar on screen now, if any.
  static std::optional<ShownNotificationBar> current();
  // How many bars wait for their turn.
  static int queued();
  // Tells `listener` of every bar as it is accepted into the queue (tests, logs).
  static Subscription listen(std::function<void(const ShownNotificationBar&)> listener);
  // Tells `listener` of every bar as it goes on screen.
  static Subscription listenShown(std::function<void(const ShownNotificationBar&)> listener);
  // Removes the bar on screen and every queued one.
  static void clear();
};

struct DialogOptions {
  QColor barrier = QColor(0, 0, 0, 0x8A);
  bool dismissible = true;  // a click on the barrier closes the dialog
};

// Shows a modal dialog whose content `build` creates; completes with the value it was closed with
// (an invalid value when it was dismissed, its page or its controller went away, or it was not
// shown because its controller had closed).
QCoro::Task<QVariant> showDialog(std::function<QWidget*()> build, DialogOptions options = {});
bool isDialogOpen();
// Closes the dialog on top without touching the pages.
void closeDialog(const QVariant& result = {});

struct BottomSheetOptions {
  QColor barrier = QColor(0, 0, 0, 0x8A);
  QColor background = QColor(255, 255, 255, 77);
  bool dismissible = true;
};

QCoro::Task<QVariant> showBottomSheet(std::function<QWidget*()> build,
                                      BottomSheetOptions options = {});
bool isBottomSheetOpen();
void closeBottomSheet(const QVariant& result = {});

// A modal calendar; completes with the chosen date, or none when cancelled.
QCoro::Task<std::optional<QDate>> showDatePicker(QDate initial, QDate first, QDate last);

// The overlay layer of the application's root; set by AppRoot.
void setOverlayHost(QWidget* host);
QWidget* overlayHost();
// Closes every dialog and sheet of a page (called when the page is removed).
void closeOverlaysOf(int pageId);
// Closes everything, bars included (end of the run, tests).
void resetOverlays();

}  // namespace framework
