#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the application: a failure with the text to show the student (the
// server's message or a fixed fallback). Never carries a password or a token.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The text of any error that reached a controller: an AppError's message, else what() as text.
QString errorText(const std::exception& error);
