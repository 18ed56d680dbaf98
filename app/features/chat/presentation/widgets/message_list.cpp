#include "message_list.h"

#include "message_bubble.h"

#include <QEvent>
#include <QPainter>

MessageBubbleDelegate::MessageBubbleDelegate(SenderOf senderOf, QObject* parent)
    : framework::ListDelegate<ChatMessage>(parent), senderOf_(std::move(senderOf)) {}

int MessageBubbleDelegate::rowHeight(const ChatMessage& message, int width,
                                     const QStyleOptionViewItem& option) const {
  return MessageBubble(message, senderOf_(message), option.direction).rowHeight(width);
}

void MessageBubbleDelegate::paintRow(QPainter& painter, const ChatMessage& message,
                                     const QStyleOptionViewItem& option) const {
  MessageBubble(message, senderOf_(message), option.direction).paint(painter, option.rect);
}

ChatListView::ChatListView(const framework::ObservableList<ChatMessage>& messages,
                           MessageBubbleDelegate::SenderOf senderOf, QWidget* parent)
    : framework::ListView(parent), model_(new ChatMessagesModel(
          messages, [](const ChatMessage& message) { return message.message; }, this,
          framework::RowOrder::Reversed)) {
  setObjectName(QStringLiteral("messageList"));
  setItemDelegate(new MessageBubbleDelegate(std::move(senderOf), this));
  setModel(model_);
  setFollowsEnd(true);
  setSelectionMode(NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setEstimatedRowHeight(64);
  // The page's background shows through.
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  // After the view has taken each change in (its own handlers are connected first).
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model_, signal, this, [this] { anchorToBottom(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { anchorToBottom(); });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { anchorToBottom(); });
  scrollToEnd();
}

bool ChatListView::event(QEvent* event) {
  const bool handled = framework::ListView::event(event);
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)
    anchorToBottom();
  return handled;
}

// Measures the rows from the newest up until they fill the view (a screenful at most, whatever
// the length of the conversation) and leaves the rest of the view empty above them.
void ChatListView::anchorToBottom() {
  const int area = height();
  const int rows = model_->rowCount();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = QRect(0, 0, viewport()->width(), 0);
  int total = 0;
  for (int row = rows - 1; row >= 0 && total < area; --row)
    total += itemDelegate()->sizeHint(option, model_->index(row)).height();
  const int free = std::max(0, area - total);
  if (free == viewportMargins().top()) return;
  setViewportMargins(0, free, 0, 0);
  if (free == 0) scrollToEnd();
}
