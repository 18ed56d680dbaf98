/*
 * Builds its frame and cards from fixed texts and an explicit direction, so neither wording nor
 * layout depends on the app language. The previousYearsPage route leads to cards that open
 * subjectScreen, so the two pages can open each other in turn.
 */
#include "subject_screen.h"

#include "config/routes.h"
#include "features/library/presentation/widgets/library_widgets.h"

#include <QVBoxLayout>

SubjectScreen::SubjectScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("subjectScreen"));
  QVBoxLayout* column =
      cardColumn(libraryPage(this, LibraryText::fixed(QStringLiteral("اللغة العربية")),
                             new CircleButton, LibraryDirection::RightToLeft));
  for (int i = 0; i < 2; ++i) {
    auto* card = new CategoryCard(LibraryText::fixed(QStringLiteral("أسئلة سنوات\nالنظام الجديد")),
                                  LibraryText::fixed(QStringLiteral("اختر القسم")),
                                  i == 0 ? openRoute(Routes::previousYearsPage) : LibraryAction());
    card->setObjectName(QStringLiteral("categoryCard%1").arg(i));
    column->addWidget(card);
  }
}
