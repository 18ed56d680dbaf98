/*
 * Judges the answer to a posting operation by its HTTP status and its envelope together, then
 * gives the server's message or throws. ApiAnswer::fail does not return, which is why no return
 * follows it.
 */
#include "posted_answers.h"

#include "core/services/remote/api_service.h"

namespace {

const QString kFailed = QStringLiteral("حدث خطأ");
const QString kConnectionFailed = QStringLiteral("حدث خطأ أثناء الاتصال (");

QString shownOr(const std::optional<QString>& message, const QString& fallback) {
  return message && !message->trimmed().isEmpty() ? *message : fallback;
}

}  // namespace

std::optional<QString> postedMessage(const ApiAnswer& answer, const QString& failed) {
  const Envelope envelope = answer.envelope();
  if (!answer.isSuccess()) {
    const QString message = shownOr(envelope.message, failed);
    checkStatus(message, answer.statusCode());
    answer.fail(message);
  }
  // An absent status does not equal false, so only an explicit false is refused here.
  if (envelope.status == false) answer.fail(shownOr(envelope.message, failed));
  return envelope.message;
}

QString confirmedMessage(const ApiAnswer& answer) {
  const Envelope envelope = answer.envelope(EnvelopeKeys::CamelFirst);
  const QString message = envelope.message.value_or(QString());
  if (answer.isSuccess()) {
    if (envelope.ok()) return message;
    answer.fail(message.isEmpty() ? kFailed : message);
  }
  // Without a message, status 503 gives "حدث خطأ أثناء الاتصال (503)": the bracket added here
  // closes the one that kConnectionFailed opens.
  answer.fail(message.isEmpty() ? kConnectionFailed + QString::number(answer.statusCode()) + u')'
                                : message);
}
