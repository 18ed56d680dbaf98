#pragma once

// The map card of the contact page: a pale card with a grid, a pill in its middle that invites
// the student to open the office's location, and a chip in its top end corner. A click anywhere
// on it opens the map link in the map service (once for a double click).

#include <framework/buttons.h>

#include <QLineF>
#include <QList>
#include <QSizeF>
#include <QUrl>

class QPainter;

// The card's grid: 1 px lines every `pitch` across the whole card, from its top and start edges.
class GridPainter {
 public:
  static constexpr double kPitch = 28;
  static constexpr unsigned kColor = 0x1108353C;
  // Horizontal lines at y = 0, pitch, 2 pitch, ... below the height, then vertical lines at
  // x = 0, pitch, ... short of the width.
  static QList<QLineF> lines(const QSizeF& size, double pitch);
  static void paint(QPainter& painter, const QSizeF& size, double pitch);
};

// The grid over the whole card, under its pill and chip.
class GridOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit GridOverlay(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ExternalMapCard : public framework::AbstractButton {
  Q_OBJECT

 public:
  ExternalMapCard(QUrl mapLink, double cardHeight, QString title, QString subtitle,
                  QWidget* parent = nullptr);

  QUrl mapLink() const { return mapLink_; }
  QString title() const { return title_; }
  QString subtitle() const { return subtitle_; }
  // The card's height in design lengths (the page makes it taller side by side).
  double cardHeight() const { return cardHeight_; }
  void setCardHeight(double cardHeight);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void openExternalMaps();
  void placeChildren();

  QUrl mapLink_;
  double cardHeight_;
  QString title_;
  QString subtitle_;
  GridOverlay* grid_;
  QWidget* pill_;
  QWidget* chip_;
};
