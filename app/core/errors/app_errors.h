#pragma once

#include <QString>

// Three keyed error texts, each looked up once at its first use and kept for the rest of the run.
class AppErrors {
 public:
  static const QString& connectionIssue();
  static const QString& checkNetwork();
  static const QString& somethingWrong();
};
