#pragma once

#include <QString>

// The store key of a student's onboarding stage, and the stage values.
inline QString kStageKey(qint64 studentId) {
  return QStringLiteral("onboarding_stage_") + QString::number(studentId);
}

namespace OnboardingStage {
inline const QString none = QStringLiteral("none");
inline const QString profile = QStringLiteral("profile");
inline const QString done = QStringLiteral("done");
}  // namespace OnboardingStage
