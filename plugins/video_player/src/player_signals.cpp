// The player interface's QObject part (its signals, compiled by moc), linked into the application
// and into the host alike, as the firestore values are: both sides connect and send the same
// signals.

#include <video_player/video_player.h>

namespace video_player {

Player::~Player() = default;

}  // namespace video_player
