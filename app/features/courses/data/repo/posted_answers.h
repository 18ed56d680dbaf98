#pragma once

// The two ways the course repository's posting operations judge their answers, read leniently
// (a body that is not a JSON object carries no status and no message).

#include "core/services/remote/student_api.h"

#include <QString>

#include <optional>

// An answer that counts unless it says otherwise. Outside 2xx: the message (or `failed` when it
// is blank) is shown by checkStatus and the operation fails with it. A 2xx answer whose "status"
// is exactly false fails with its message (or `failed`); a missing "status" or an empty body is a
// success. Gives the message, none when the answer has none.
std::optional<QString> postedMessage(const ApiAnswer& answer, const QString& failed);

// An answer that must confirm: a 2xx answer counts only when its "status" is the JSON value true,
// and its message is "resultMessage", else "resultmessage". Gives that message ("" when none).
// A 2xx answer without that status fails with the message or "حدث خطأ"; any other status fails
// with the message or "حدث خطأ أثناء الاتصال (<status>)". Shows nothing.
QString confirmedMessage(const ApiAnswer& answer);
