#pragma once

// What a page's controller reads from its route: the arguments it was opened with, and the query
// parameters of its route name ("/ExamScreen?examId=7") as the fallback for each key.

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

class RouteArguments {
 public:
  RouteArguments() = default;
  RouteArguments(QVariantMap arguments, QMap<QString, QString> parameters)
      : arguments_(std::move(arguments)), parameters_(std::move(parameters)) {}
  // The arguments and parameters of the route on top.
  static RouteArguments ofCurrentRoute();

  // A positive integer: the argument's text form parsed as a decimal integer when it is greater
  // than 0, else the parameter's, else 0 (a value that does not parse counts as 0).
  qint64 positiveInt(const QString& key) const;
  // A text: the argument's text form without surrounding white space when it is not empty, else
  // the parameter's, else `fallback`.
  QString text(const QString& key, const QString& fallback = {}) const;
  // The argument's text form (a number written out), none when absent or null.
  std::optional<QString> argumentText(const QString& key) const;
  // The argument when it is a text (not a number), none otherwise.
  std::optional<QString> argumentString(const QString& key) const;

 private:
  QVariantMap arguments_;
  QMap<QString, QString> parameters_;
};
