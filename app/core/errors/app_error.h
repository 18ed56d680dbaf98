#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The one error type of the application: a failure with the text to show the student (the
// server's message or a fixed fallback) and, when the failure came with an answer, its HTTP
// status. Never carries a password or a token. The text is cut to what a notification or a dialog
// shows (shownText), so a huge server message can never reach a label.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& message, std::optional<int> statusCode = std::nullopt);
  const QString& message() const { return message_; }
  // The HTTP status of the answer that failed; none when there was no answer.
  std::optional<int> statusCode() const { return statusCode_; }

 private:
  QString message_;
  std::optional<int> statusCode_;
};

// The text of any error that reached a controller: an AppError's message, else what() as text,
// cut as shownText does.
QString errorText(const std::exception& error);
