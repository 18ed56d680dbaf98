/*
 * Builds two cards with the same texts that differ only in their action. Index 0 gets a route,
 * while index 1 gets an empty LibraryAction, which SmallPillButton leaves unconnected, so that
 * pill can be pressed without effect.
 */
#include "select_section_page.h"

#include "config/routes.h"
#include "features/library/presentation/widgets/library_widgets.h"

#include <QVBoxLayout>

SelectSectionPage::SelectSectionPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("selectSectionPage"));
  QVBoxLayout* column = cardColumn(
      libraryPage(this, LibraryText::key(QStringLiteral("select_section_title")), new CircleButton));
  for (int i = 0; i < 2; ++i) {
    auto* card = new CategoryCard(LibraryText::key(QStringLiteral("new_system_questions")),
                                  LibraryText::key(QStringLiteral("choose_section")),
                                  i == 0 ? openRoute(Routes::previousYearsPage) : LibraryAction());
    card->setObjectName(QStringLiteral("categoryCard%1").arg(i));
    column->addWidget(card);
  }
}
