#include "page_header.h"

#include "paragraph.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QVBoxLayout>

using framework::ScreenScaler;

PageHeader::PageHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("contactHeader"));
  setAttribute(Qt::WA_TranslucentBackground);
  const QColor colour = QColor::fromRgba(0xFFF3FAFC);
  auto* pitch = new Paragraph(
      QStringLiteral("منصة Tamrel أفضل منصة تعليمية في الأردن متخصصة في التوجيهي"),
      TextStyle{colour, QStringLiteral("GE_SS_Two"), 22, 900, 1.25,
                BoxShadow{QColor(0, 0, 0, 90), QPointF(0, 1), 4}});
  pitch->setObjectName(QStringLiteral("contactPitch"));
  auto* invitation = new Paragraph(
      QStringLiteral(
          "نرحب بجميع استفساراتك واقتراحاتك. يمكنك التواصل معنا في أي وقت لطرح أسئلتك."),
      TextStyle{colour, QStringLiteral("GE_SS_Two"), 14.5, 600, 1.45});
  invitation->setObjectName(QStringLiteral("contactInvitation"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(pitch);
  column->addWidget(invitation);
  framework::bind(this, [column] { column->setSpacing(qRound(ScreenScaler::scaledHeight(6))); });
}
