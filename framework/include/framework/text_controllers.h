#pragma once

// Controller-owned editing state. A text field keeps its text and cursor in a
// TextFieldModel and a scroll area its offset in a ScrollController, so a view that is
// rebuilt shows exactly what the student typed and where the student scrolled.

#include <QObject>
#include <QString>

class QLineEdit;
class QTextEdit;
class QAbstractScrollArea;

namespace framework {

class TextFieldModel : public QObject {
  Q_OBJECT

 public:
  explicit TextFieldModel(QObject* parent = nullptr, QString text = {});

  QString text() const { return text_; }
  void setText(const QString& text);
  void clear() { setText(QString()); }
  int cursorPosition() const { return cursor_; }
  void setCursorPosition(int position) { cursor_ = position; }

  // Shows the controller's text in the field and keeps both in step while the field lives.
  void attach(QLineEdit* field);
  void attach(QTextEdit* field);

 signals:
  void textChanged(const QString& text);

 private:
  QString text_;
  int cursor_ = 0;
};

class ScrollController : public QObject {
  Q_OBJECT

 public:
  explicit ScrollController(QObject* parent = nullptr) : QObject(parent) {}

  int offset() const { return offset_; }
  // Scrolls every attached area to the offset (as far as its range allows).
  void jumpTo(int offset);

  // Restores the offset in the area (once its range allows it) and follows the area's scrolling.
  void attach(QAbstractScrollArea* area);

 signals:
  void offsetChanged(int offset);

 private:
  int offset_ = 0;
};

}  // namespace framework
