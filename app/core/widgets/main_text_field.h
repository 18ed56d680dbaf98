#pragma once

#include <framework/forms.h>
#include <framework/text_controllers.h>

#include <QLineEdit>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;

enum class AutovalidateMode { Disabled, OnUserInteraction };
enum class TextInputAction { Next, Done };

// What a field accepts as it is typed.
struct InputFormatter {
  bool digitsOnly = false;
  int maxLength = -1;
  static InputFormatter digits() { return {true, -1}; }
  static InputFormatter lengthLimit(int length) { return {false, length}; }
};

// A form text field with the application's borders and fill: one line of text at size 16, an
// optional prefix view and suffix button, its error (up to four lines) under it. Outline borders
// with corner radius 12: grey when enabled, white when focused, red with an error. Sizes follow the
// view's size; the field, its text and its error live as long as the page.
class MainTextField : public framework::FormField {
  Q_OBJECT

 public:
  using Validator = std::function<std::optional<QString>(const QString&)>;

  struct Options {
    framework::TextFieldModel* controller = nullptr;
    QString hintText;
    Validator validator;
    QList<InputFormatter> inputFormatters;
    std::function<void(const QString&)> onChanged;
    QWidget* prefix = nullptr;
    QWidget* suffixIcon = nullptr;
    bool obscureText = false;
    bool filled = true;
    QColor fillColor = Qt::white;
    QMargins contentPadding{12, 13, 12, 13};
    AutovalidateMode autovalidateMode = AutovalidateMode::Disabled;
    TextInputAction textInputAction = TextInputAction::Next;
  };

  explicit MainTextField(Options options, QWidget* parent = nullptr);

  bool validate() override;
  QLineEdit* lineEdit() const { return edit_; }
  QString errorText() const;
  void setHintText(const QString& hint);
  void setObscureText(bool obscure);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showError(const std::optional<QString>& error);

  Options options_;
  QLineEdit* edit_;
  QLabel* error_;
  QWidget* frame_;
  bool hasError_ = false;
};
