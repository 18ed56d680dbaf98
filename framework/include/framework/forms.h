#pragma once

// Forms: a FormHandle held by a controller identifies the form on screen; validating it validates
// every field inside the Form widget it is attached to.

#include <QPointer>
#include <QWidget>

namespace framework {

// A field that can validate itself and show its error.
class FormField : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // Shows the field's error (or clears it); true when the field is valid.
  virtual bool validate() = 0;
};

class Form;

class FormHandle : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Validates every field of the form; false when one is invalid or no form is on screen.
  bool validate();
  Form* form() const { return form_; }

 private:
  friend class Form;
  QPointer<Form> form_;
};

// Holds the fields of one form; the key points at the form that was built last.
class Form : public QWidget {
  Q_OBJECT

 public:
  Form(FormHandle* key, QWidget* content, QWidget* parent = nullptr);
  bool validate();
};

}  // namespace framework
