/*
 * Builds the page inside the frame that libraryPage returns and adds the cards straight to its
 * column, without cardColumn's width limits. The closing stretch takes the spare height, so the
 * cards stay together at the top.
 */
#include "library.h"

#include "config/routes.h"
#include "features/library/presentation/widgets/library_widgets.h"

#include <QVBoxLayout>

Library::Library(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("library"));
  QVBoxLayout* content =
      libraryPage(this, LibraryText::key(QStringLiteral("library_title")), backCircle());
  // Three alike cards.
  for (int i = 0; i < 3; ++i) {
    auto* card = new LibraryCard(LibraryText::key(QStringLiteral("new_system_questions")),
                                 openRoute(Routes::yearsQuestionsPage));
    card->setObjectName(QStringLiteral("libraryCard%1").arg(i));
    content->addWidget(card);
  }
  content->addStretch(1);
}
