#include <framework/text_controllers.h>

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

namespace framework {

TextFieldModel::TextFieldModel(QObject* parent, QString text)
    : QObject(parent), text_(std::move(text)), cursor_(static_cast<int>(text_.size())) {}

void TextFieldModel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  cursor_ = static_cast<int>(text.size());
  emit textChanged(text_);
}

void TextFieldModel::attach(QLineEdit* field) {
  const int cursor = cursor_;
  field->setText(text_);
  field->setCursorPosition(std::min(cursor, static_cast<int>(text_.size())));
  cursor_ = cursor;
  QPointer<QLineEdit> guard(field);
  connect(field, &QLineEdit::textChanged, this, [this, guard](const QString& text) {
    if (text == text_) return;
    text_ = text;
    if (guard) cursor_ = guard->cursorPosition();
    emit textChanged(text_);
  });
  connect(field, &QLineEdit::cursorPositionChanged, this,
          [this](int, int position) { cursor_ = position; });
  connect(this, &TextFieldModel::textChanged, field, [field](const QString& text) {
    if (field->text() != text) field->setText(text);
  });
}

void TextFieldModel::attach(QTextEdit* field) {
  field->setPlainText(text_);
  connect(field, &QTextEdit::textChanged, this, [this, field] {
    const QString text = field->toPlainText();
    if (text == text_) return;
    text_ = text;
    cursor_ = field->textCursor().position();
    emit textChanged(text_);
  });
  connect(this, &TextFieldModel::textChanged, field, [field](const QString& text) {
    if (field->toPlainText() != text) field->setPlainText(text);
  });
}

void ScrollController::jumpTo(int offset) {
  if (offset == offset_) return;
  offset_ = offset;
  emit offsetChanged(offset_);
}

void ScrollController::attach(QAbstractScrollArea* area) {
  QScrollBar* bar = area->verticalScrollBar();
  auto apply = [this, bar] {
    if (bar->value() != offset_) bar->setValue(std::min(offset_, bar->maximum()));
  };
  // Until the area is laid out its range is empty: apply the offset again as the range grows.
  connect(bar, &QScrollBar::rangeChanged, this, apply);
  connect(bar, &QScrollBar::valueChanged, this, [this, area](int value) {
    // A hidden area (the old content of a rebuilt view on its way out, or a new one not laid out
    // yet) is not scrolled by the student; its clamped values are not his offset.
    if (!area->isVisible() || value == offset_) return;
    offset_ = value;
    emit offsetChanged(offset_);
  });
  connect(this, &ScrollController::offsetChanged, bar, apply);
  apply();
}

}  // namespace framework
