#pragma once

// The contact card of the contact page: a white card with two tiles, the support telephone and
// the contact e-mail, each opening its link when clicked.

#include "contact_icons.h"
#include "pressable.h"

#include <QString>

#include <functional>

namespace contact {

// One way to reach the service: a teal circle with the icon, the label over the value, and an
// open-in-new sign at the end. A click anywhere on it runs its action.
class InfoTile : public Pressable {
  Q_OBJECT

 public:
  InfoTile(ContactIcon icon, QString label, QString value, std::function<void()> action,
           QWidget* parent = nullptr);

  QString label() const { return label_; }
  QString value() const { return value_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ContactIcon icon_;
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
