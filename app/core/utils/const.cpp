/*
 * Defines the session globals, which start out empty until a session is set.
 */
#include "const.h"

QString currentToken;
std::optional<qint64> currentStudentId;
std::optional<QString> currentStudentName;
