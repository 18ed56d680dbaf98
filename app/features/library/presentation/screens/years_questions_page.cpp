/*
 * Places a column of branch buttons on a panel inside the frame from libraryPage. Texts are passed
 * as translation keys and resolved by the buttons, while the panel's size and spacing are set in a
 * binding because they depend on ScreenScaler.
 */
#include "years_questions_page.h"

#include "config/routes.h"
#include "features/library/presentation/library_style.h"
#include "features/library/presentation/widgets/library_widgets.h"

#include <framework/card.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QVBoxLayout>

using framework::ScreenScaler;

YearsQuestionsPage::YearsQuestionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("yearsQuestionsPage"));
  QVBoxLayout* content =
      libraryPage(this, LibraryText::key(QStringLiteral("new_system_questions")), new CircleButton);

  auto* panel = new framework::Card(library_style::branchPanel);
  panel->setObjectName(QStringLiteral("branchPanel"));
  auto* column = new QVBoxLayout(panel);
  const QStringList branches{"branch_literary", "branch_scientific", "branch_industrial",
                             "branch_agricultural", "branch_literary"};
  for (qsizetype i = 0; i < branches.size(); ++i) {
    // Only the first stream has its pages.
    auto* button = new BranchButton(LibraryText::key(branches[i]),
                                    i == 0 ? openRoute(Routes::selectSectionPage) : LibraryAction());
    // The index keeps the two branch_literary buttons apart: they become branchButton0 and
    // branchButton4.
    button->setObjectName(QStringLiteral("branchButton%1").arg(i));
    column->addWidget(button);
  }
  // The buttons have a fixed height, so this stretch takes what is left of the panel below them.
  column->addStretch(1);
  framework::bind(panel, [panel, column] {
    const int padding = qRound(ScreenScaler::scaledRadius(18));
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(padding);
    // As wide as the window less 50, at most 650 high.
    panel->setFixedWidth(qRound(ScreenScaler::width() -
                                ScreenScaler::scaledWidth(library_style::panelMargin)));
    // This is a limit and not a fixed height, so the panel can stay lower when its buttons need
    // less.
    panel->setMaximumHeight(qRound(ScreenScaler::scaledHeight(library_style::panelMaxHeight)));
  });
  content->addWidget(panel, 0, Qt::AlignHCenter);
  content->addStretch(1);
}
