/*
 * Builds the whole dialog in its constructor: cardColumn gives the column, and the title, message
 * and button are added to it from top to bottom. It reports no result; the button calls
 * framework::closeDialog, after which a caller awaiting the dialog, such as
 * SignUpController::showInfo, goes on.
 */
#include "msg_dialog.h"

#include "../auth_style.h"

#include "core/utils/shown_text.h"
#include "core/widgets/dialog_card.h"

#include <framework/overlays.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MsgDialog::MsgDialog(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("msgDialog"));
  setLayoutDirection(Qt::RightToLeft);
  auto* column = cardColumn(this, auth_style::messageDialog, 360, QMargins(24, 20, 24, 16));
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("msgDialogTitle"));
  // QLabel's default format would render a text that looks like markup; plain text shows the tags
  // as characters.
  heading->setTextFormat(Qt::PlainText);
  QFont font = heading->font();
  font.setPixelSize(18);
  font.setBold(true);
  heading->setFont(font);
  column->addWidget(heading);
  // The message is the server's: plain text, and only as much as a dialog shows.
  auto* text = new QLabel(shownText(message));
  text->setObjectName(QStringLiteral("msgDialogMessage"));
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("حسناً"));
  ok->setObjectName(QStringLiteral("msgDialogOk"));
  connect(ok, &QPushButton::clicked, [] { framework::closeDialog(); });
  column->addWidget(ok);
}
