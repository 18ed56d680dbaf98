#pragma once

// Loading the media library (libmpv) and resolving every entry point the player calls, shared by
// the player layer and the start-up check that runs in a process of its own (media_check_main).

#include <media_libs/mpv_api.h>

#include <QLibrary>
#include <QString>

namespace media_libs {

// Loads `fileName` into `library` and fills `api`; the reason the library cannot be used (not
// found, an entry point missing, another major version of its client interface), or empty.
QString loadMpvLibrary(QLibrary& library, const QString& fileName, MpvApi& api);

}  // namespace media_libs
