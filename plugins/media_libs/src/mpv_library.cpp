/*
 * Binds a library file to the table of function pointers in stages: load, resolve, compare
 * versions. The first stage that fails returns its reason, and `api` may then be partly filled.
 */
#include "mpv_library.h"

#include <QStringList>

namespace media_libs {

QString loadMpvLibrary(QLibrary& library, const QString& fileName, MpvApi& api) {
  library.setFileName(fileName);
  // Keeps the library mapped even after an unload, so the pointers in `api` stay valid.
  library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!library.load()) {
    return QString("a required media library is missing: %1 (%2)")
        .arg(fileName, library.errorString());
  }
  // Collects every absent symbol for one message, and returns before the version call could go
  // through a null pointer.
  QStringList missing;
#define TAMREL_MPV_RESOLVE(member, symbol)                                        \
  api.member = reinterpret_cast<decltype(api.member)>(library.resolve(#symbol));  \
  if (!api.member) missing.append(QStringLiteral(#symbol));
  TAMREL_MPV_FUNCTIONS(TAMREL_MPV_RESOLVE)
#undef TAMREL_MPV_RESOLVE
  if (!missing.isEmpty())
    return QString("the media library %1 lacks %2").arg(library.fileName(), missing.join(", "));
  // Within one major version the client interface only grows.
  const unsigned long version = api.clientApiVersion();
  // The upper 16 bits hold the major version: 0x20003 reads as 2.3.
  if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
    return QString("the media library %1 has client interface %2.%3, not %4.x")
        .arg(library.fileName())
        .arg(version >> 16)
        .arg(version & 0xffff)
        .arg(MPV_CLIENT_API_VERSION >> 16);
  }
  return QString();
}

}  // namespace media_libs
