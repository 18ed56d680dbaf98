#pragma once

#include <QString>
#include <QWidget>

// The profile page (route "/MyFile"): the student's name, telephone number and field of study as
// the service knows them, and a card of service tiles. Built once for its route over the
// registered MyFileController; it shows the loading, error or loaded state as the controller's
// state says.
class MyFile : public QWidget {
  Q_OBJECT

 public:
  explicit MyFile(QWidget* parent = nullptr);
};

// The image of a service tile for a service name: the first rule that the trimmed name matches
// (case-sensitive substrings): pdf, exams, classes, school or online, else courses.
QString resolveServiceIcon(const QString& name);
