#pragma once

// The views of the two profile pages: the glass cards, the tiles of the profile page, the tiles of
// the update form, their small icons and the option sheet. Each is built once with its page and
// changes in place (texts, values, actions) as the controller's state changes.

#include "core/utils/appstyles.h"
#include "core/widgets/button.h"

#include <framework/buttons.h>
#include <framework/icons.h>
#include <framework/text_controllers.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The start of a line on these right-to-left pages: the right edge, whichever way Qt would mirror
// a plain alignment (labels mirror it, painted text does not).
inline constexpr Qt::Alignment kStartAligned = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

// A text that follows what it reads (a keyed text follows the language).
using TextOf = std::function<QString()>;
// The text of a translation key, in the current language.
TextOf keyedText(const QString& key);

// Design lengths scaled for the current view size, in whole logical pixels.
int profileWidth(double design);
int profileHeight(double design);
// The width of the pages' cards: the view's width less a margin, kept between 320 and 420 design
// pixels.
double cardWidth();

// A page-wide vertical scroll area over the background, with a floating scroll bar; `column` is
// set to its content's column, whose widgets are centred.
QScrollArea* pageScrollArea(const QString& name, QVBoxLayout*& column);

// The decoration of the pages' cards: translucent white glass with a light rim.
framework::BoxStyle glassCard();

// The card of both pages: centred, between 320 and 420 design pixels wide.
class GlassCard : public QWidget {
  Q_OBJECT

 public:
  explicit GlassCard(QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }

 private:
  QVBoxLayout* column_;
};

// The pages' small white icons: the back arrow (pointing back in a right-to-left page), the
// down-arrow of a picker and the refresh sign.
QIcon profileIcon(const QString& name, const QColor& color);

// A square button with rounded corners and an arrow pointing back (to the right, right to left).
// A click runs the action.
class ModernBackButton : public framework::IconButton {
  Q_OBJECT

 public:
  explicit ModernBackButton(std::function<void()> onTap, QWidget* parent = nullptr);
};

// A tile pressed as a whole: the image contained in a square box and the title on one line,
// aligned to the right. A click runs the action.
class ServiceTile : public framework::CardButton {
  Q_OBJECT

 public:
  ServiceTile(TextOf title, const QString& imageAsset, std::function<void()> onTap,
              QWidget* parent = nullptr);
  QString title() const;
  QString imageAsset() const { return imageAsset_; }

 private:
  QLabel* title_;
  QString imageAsset_;
};

class TextWidget;

// The profile's own names where another page of the program uses the same one (the contact
// page has an InfoTile of its own, with an icon, a label and an action).
namespace profile {

// A tile with one value on one line, cut with an ellipsis.
class InfoTile : public QWidget {
  Q_OBJECT

 public:
  explicit InfoTile(TextOf value, QWidget* parent = nullptr);
  QString value() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ::TextWidget* value_;
};

}  // namespace profile

// A small rounded button with its label centred. A click runs the action.
class EditPillButton : public framework::TextButton {
  Q_OBJECT

 public:
  EditPillButton(TextOf label, std::function<void()> onTap, QWidget* parent = nullptr);
  QString label() const { return text(); }
};

// A rounded placeholder block of the loading state.
class SkeletonBox : public QWidget {
  Q_OBJECT

 public:
  SkeletonBox(double designWidth, double designHeight, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The update form's heading: white and bold.
QLabel* profileHeader(TextOf title);

// A rounded tile holding a borderless one-line text field; the label is the field's hint.
class TextTile : public QWidget {
  Q_OBJECT

 public:
  TextTile(TextOf label, framework::TextFieldModel* controller, QWidget* parent = nullptr);
  QLineEdit* lineEdit() const { return edit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLineEdit* edit_;
};

// A rounded tile that shows a value (one line, ellipsis) and, at the other end, its label and a
// down-arrow. A click runs the action; without one the tile is disabled (it takes no clicks,
// keys or focus) and only its arrow is faded.
class PickerTile : public framework::CardButton {
  Q_OBJECT

 public:
  explicit PickerTile(TextOf label, QWidget* parent = nullptr);
  void setValue(const QString& value);
  QString value() const;
  QString label() const;
  void setAction(std::function<void()> onTap);
  bool hasAction() const { return static_cast<bool>(onTap_); }

 private:
  class TextWidget* value_;
  QLabel* label_;
  framework::IconWidget* arrow_;
  std::function<void()> onTap_;
};

// The form's save button, labelled with tr("common.save_data").
Button* saveButton();

// A modal bottom sheet with rounded top corners: the title in bold, then the options in the given
// order, separated by thin dividers, right to left, taking only the height they need and
// scrolling when they do not fit. A tap on an option runs onSelected with its text, then closes
// the sheet; closing it any other way chooses nothing.
QCoro::Task<> showOptions(std::function<void(const QString&)> onSelected, QStringList options,
                          QString title);
