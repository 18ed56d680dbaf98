#pragma once

// How to reach the service: the values the contact page shows and the links it opens. They are
// settings supplied with the build, taken as they stand.

#include <QString>
#include <QUrl>

struct ContactDetails {
  QString phone;      // the support number as shown
  QUrl phoneLink;     // its "tel:" address
  QString email;      // the contact address as shown
  QUrl emailLink;     // its "mailto:" address
  QString latitude;   // the office's position, in decimal degrees
  QString longitude;
  QString address;    // the street address, in Arabic
  QString hours;      // the working hours, in Arabic

  // The values of this build (each overridable by its environment variable).
  static ContactDetails fromBuildSettings();

  // The office on Google Maps: a search for "latitude,longitude", the query values encoded.
  static QUrl mapLinkFor(const QString& latitude, const QString& longitude);
  QUrl mapLink() const { return mapLinkFor(latitude, longitude); }
};
