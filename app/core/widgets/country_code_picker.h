#pragma once

#include <framework/buttons.h>

// The country-code prefix of the telephone fields and its picker. The choice changes only what the
// prefix shows (flag and calling code); the numbers that sign-in and sign-up send are always
// normalised as Jordanian numbers by their controllers.

#include "country_code.h"

#include <framework/controller.h>
#include <framework/observable.h>
#include <framework/text_controllers.h>

#include <QCoro/QCoroTask>
#include <QWidget>

// The country the prefixes show; Jordan at every start, never stored.
framework::Observable<CountryCode>& mainCountryCode();

class CountryCodeMethod : public framework::Controller {
  Q_OBJECT

 public:
  CountryCodeMethod();

  framework::TextFieldModel* searchController() const { return search_; }
  // The rows the picker shows now.
  const framework::Observable<QList<CountryCode>>& rows() const { return rows_; }

  // The row's flag as text of size 24, weight 600, black.
  QWidget* flagWidget(const CountryCode& row) const;
  // The rows whose English name contains the query, both lower-cased; all rows for an empty query.
  QList<CountryCode> searchVelCountry(const QString& query);
  // Chooses the row at `index` of the rows shown now and closes the sheet.
  void setCountryCode(int index);

 private:
  framework::TextFieldModel* search_;
  framework::Observable<QList<CountryCode>> rows_;
};

// The one picker state of the run, created at first use and kept.
CountryCodeMethod& myCountryCodeMethod();

// The prefix: flag, calling code, a down arrow and a thin separator; a click (or Space, or Enter)
// opens the picker.
class CallCountryCodeIcon : public framework::AbstractButton {
  Q_OBJECT

 public:
  explicit CallCountryCodeIcon(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Opens the picker in a modal bottom sheet; completes when the sheet closes.
QCoro::Task<> showCustomBottomSheet();

// The picker: a white panel with the title, the search field and the rows shown now.
class VelCountryCodeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VelCountryCodeWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
