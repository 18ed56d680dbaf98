#pragma once

// A media file served by the Student API stand-in's HTTP server, as a video site serves one: with
// its content type and byte ranges ("Range: bytes=a-b" answered with 206 and Content-Range), so
// that a player can seek in it and a resolver can recognise it as a direct link.

#include <fake_student_api.h>

#include <QByteArray>
#include <QString>

// Answers GET `path` with `content`; false when the file cannot be read.
bool serveMediaFile(FakeStudentApi& server, const QString& path, const QString& file,
                    const QByteArray& contentType = "video/mp4");
