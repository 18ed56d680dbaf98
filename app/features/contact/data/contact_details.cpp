#include "contact_details.h"

#include <tamrel/build_settings.h>

#include <QUrlQuery>

ContactDetails ContactDetails::fromBuildSettings() {
  return {tamrel::contactPhone(),    QUrl(tamrel::contactPhoneLink()),
          tamrel::contactEmail(),    QUrl(tamrel::contactEmailLink()),
          tamrel::contactLatitude(), tamrel::contactLongitude(),
          tamrel::contactAddress(),  tamrel::contactHours()};
}

QUrl ContactDetails::mapLinkFor(const QString& latitude, const QString& longitude) {
  // Each value is percent-encoded on its own, so whatever a setting holds stays inside the
  // "query" value (the comma included) and cannot add keys or a fragment to the link.
  const auto encoded = [](const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
  };
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
  query.addQueryItem(QStringLiteral("query"), encoded(latitude + QLatin1Char(',') + longitude));
  QUrl link;
  link.setScheme(QStringLiteral("https"));
  link.setHost(QStringLiteral("www.google.com"));
  link.setPath(QStringLiteral("/maps/search/"));
  link.setQuery(query);
  return link;
}
