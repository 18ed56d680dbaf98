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
  // Why a request got no answer, for the screens that word the two cases differently.
  enum class Cause {
    Other,         // any other failure (a refused answer, a broken transfer, a time-out, ...)
    NoConnection,  // no connection to the server could be made (refused, no route, no name)
  };

  explicit AppError(const QString& message, std::optional<int> statusCode = std::nullopt,
                    Cause cause = Cause::Other);
  const QString& message() const { return message_; }
  // The HTTP status of the answer that failed; none when there was no answer.
  std::optional<int> statusCode() const { return statusCode_; }
  Cause cause() const { return cause_; }

 private:
  QString message_;
  std::optional<int> statusCode_;
  Cause cause_;
};

// The text of any error that reached a controller: an AppError's message, else what() as text,
// cut as shownText does.
QString errorText(const std::exception& error);
