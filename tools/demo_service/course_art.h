#pragma once

// Course images of the demo run, drawn here rather than downloaded: a gradient in the subject's
// colour with a few shapes, the same picture for the same course every time.

#include <QByteArray>
#include <QString>

// A 640 x 360 PNG for the course; the subject picks the colour, the id the shapes.
QByteArray drawCourseImage(int courseId, const QString& subject);
