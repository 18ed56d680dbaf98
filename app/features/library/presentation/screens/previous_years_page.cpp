/*
 * Builds one card per translation key in the centred, width-limited column from cardColumn. The
 * object names use the index and not the key, so the repeated subject_math still gives two
 * distinct names, subjectCard1 and subjectCard2.
 */
#include "previous_years_page.h"

#include "config/routes.h"
#include "features/library/presentation/widgets/library_widgets.h"

#include <QVBoxLayout>

PreviousYearsPage::PreviousYearsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("previousYearsPage"));
  QVBoxLayout* column = cardColumn(
      libraryPage(this, LibraryText::key(QStringLiteral("previous_years_title")), new CircleButton));
  const QStringList subjects{"subject_arabic", "subject_math", "subject_math"};
  for (qsizetype i = 0; i < subjects.size(); ++i) {
    auto* card = new SubjectCard(LibraryText::key(subjects[i]), openRoute(Routes::subjectScreen));
    card->setObjectName(QStringLiteral("subjectCard%1").arg(i));
    column->addWidget(card);
  }
}
