#include "message_list.h"

#include "message_bubble.h"

#include <QEvent>
#include <QPainter>

using framework::RowChange;
using framework::RowPhase;

ChatMessagesModel::ChatMessagesModel(const framework::ObservableList<ChatMessage>& messages,
                                     QObject* parent)
    : QAbstractListModel(parent), messages_(&messages) {
  subscription_ = messages.listenRows(
      [this](const RowChange& change, RowPhase phase) { follow(change, phase); });
}

int ChatMessagesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !messages_ ? 0 : static_cast<int>(messages_->peek().size());
}

QVariant ChatMessagesModel::data(const QModelIndex& index, int role) const {
  if (!messages_ || !index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
  return messageAt(index.row()).message;
}

const ChatMessage& ChatMessagesModel::messageAt(int row) const {
  const auto& rows = messages_->peek();
  return rows[rows.size() - 1 - static_cast<std::size_t>(row)];
}

void ChatMessagesModel::follow(const RowChange& change, RowPhase phase) {
  using Kind = RowChange::Kind;
  const bool before = phase == RowPhase::Before;
  // Before a change the list still has its old size; after it, its new one.
  const int size = messages_ ? static_cast<int>(messages_->peek().size()) : 0;
  switch (change.kind) {
    case Kind::Insert:
      // List rows [first, first + count) land at shown rows [size - first, size - first + count).
      if (before)
        beginInsertRows({}, size - change.first, size - change.first + change.count - 1);
      else
        endInsertRows();
      break;
    case Kind::Remove:
      if (before)
        beginRemoveRows({}, size - change.first - change.count, size - 1 - change.first);
      else
        endRemoveRows();
      break;
    case Kind::Update:
      if (!before)
        emit dataChanged(index(size - change.first - change.count), index(size - 1 - change.first));
      break;
    case Kind::Move: {
      if (!before) {
        endMoveRows();
        break;
      }
      const int from = size - 1 - change.first;
      const int to = size - 1 - change.destination;
      // Qt counts the destination before the move: the row goes before that row.
      beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
      break;
    }
    case Kind::Reset:
      if (before)
        beginResetModel();
      else
        endResetModel();
      break;
    case Kind::Gone:
      if (before) {
        beginResetModel();
        messages_ = nullptr;
      } else {
        endResetModel();
      }
      break;
  }
}

MessageBubbleDelegate::MessageBubbleDelegate(SenderOf senderOf, QObject* parent)
    : QAbstractItemDelegate(parent), senderOf_(std::move(senderOf)) {}

namespace {

const ChatMessage& messageOf(const QModelIndex& index) {
  return static_cast<const ChatMessagesModel*>(index.model())->messageAt(index.row());
}

}  // namespace

QSize MessageBubbleDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const ChatMessage& message = messageOf(index);
  const MessageBubble bubble(message, senderOf_(message), option.direction);
  return {option.rect.width(), bubble.rowHeight(option.rect.width())};
}

void MessageBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const ChatMessage& message = messageOf(index);
  painter->save();
  MessageBubble(message, senderOf_(message), option.direction).paint(*painter, option.rect);
  painter->restore();
}

ChatListView::ChatListView(const framework::ObservableList<ChatMessage>& messages,
                           MessageBubbleDelegate::SenderOf senderOf, QWidget* parent)
    : framework::ListView(parent), model_(new ChatMessagesModel(messages, this)) {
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
