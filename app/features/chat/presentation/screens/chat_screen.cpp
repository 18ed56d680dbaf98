#include "chat_screen.h"

#include "../controllers/chat_controller.h"
#include "../widgets/chat_icons.h"
#include "../widgets/glass_circle_icon.h"
#include "../widgets/message_list.h"

#include "core/utils/appstyles.h"
#include "core/utils/is_arabic.h"

#include <framework/card.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using framework::bind;
using framework::ScreenScaler;

namespace {

const QColor kPageBackground = QColor::fromRgba(0xFFF2F7F8);
const QColor kGradientEnd = QColor::fromRgba(0xFF0A6B80);

QLinearGradient tealGradient(const QRectF& rect) {
  QLinearGradient gradient(rect.topLeft(), rect.topRight());
  gradient.setColorAt(0, AppColors::teal);
  gradient.setColorAt(1, kGradientEnd);
  return gradient;
}

void send(ChatController* c) { framework::spawn(c->sendMessage(), QStringLiteral("sending a message")); }

// The round send button: the teal gradient with a white send icon.
class SendButton : public QWidget {
 public:
  explicit SendButton(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("sendButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    bind(this, [this] {
      const int side = qRound(ScreenScaler::scaledRadius(48));
      setFixedSize(side, side);
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tealGradient(box));
    painter.drawEllipse(box);
    if (pressed_) {
      painter.setBrush(QColor(0, 0, 0, 40));
      painter.drawEllipse(box);
    }
    const double icon = box.width() * 0.46;
    // The plane points to where the line of text runs.
    const QRectF iconBox(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
    paintChatIcon(painter, ChatIcon::Send, iconBox, Qt::white, layoutDirection() == Qt::RightToLeft);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
  bool pressed_ = false;
};

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
  fullText_ = text;
  setToolTip(text);
  elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) elide();
}

void ElidedLabel::elide() {
  const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(0, width()));
  if (shown != text()) setText(shown);
}

ChatAppBar::ChatAppBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("chatAppBar"));
  auto* c = framework::Registry::find<ChatController>();
  auto* row = new QHBoxLayout(this);
  auto* back = new GlassCircleIcon(ChatIcon::BackArrow, [] { framework::Router::instance().back(); });
  back->setObjectName(QStringLiteral("backButton"));
  auto* title = new ElidedLabel;
  title->setObjectName(QStringLiteral("chatTitle"));
  framework::applyStyle(title, AppStyles::title(18).withWeight(QFont::Bold));
  row->addWidget(back);
  row->addWidget(title, 1);
  bind(this, [row] {
    const int x = qRound(ScreenScaler::scaledWidth(16));
    const int y = qRound(ScreenScaler::scaledHeight(12));
    row->setContentsMargins(x, y, x, y);
    row->setSpacing(qRound(ScreenScaler::scaledWidth(12)));
  });
  bind(title, [c, title] { title->setFullText(c->teacherName().value_or(QString())); });
}

void ChatAppBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), tealGradient(QRectF(rect())));
}

MessageField::MessageField(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("messageField"));
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  document()->setDocumentMargin(2);
  connect(document(), &QTextDocument::contentsChanged, this, [this] { fitLines(); });
  bind(this, [this] {
    QFont font(QStringLiteral("GE_SS_Two"));
    font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(15))));
    setFont(font);
    fitLines();
  });
  bind(this, [this] { setHint(framework::tr(QStringLiteral("chat.type_message"))); });
}

void MessageField::setHint(const QString& hint) {
  hint_ = hint;
  viewport()->update();
}

void MessageField::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  if (hint_.isEmpty() || !document()->isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().placeholderText().color());
  const int margin = qRound(document()->documentMargin());
  const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   static_cast<int>(Qt::AlignTop | Qt::AlignAbsolute | side), hint_);
}

void MessageField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit submitted();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void MessageField::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  fitLines();
}

// One line high when empty, growing with the text up to five lines; beyond that it scrolls.
void MessageField::fitLines() {
  const double line = QFontMetricsF(font()).lineSpacing();
  const double margins = 2 * document()->documentMargin();
  document()->setTextWidth(viewport()->width());
  const double content = document()->size().height();
  const int height = qRound(std::clamp(content, line + margins, 5 * line + margins));
  if (height != this->height()) setFixedHeight(height);
}

InputBar::InputBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("inputBar"));
  auto* c = framework::Registry::find<ChatController>();
  auto* row = new QHBoxLayout(this);

  auto* card = new framework::Card(AppStyles::whiteCard(24));
  card->setObjectName(QStringLiteral("messageCard"));
  auto* inside = new QVBoxLayout(card);
  auto* field = new MessageField;
  c->messageController->attach(field);
  inside->addWidget(field);
  connect(field, &MessageField::submitted, c, [c] { send(c); });

  auto* button = new SendButton([c] { send(c); });
  row->addWidget(card, 1);
  row->addWidget(button, 0, Qt::AlignBottom);
  bind(this, [row, inside] {
    const int x = qRound(ScreenScaler::scaledWidth(14));
    row->setContentsMargins(x, qRound(ScreenScaler::scaledHeight(8)), x,
                            qRound(ScreenScaler::scaledHeight(12)));
    row->setSpacing(qRound(ScreenScaler::scaledWidth(10)));
    inside->setContentsMargins(qRound(ScreenScaler::scaledWidth(16)), qRound(ScreenScaler::scaledHeight(8)),
                               qRound(ScreenScaler::scaledWidth(16)), qRound(ScreenScaler::scaledHeight(8)));
  });
}

ChatScreen::ChatScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("chatScreen"));
  auto* c = framework::Registry::find<ChatController>();

  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("messageArea"));
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  list_ = new ChatListView(c->messages, [c](const ChatMessage& message) { return c->senderOf(message); });
  auto* empty = new QLabel;
  empty->setObjectName(QStringLiteral("noMessages"));
  empty->setTextFormat(Qt::PlainText);
  empty->setAlignment(Qt::AlignCenter);
  empty->setAttribute(Qt::WA_TransparentForMouseEvents);
  framework::applyStyle(empty, framework::LabelStyle{15, QFont::DemiBold, QColor::fromRgba(0x9908353C)});
  stack->addWidget(list_, 0, 0);
  stack->addWidget(empty, 0, 0);
  bind(empty, [empty] { empty->setText(framework::tr(QStringLiteral("chat.no_messages"))); });
  // Follows the number of messages only: the rows themselves reach the list one change at a time.
  bind(empty, [c, empty] { empty->setVisible(c->messages.isEmpty()); }, "empty");

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new ChatAppBar);
  column->addWidget(area, 1);
  column->addWidget(new InputBar);

  bind(this, [this] { setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });
}

void ChatScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kPageBackground);
}
