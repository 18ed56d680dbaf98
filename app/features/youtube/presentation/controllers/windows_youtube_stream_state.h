#pragma once

// The state of the YouTube lesson page's stream view: the resolver client, the player that plays
// the chosen stream and its video output, the failure text, the muxed streams in menu order and
// the chosen one. The view owns it (the page has no controller in the registry) and closes it when
// it goes: its asynchronous steps then end where they wait, the resolver's program is killed and
// the player is disposed (playback stops at once).
//
// Each stream that is opened plays in a player of its own: the one before it is disposed when it
// is replaced, so a late failure of an earlier stream (libmpv reports a file that cannot load
// some time after it was opened) can never set or clear the page's error.

#include "features/youtube/data/muxed_stream.h"
#include "features/youtube/data/youtube_stream_resolver.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <video_player/video_player.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class WindowsYoutubeStreamState : public framework::Controller {
  Q_OBJECT

 public:
  WindowsYoutubeStreamState(QString youtubeUrl, YoutubeResolverOptions options);
  ~WindowsYoutubeStreamState() override;

  const QString youtubeUrl;
  std::unique_ptr<YoutubeStreamResolver> client;
  std::shared_ptr<video_player::Player> player;
  std::shared_ptr<video_player::VideoController> videoController;
  framework::Observable<std::optional<QString>> error;
  framework::Observable<QList<MuxedStream>> streams;
  framework::Observable<std::optional<MuxedStream>> selected;

  // The init step: makes the player and its video output, then starts boot without waiting.
  void start();
  // The video id of youtubeUrl, or none when it is no YouTube address or id.
  std::optional<QString> videoIdString() const;
  // Resolves the streams, ranks them, chooses the best and plays it.
  framework::ControllerTask<> boot();
  // A menu entry was chosen: it becomes the selection and plays, from where the one before was.
  void choose(const MuxedStream& stream);
  // Opens the selected stream in a new player.
  void playSelected();

  // The text of the invalid-link failure for a text that is no YouTube address or id.
  static QString invalidLinkText(const QString& text);
  // The text shown in place of the video for a failure.
  static QString shownError(const QString& failure);

 signals:
  // A new player and video output replaced the earlier ones (the view shows the new output).
  void playerReplaced();

 protected:
  void onClose() override;

 private:
  void disposePlayer();
  bool makePlayer();

  bool opened_ = false;  // the current player has been asked to open a stream
};
