#pragma once

// The contact card of the contact page: a white card with two tiles, the support telephone and
// the contact e-mail, each opening its link when clicked.

#include <framework/buttons.h>

#include <QString>

#include <functional>

namespace contact {

// One way to reach the service: a teal circle with the icon (an SVG line icon by name), the label
// over the value, and an open-in-new sign at the end. A click anywhere on it runs its action; a
// double click runs it once.
class InfoTile : public framework::AbstractButton {
  Q_OBJECT

 public:
  InfoTile(QString icon, QString label, QString value, std::function<void()> action,
           QWidget* parent = nullptr);

  QString label() const { return label_; }
  QString value() const { return value_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  QString label_;
  QString value_;
};

}  // namespace contact

class ContactInfoCard : public QWidget {
  Q_OBJECT

 public:
  ContactInfoCard(const QString& phone, std::function<void()> onPhoneTap, const QString& email,
                  std::function<void()> onEmailTap, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
