/*
 * Builds the two dialog cards and returns them without showing them or giving them a parent; that
 * is left to the caller. Both take the same path: panel() makes the card and its column, centred()
 * makes the texts, and closingButton() ends the column. No state is kept between calls, and
 * nothing is read from the controller, so a dialog shows the values it was given.
 */
#include "exam_dialogs.h"

#include "core/utils/assets.h"
#include "features/exam/presentation/exam_style.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QLabel>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;
namespace st = exam_style;

namespace {

// Plain text matters because some texts come from outside: markup in them is shown as typed, not
// rendered. The label has no parent until a layout takes it.
QLabel* centred(const QString& text, const framework::LabelStyle& style, const QString& name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  framework::applyStyle(label, style);
  return label;
}

// The dialog's panel and its column.
std::pair<framework::Card*, QVBoxLayout*> panel(const QString& name) {
  auto* card = new framework::Card(st::panel);
  card->setObjectName(name);
  auto* column = new QVBoxLayout(card);
  bind(card, [card, column] {
    // With the width fixed, a long text wraps and the card grows in height instead.
    card->setFixedWidth(qRound(ScreenScaler::scaledWidth(st::dialogWidth)));
    const int m = qRound(ScreenScaler::scaledRadius(22));
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(qRound(ScreenScaler::scaledRadius(12)));
  });
  return {card, column};
}

framework::TextButton* closingButton(const QString& text, const QString& name) {
  auto* button = new framework::TextButton(text, st::dialogButton);
  button->setObjectName(name);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // closeDialog() is not told which dialog to close, so the button itself works the same in both
  // cards.
  QObject::connect(button, &QAbstractButton::clicked, button, [] { framework::closeDialog(); });
  return button;
}

}  // namespace

QWidget* examResultDialog(int score, const QString& message, int total) {
  auto [card, column] = panel(QStringLiteral("examResultDialog"));
  column->addWidget(new framework::IconWidget(assetIcon(QStringLiteral("trophy"), QColor(0xF5, 0x9E, 0x0B)), 56),
                    0, Qt::AlignHCenter);
  column->addWidget(centred(QStringLiteral("تم تسليم الامتحان"), st::dialogTitle, QStringLiteral("resultTitle")));

  auto* box = new framework::Card(st::scoreBox);
  auto* boxColumn = new QVBoxLayout(box);
  // A score of 7 out of 10 reads "علامتك: 7 من 10"; both numbers are printed as given, with no
  // range check.
  boxColumn->addWidget(centred(QStringLiteral("علامتك: ") + QString::number(score) +
                                   QStringLiteral(" من ") + QString::number(total),
                               st::scoreText, QStringLiteral("resultScore")));
  // A message of blanks alone adds no label, so no empty line is left under the score.
  if (!message.trimmed().isEmpty())
    boxColumn->addWidget(centred(message, st::dialogText, QStringLiteral("resultMessage")));
  column->addWidget(box);

  // The line break shows as one because centred() sets plain text; rich text would turn it into a
  // space.
  column->addWidget(centred(QStringLiteral("لرؤية أين أخطأت والإجابات الصحيحة، ارجع لصفحة الامتحان.") +
                                u'\n' +
                                QStringLiteral("بعد إغلاق هذه النافذة ستظهر لك التصحيحات داخل الأسئلة."),
                            st::dialogText.withColor(st::mutedInk), QStringLiteral("resultNote")));
  column->addWidget(closingButton(QStringLiteral("عرض التصحيح"), QStringLiteral("resultClose")));
  return card;
}

// The title comes last here but is shown first; all three parameters are strings, so a swapped
// order still compiles.
QWidget* examInfoDialog(const QString& buttonText, const QString& message, const QString& title) {
  auto [card, column] = panel(QStringLiteral("examInfoDialog"));
  column->addWidget(centred(title, st::dialogTitle, QStringLiteral("infoTitle")));
  column->addWidget(centred(message, st::dialogText, QStringLiteral("infoMessage")));
  column->addWidget(closingButton(buttonText, QStringLiteral("infoClose")));
  return card;
}
