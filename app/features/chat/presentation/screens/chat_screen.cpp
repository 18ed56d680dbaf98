/*
 * Builds the chat page: a teal bar with the teacher's name, the message list with a label over it
 * while it is empty, and the input bar. The widgets look up ChatController as they are built, so
 * it must be in the registry before the screen is constructed. Typed text goes from the field
 * through send to the controller, whose messageSent signal comes back to clear the field. Scaled
 * lengths, translated texts and the layout direction are set in bound functions, while the paint
 * handlers add the backgrounds, the gradient and the hint.
 */
#include "chat_screen.h"

#include "../chat_style.h"
#include "../controllers/chat_controller.h"
#include "../widgets/glass_circle_icon.h"
#include "../widgets/message_list.h"

#include "core/utils/assets.h"
#include "core/utils/is_arabic.h"

#include <framework/card.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/style.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using framework::bind;
using framework::ScreenScaler;

namespace {

// Both end points lie on the top edge, so the colour changes from left to right only. It does not
// turn round in a right-to-left layout.
QLinearGradient tealGradient(const QRectF& rect) {
  QLinearGradient gradient(rect.topLeft(), rect.topRight());
  gradient.setColorAt(0, chat_style::gradientStart);
  gradient.setColorAt(1, chat_style::gradientEnd);
  return gradient;
}

// Hands the field's text to the controller; the field is emptied when that text was sent.
void send(ChatController* c, MessageField* field) {
  // The text is handed over untrimmed and the field is left alone, so a failed send loses nothing.
  framework::spawn(c->sendMessage(field->toPlainText()), QStringLiteral("sending a message"));
}

// The round send button: the teal gradient under a white send icon that points where the line
// of text runs.
class SendButton : public framework::CircleButton {
 public:
  SendButton()
      : framework::CircleButton(assetIcon(QStringLiteral("send"), Qt::white, framework::IconDirection::Mirrored),
                                chat_style::sendButton) {
    setObjectName(QStringLiteral("sendButton"));
    bind(this, [this] { setAccessibleName(framework::tr(QStringLiteral("chat.send"))); });
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The braces end this painter before the base class paints, because Qt allows only one
      // active painter on a widget at a time.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tealGradient(QRectF(rect())));
      // Inset by one pixel so that the smoothed edge is not cut off at the border: a width of 48
      // draws a circle 46 across.
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The ink of a press, the focus ring and the icon.
    framework::CircleButton::paintEvent(event);
  }
};

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Keeps a name that contains markup from being rendered as rich text; it is shown as written.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Ignored takes the text's own width out of the layout, so a long name is shortened instead of
  // widening the page.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
  // The whole text is kept because text() may hold a shortened one; eliding from this lets the
  // name grow back when the label widens.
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
  // A new font changes the text's width without a resize, so the fit is worked out again.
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
  auto* back = new GlassCircleIcon(
      assetIcon(QStringLiteral("arrow_back"), Qt::white, framework::IconDirection::Mirrored), QString());
  back->setObjectName(QStringLiteral("backButton"));
  connect(back, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  bind(back, [back] { back->setAccessibleName(framework::tr(QStringLiteral("chat.back"))); });
  auto* title = new ElidedLabel;
  title->setObjectName(QStringLiteral("chatTitle"));
  framework::applyStyle(title, chat_style::title);
  row->addWidget(back);
  // The stretch gives the title all the width that the back button leaves, which is the space the
  // eliding works with.
  row->addWidget(title, 1);
  bind(this, [row] {
    const int x = qRound(ScreenScaler::scaledWidth(16));
    const int y = qRound(ScreenScaler::scaledHeight(12));
    row->setContentsMargins(x, y, x, y);
    row->setSpacing(qRound(ScreenScaler::scaledWidth(12)));
  });
  // The title is empty until setUp chooses a name, since teacherName starts without a value.
  bind(title, [c, title] { title->setFullText(c->teacherName().value_or(QString())); });
}

void ChatAppBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), tealGradient(QRectF(rect())));
}

MessageField::MessageField(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("messageField"));
  // Pasted text loses its formatting, in line with the plain text that is sent.
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  document()->setDocumentMargin(2);
  // Clearing the field after a send also comes through here and brings it back to one line.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { fitLines(); });
  bind(this, [this] {
    setFont(framework::scaledFont(chat_style::messageTextSize));
    fitLines();
  });
  bind(this, [this] { setHint(framework::tr(QStringLiteral("chat.type_message"))); });
}

void MessageField::setHint(const QString& hint) {
  hint_ = hint;
  // The hint is painted on the viewport, not on the field itself, so the viewport is what must be
  // repainted.
  viewport()->update();
}

void MessageField::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  // A single space already counts as content and hides the hint.
  if (hint_.isEmpty() || !document()->isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().placeholderText().color());
  const int margin = qRound(document()->documentMargin());
  // The side is already resolved from the layout direction, hence AlignAbsolute below: without it
  // Qt would swap left and right a second time in a right-to-left layout.
  const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   static_cast<int>(Qt::AlignTop | Qt::AlignAbsolute | side), hint_);
}

void MessageField::keyPressEvent(QKeyEvent* event) {
  // The main key and the keypad's both send, with or without Shift. The event is not passed on, so
  // neither key adds a line break.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit submitted();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void MessageField::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // The width decides where lines wrap, so a narrower field may need more height. Setting the
  // height in fitLines leads back here, and its comparison with the current height ends the loop.
  fitLines();
}

// One line high when empty, growing with the text up to five lines; beyond that it scrolls.
void MessageField::fitLines() {
  const double line = QFontMetricsF(font()).lineSpacing();
  const double margins = 2 * document()->documentMargin();
  // The wrap width must be set before the size is read, or the height would belong to the old
  // wrapping.
  document()->setTextWidth(viewport()->width());
  const double content = document()->size().height();
  // With a line spacing of 20 and a margin of 2 the bounds are 24 and 104: three lines give 64,
  // while eight lines need 164, stop at 104 and scroll.
  const int height = qRound(std::clamp(content, line + margins, 5 * line + margins));
  if (height != this->height()) setFixedHeight(height);
}

InputBar::InputBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("inputBar"));
  auto* c = framework::Registry::find<ChatController>();
  auto* row = new QHBoxLayout(this);

  auto* card = new framework::Card(chat_style::messageCard);
  card->setObjectName(QStringLiteral("messageCard"));
  auto* inside = new QVBoxLayout(card);
  auto* field = new MessageField;
  inside->addWidget(field);
  // The controller is the connection's context object, so Qt drops the slot when the controller is
  // destroyed and c is not used after that. The button's connection below does the same.
  connect(field, &MessageField::submitted, c, [c, field] { send(c, field); });
  // What the student typed after sending stays.
  connect(c, &ChatController::messageSent, field, [field](const QString& text) {
    if (field->toPlainText() == text) field->clear();
  });

  auto* button = new SendButton;
  connect(button, &QAbstractButton::clicked, c, [c, field] { send(c, field); });
  row->addWidget(card, 1);
  // Aligned to the bottom, so the button stays level with the last line as the field grows.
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
  framework::applyStyle(empty, chat_style::noMessages);
  stack->addWidget(list_, 0, 0);
  // Both widgets share one cell, and the label, added second, lies over the list. Its mouse
  // transparency lets clicks and scrolling through to the list.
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

  // Child widgets without a direction of their own inherit this one, so it also mirrors the rows
  // and picks the side of the field's hint.
  bind(this, [this] { setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight); });
}

void ChatScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), chat_style::pageBackground);
}
