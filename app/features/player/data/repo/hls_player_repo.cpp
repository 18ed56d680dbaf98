#include "hls_player_repo.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "core/utils/json_cast.h"
#include "core/utils/shown_text.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

constexpr qsizetype kPreviewLength = 500;

// The body could not be read as text in its charset.
class PlaylistFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The playlist could not be written to its file.
class PlaylistFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Addresses in a playlist may be signed (a token in the query or the user info): the log keeps
// their scheme, host and path only.
QString withoutSecrets(QString text) {
  static const QRegularExpression address(
      QStringLiteral("(https?://)(?:[^\\s/@\"]*@)?([^\\s?#\"]*)(?:\\?[^\\s#\"]*)?"));
  return text.replace(address, QStringLiteral("\\1\\2"));
}

// The answer's headers as one line, "{name: value, ...}"; cookies are left out.
QString headersText(const ApiResponse& response) {
  QStringList pairs;
  for (const auto& [name, value] : response.headers) {
    const QByteArray lower = name.toLower();
    const bool secret = lower == "set-cookie" || lower == "set-cookie2";
    pairs << QString::fromLatin1(name) + QStringLiteral(": ") +
                 (secret ? QStringLiteral("<hidden>") : QString::fromLatin1(value));
  }
  return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
}

void logAnswer(const ApiAnswer& answer, const QString& body) {
  qCDebug(lcPlayer).noquote() << QStringLiteral("📡 Response Status: ") + QString::number(answer.statusCode());
  qCDebug(lcPlayer).noquote() << QStringLiteral("📦 Response Headers: ") + headersText(answer.response());
  qCDebug(lcPlayer).noquote() << QStringLiteral("📄 Response Body Length: ") + QString::number(body.size());
  if (body.isEmpty()) return;
  const QString preview =
      body.size() > kPreviewLength ? body.left(kPreviewLength) + QStringLiteral("...") : body;
  qCDebug(lcPlayer).noquote() << QStringLiteral("📄 Response Preview: ") + withoutSecrets(preview);
}

void writePlaylist(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) throw PlaylistFileError("the playlist folder cannot be made");
  // Written beside the file and renamed over it: a reader sees the old playlist or the new one.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw PlaylistFileError("the playlist file cannot be written: " +
                            file.errorString().toStdString());
  }
}

// The text for a load that failed without a judged answer.
QString failureText(const std::exception& error) {
  QString kind;
  if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
    kind = appError->cause() == AppError::Cause::NoConnection
               ? QStringLiteral("فشل الاتصال بالإنترنت. تحقق من اتصالك وحاول مرة أخرى.")
               : QStringLiteral("خطأ في الاتصال بالسيرفر. حاول مرة أخرى.");
  } else if (dynamic_cast<const PlaylistFormatError*>(&error)) {
    kind = QStringLiteral("خطأ في تنسيق البيانات المستلمة.");
  } else {
    kind = QStringLiteral("حدث خطأ أثناء تحميل الفيديو");
  }
  return kind + QStringLiteral("\n\nتفاصيل: ") + errorText(error);
}

// What the student reads for an answer outside 200 to 299; the server's part is cut as shown
// text.
QString failedStatusText(const ApiAnswer& answer, const QString& body) {
  const int statusCode = answer.statusCode();
  switch (statusCode) {
    case 500: {
      QString detail = QStringLiteral("خطأ في السيرفر (500)");
      if (const std::optional<QJsonObject> object = answer.lenientObject()) {
        if (const std::optional<QString> message =
                json::textOf(object->value(QStringLiteral("message"))))
          detail += QStringLiteral(": ") + shownText(*message);
      } else {
        detail += QStringLiteral(": ") + shownText(body);
      }
      qCDebug(lcPlayer).noquote() << QStringLiteral("❌ ") + detail;
      return QStringLiteral("تعذّر تحميل الفيديو.\n") + detail +
             QStringLiteral("\n\nالرجاء التواصل مع الدعم الفني.");
    }
    case 404:
      qCDebug(lcPlayer).noquote() << QStringLiteral("❌ الفيديو غير موجود (404)");
      return QStringLiteral("الفيديو غير موجود أو تم حذفه.");
    case 403:
      qCDebug(lcPlayer).noquote() << QStringLiteral("❌ غير مصرح بالوصول (403)");
      return QStringLiteral("ليس لديك صلاحية لمشاهدة هذا الفيديو.");
    default:
      qCDebug(lcPlayer).noquote() << QStringLiteral("❌ خطأ غير متوقع: ") + QString::number(statusCode);
      return QStringLiteral("تعذّر تحميل الفيديو (code: ") + QString::number(statusCode) +
             QStringLiteral(").\nالرجاء المحاولة مرة أخرى.");
  }
}

}  // namespace

QCoro::Task<ApiAnswer> HlsPlayerRepo::getVideo(QString videoId) {
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("GetVideo"));
  operation.headers({{QStringLiteral("videoId"), videoId}});
  const ApiAnswer answer = co_await StudentApi::send(operation);
  co_return answer;
}

QString HlsPlayerRepo::playlistPath() {
  static std::unique_ptr<QTemporaryDir> folder;
  // Made again when it went (a cleaner of the temporary folder may take it).
  if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir()) {
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tamrel-player-XXXXXX"));
  }
  return folder->isValid() ? folder->filePath(QStringLiteral("playlist.m3u8")) : QString();
}

QCoro::Task<PlaylistLoad> HlsPlayerRepo::loadPlaylist(QString videoId) {
  PlaylistLoad load;
  try {
    const ApiAnswer answer = co_await getVideo(videoId);
    QString body;
    try {
      body = answer.text();
    } catch (const AppError& error) {
      throw PlaylistFormatError(error.message().toStdString());
    }
    logAnswer(answer, body);
    if (!answer.isSuccess()) {
      load.errorText = failedStatusText(answer, body);
    } else if (!body.contains(QStringLiteral("#EXTM3U"))) {
      qCDebug(lcPlayer).noquote() << QStringLiteral("⚠️ الـ response لا يحتوي على playlist m3u8 صالح");
      load.errorText = QStringLiteral("الفيديو غير متوفر أو تالف. يرجى المحاولة لاحقاً.");
    } else {
      const QString path = playlistPath();
      writePlaylist(path, answer.bytes());
      qCDebug(lcPlayer).noquote() << QStringLiteral("✅ تم حفظ الملف في: ") + path;
      qCDebug(lcPlayer).noquote() << QStringLiteral("📁 حجم الملف: ") +
                                QString::number(QFileInfo(path).size()) + QStringLiteral(" bytes");
      load.file = path;
    }
  } catch (const std::exception& error) {
    // C++ keeps no stack trace: the error's own text says where it came from.
    qCDebug(lcPlayer).noquote() << QStringLiteral("💥 getVideo error: ") + errorText(error);
    load.errorText = failureText(error);
  }
  co_return load;
}
