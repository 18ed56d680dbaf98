#pragma once

// Small shared pieces of the course page's views: design lengths in logical pixels, and a label
// for text from the service (plain text, never markup) in a named style.

#include <framework/screen_scaler.h>
#include <framework/style.h>

#include <QLabel>
#include <QString>

namespace course_page {

inline int scaledX(double length) { return qRound(framework::ScreenScaler::scaledWidth(length)); }
inline int scaledY(double length) { return qRound(framework::ScreenScaler::scaledHeight(length)); }

inline QLabel* plainLabel(const QString& name, const framework::LabelStyle& style,
                          Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeading) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment);
  framework::applyStyle(label, style);
  return label;
}

}  // namespace course_page
