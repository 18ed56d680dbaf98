/*
 * Lays out the policy as one scrolling column: logo, title, a card of bullet points and a back
 * button. Texts and scaled sizes are set inside bindings, so they can be renewed while the page
 * stays open, whereas colours, margins and the logo are set once. The page is entered through a
 * router push and left through the router's back().
 */
#include "privacy_policy_screen.h"

#include "../auth_style.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"

#include <framework/card.h>
#include <framework/overlay_scroll_bar.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;


Bullet::Bullet(const QString& key, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* mark = new QLabel(QStringLiteral("•  "));
  auto* label = new QLabel;
  label->setObjectName(QStringLiteral("bulletText"));
  label->setWordWrap(true);
  // The key is captured by value because the binding outlives the constructor's argument.
  bind(label, [label, key] { label->setText(framework::tr(key)); });
  for (QLabel* part : {mark, label}) {
    QPalette palette = part->palette();
    // White text needs a darker ground: the page itself is white, so a bullet placed outside the
    // card would not be visible.
    palette.setColor(QPalette::WindowText, Qt::white);
    part->setPalette(palette);
    bind(part, [part] {
      QFont font = part->font();
      // Mark and text share one scaled size, so they stay in proportion. The lower bound of 1 is
      // there because Qt rejects a pixel size of 0 or less.
      font.setPixelSize(std::max(1, qRound(ScreenScaler::scaledFont(17))));
      part->setFont(font);
    });
  }
  // Aligned to the top so that the mark stays beside the first line when the text wraps over
  // several.
  row->addWidget(mark, 0, Qt::AlignTop);
  row->addWidget(label, 1);
}

PrivacyPolicyScreen::PrivacyPolicyScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("privacyPolicyScreen"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("policyScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content take the width of the viewport, which is what makes the word-wrapped points
  // wrap again when the window changes.
  scroll->setWidgetResizable(true);
  framework::OverlayScrollBar::attach(scroll, QColor(0x2F, 0x98, 0xAC, 150));
  layout->addWidget(scroll);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setAlignment(Qt::AlignHCenter);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  auto* logo = new QLabel;
  logo->setPixmap(assetImage(QStringLiteral("assets/images/png/logo.png"))
                      .scaledToHeight(64, Qt::SmoothTransformation));
  logo->setAlignment(Qt::AlignCenter);
  column->addWidget(logo, 0, Qt::AlignHCenter);

  auto* title = new QLabel;
  title->setObjectName(QStringLiteral("policyTitle"));
  title->setAlignment(Qt::AlignCenter);
  framework::applyStyle(title, auth_style::policyTitle);
  bind(title, [title] { title->setText(framework::tr(QStringLiteral("policy_title"))); });
  column->addWidget(title);

  auto* box = new framework::Card(auth_style::policyPoints);
  box->setObjectName(QStringLiteral("policyPoints"));
  bind(box, [box] { box->setMaximumWidth(qRound(ScreenScaler::scaledWidth(900))); });
  auto* points = new QVBoxLayout(box);
  points->setContentsMargins(24, 20, 24, 20);
  points->setSpacing(10);
  // The texts come from the translation keys "point1" to "point11"; adding a point takes a new key
  // and a higher bound here.
  for (int i = 1; i <= 11; ++i) points->addWidget(new Bullet(QStringLiteral("point%1").arg(i)));
  column->addWidget(box);

  auto* back = new Button(QString(), auth_style::policyBack);
  back->setObjectName(QStringLiteral("policyBack"));
  bind(back, [back] { back->setText(framework::tr(QStringLiteral("back"))); });
  connect(back, &QAbstractButton::clicked, this, [] { framework::Router::instance().back(); });
  column->addWidget(back, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll->setWidget(content);
}

void openPrivacyPolicyPage() {
  framework::Router::instance().push([] { return new PrivacyPolicyScreen; });
}
