#pragma once

#include <QString>

// The transport under the chat's first paint, alone: a bare gRPC client reads a listen stream's
// first result from the in-process service the way the Cloud Firestore component does (gRPC's
// callback API, one answer at a time), up to its consistent point, and does nothing with what it
// reads. The time from the call to the consistent point, in ms.
double bareListenMs(const QString& address);
