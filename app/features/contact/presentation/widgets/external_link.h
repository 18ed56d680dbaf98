#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

// Hands a link to the application the system has for it (map service, telephone, mail program)
// when there is one; a link that nothing can open is dropped without a word.
QCoro::Task<> openExternalLink(QUrl link);
