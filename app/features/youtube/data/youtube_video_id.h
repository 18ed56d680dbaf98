#pragma once

// YouTube video ids and the addresses they are taken from. A video id is exactly 11 characters of
// [A-Za-z0-9_-]; nothing else is ever handed on as one.

#include <QString>
#include <QUrl>

#include <optional>

// Whether the text is a video id as it stands.
bool isYoutubeVideoId(const QString& text);

// The video id of a lesson's YouTube address: a bare id, or a watch ("/watch?v=ID"), short link
// ("youtu.be/ID"), embed, shorts, live or "/v/" address on youtube.com and its www, m and music
// hosts, youtube-nocookie.com or youtu.be, with or without the scheme, extra query parameters and
// a fragment. Lookalike hosts, other schemes, addresses with user information and anything else
// give none.
std::optional<QString> parseYoutubeVideoId(const QString& text);

// The watch address of a video id, rebuilt by us: "https://www.youtube.com/watch?v=ID".
QUrl youtubeWatchUrl(const QString& videoId);
