#pragma once

// The views the question-bank library's pages are made of: the page frame (background, header,
// scrolling content, direction), the back buttons, the title, and the cards and buttons that open
// the next page (or do nothing, where the page's design has a placeholder).

#include <framework/buttons.h>
#include <framework/card.h>

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

// A text of a library page: a key of the translation tables (it follows the language) or a fixed
// text.
struct LibraryText {
  QString text;
  bool keyed = true;
  static LibraryText key(const QString& key) { return {key, true}; }
  static LibraryText fixed(const QString& text) { return {text, false}; }
  // The text to show; inside a binding a keyed text follows the language.
  QString shown() const;
};

// What a control of a library page does: opens a route by name, or nothing at all.
using LibraryAction = std::function<void()>;
LibraryAction openRoute(const QString& route);

enum class LibraryDirection {
  FollowLanguage,  // right to left when the language is Arabic
  RightToLeft,
};

// Frames `page`: the background picture over the whole window, a header with `back` at the start
// edge and the title centred, and below it a scrolling column whose layout is returned.
QVBoxLayout* libraryPage(QWidget* page, const LibraryText& title, QWidget* back,
                         LibraryDirection direction = LibraryDirection::FollowLanguage);

// The library page's back button: a small glass circle with a chevron; closes the page.
framework::CircleButton* backCircle();

// The other pages' back button: a ringed inner circle with a play arrow; closes the page.
class CircleButton : public framework::AbstractButton {
  Q_OBJECT

 public:
  explicit CircleButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The page title: centred, white with a shadow.
QLabel* headerTitle(const LibraryText& text);

// A small pill-shaped button that runs its action.
class SmallPillButton : public framework::TextButton {
  Q_OBJECT

 public:
  SmallPillButton(const LibraryText& text, const LibraryAction& action,
                  const framework::TextButtonStyle& style);
};

// A large gradient card with its label and a pill labelled "choose_section" that runs the action.
class LibraryCard : public QWidget {
  Q_OBJECT

 public:
  LibraryCard(const LibraryText& label, const LibraryAction& action, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A full-width stream (branch) button, 90 high: its label at the end side and a circular arrow
// badge at the start side.
class BranchButton : public framework::CardButton {
  Q_OBJECT

 public:
  BranchButton(const LibraryText& label, const LibraryAction& action, QWidget* parent = nullptr);
};

// A white card with the books picture, its label and a pill that runs the action.
class CategoryCard : public framework::Card {
  Q_OBJECT

 public:
  CategoryCard(const LibraryText& label, const LibraryText& pill, const LibraryAction& action,
               QWidget* parent = nullptr);
};

// A white card with its label and a pill labelled "choose_section" that runs the action.
class SubjectCard : public framework::Card {
  Q_OBJECT

 public:
  SubjectCard(const LibraryText& label, const LibraryAction& action, QWidget* parent = nullptr);
};

// A centred column of cards, 320 to 420 wide (design lengths), in `content`.
QVBoxLayout* cardColumn(QVBoxLayout* content);
