#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

class UpdateMyFileControllers;

// The profile update page (route "/UpdateMyFile"): the form over UpdateMyFileControllers, with
// its option sheets, the date picker and the birth-year list. In forced mode (the route's "force"
// is true) the page shows no back button and refuses the back action (Esc, Alt+Left, the Back key,
// the mouse's back button) until the profile is saved.
class UpatedMyFile : public QWidget {
  Q_OBJECT

 public:
  explicit UpatedMyFile(QWidget* parent = nullptr);

 private:
  void backRequested();
  UpdateMyFileControllers* c_;
};

// The date of birth as the form shows it: 07/03/2009.
QString formatDate(const QDate& date);

// What the date picker offers in a given year Y: from 1 January of Y − 40 to 31 December of
// Y − 5, opening on 1 January of Y − 16 when no date is chosen yet.
struct BirthDateRange {
  QDate first;
  QDate last;
  QDate initial;
};
BirthDateRange birthDateRange(int year);
// The birth years offered in a given year Y, newest first: Y − 5 down to Y − 44.
QStringList birthYearOptions(int year);
