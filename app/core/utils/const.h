#pragma once

// The session globals: the current token (read only by ApiService for the bearer header), the
// signed-in student's id and display name. They live for the process; start-up and sign-in set
// them, sign-out clears only the token.

#include <QString>

#include <optional>

extern QString currentToken;
extern std::optional<qint64> currentStudentId;
extern std::optional<QString> currentStudentName;
