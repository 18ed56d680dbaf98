/*
 * Cuts an error's text with shownText before what() and message() keep it, so errorText returns an
 * AppError's message without cutting it again.
 */
#include "app_error.h"

#include "core/utils/shown_text.h"

AppError::AppError(const QString& message, std::optional<int> statusCode, Cause cause)
    : std::runtime_error(shownText(message).toStdString()),
      message_(shownText(message)),
      statusCode_(statusCode),
      cause_(cause) {}

QString errorText(const std::exception& error) {
  if (const auto* appError = dynamic_cast<const AppError*>(&error)) return appError->message();
  return shownText(QString::fromUtf8(error.what()));
}
