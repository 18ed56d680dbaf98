/*
 * Builds a column of two wrapped paragraphs, the pitch above the invitation, and keeps the gap
 * between them in step with the view's scale.
 */
#include "page_header.h"

#include "paragraph.h"

#include "../contact_style.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QVBoxLayout>

using framework::ScreenScaler;

PageHeader::PageHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("contactHeader"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* pitch = new Paragraph(
      QStringLiteral("منصة Tamrel أفضل منصة تعليمية في الأردن متخصصة في التوجيهي"),
      contact_style::pitch, contact_style::pitchLineHeight);
  pitch->setObjectName(QStringLiteral("contactPitch"));
  auto* invitation = new Paragraph(
      QStringLiteral(
          "نرحب بجميع استفساراتك واقتراحاتك. يمكنك التواصل معنا في أي وقت لطرح أسئلتك."),
      contact_style::invitation, contact_style::invitationLineHeight);
  invitation->setObjectName(QStringLiteral("contactInvitation"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(pitch);
  column->addWidget(invitation);
  // The layout's spacing is a plain pixel count that does not scale by itself, so it is set inside
  // the binding, which works it out again when the scale changes. It is rounded because a layout
  // takes whole pixels.
  framework::bind(this, [column] { column->setSpacing(qRound(ScreenScaler::scaledHeight(6))); });
}
