#include "player/Player.h"

#include "player/LineReader.h"

namespace player {

struct Player::PlayingTables {};

float SpeedFactorFor(int position) { return static_cast<float>(1 + 0.1 * position); }

Player::Player(midi::State& state, tz::Host& host, tz::Clock& clock, PlayerView& view, const song::SongHeader& header,
               const song::SongLines& lines)
    : state_(state), host_(host), clock_(clock), view_(view), header_(&header), lines_(&lines) {}

Player::~Player() = default;

void Player::SetSong(const song::SongHeader& header, const song::SongLines& lines) {
  header_ = &header;
  lines_ = &lines;
}

void Player::Command2_Click() {}
void Player::Command1_Click() { playState_ = kStopRequested; }
void Player::cmdAllNotesOff_Click() {}
void Player::List1_DblClick() { Command2_Click(); }
void Player::mnuRCListCopy_Click() {}
void Player::StopThen(std::function<void()> afterEnd) {
  playState_ = kStopRequested;
  if (afterEnd) afterEnd();
}

}  // namespace player
