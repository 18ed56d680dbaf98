/*
 * Lets the holder of a handle validate a visible form, which in turn asks the fields found at any
 * depth below it.
 */
#include <framework/forms.h>

#include <QVBoxLayout>

namespace framework {

bool FormHandle::validate() { return form_ && form_->isVisible() ? form_->validate() : false; }

Form::Form(FormHandle* key, QWidget* content, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("form"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  if (key) key->form_ = this;
}

bool Form::validate() {
  bool valid = true;
  // There is no early exit, so each field's validate() runs even after one has failed.
  for (FormField* field : findChildren<FormField*>())
    if (!field->validate()) valid = false;
  return valid;
}

}  // namespace framework
