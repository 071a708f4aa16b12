// Fitting a song to a dulcimer map: the input is the song file. It is read (every question
// answered Yes), fitted to a 15/14 in fifth tuning with a fourth bridge that names neither hand,
// and written back as a file, which is read again. The fitted lines hold the same notes, each
// moved by the shift, and every note with a place gets the digit of its place.
#include <string_view>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "common/TextCodec.h"
#include "maps/fit/SongFit.h"
#include "song/SongReader.h"

namespace tzfuzz {

namespace {

maps::HammerPlaces FifthTunedPlaces() {
  maps::HammerPlaces p;
  auto add = [&p](int note, int slot, int hand, double x, double y) {
    p.placesOfNote[note].push_back(static_cast<int>(p.places.size()));
    p.places.push_back({static_cast<int16_t>(slot), static_cast<uint8_t>(hand), x, y});
  };
  const int right[15] = {56, 57, 59, 61, 62, 64, 66, 67, 69, 71, 72, 74, 76, 77, 79};
  for (int row = 0; row < 15; ++row) {
    const double y = 300 - 18 * row;
    add(right[row] + 7, 1, 0, 240 + row, y);
    add(right[row], 2, 1, 262 + row, y);
    if (row > 0) add(right[row] - 7, 3, 0, 470 - row, y);
    if (row % 4 == 0) add(right[row] + 12, 4, 2, 100, y);
  }
  return p;
}

}  // namespace

int FuzzSongFit(const uint8_t* data, size_t size) {
  static const maps::HammerPlaces places = FifthTunedPlaces();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tz::ScriptedHost host;
  AnswerFrom(host, ~uint64_t{0});
  const auto song = song::ReadSongText(text, "fuzz.hds", {}, host);
  const maps::SongShape shape{song.Header.PolyDur, song.ChannelCount, song.Header.SingleBeatNote,
                              song.PercussionVoices};
  const maps::SongFit fit = maps::FitSong(song.Lines, shape, places);
  FuzzCheck(fit.placedAfter >= fit.placedBefore, "the shift placed fewer notes than none");
  FuzzCheck(fit.shift >= -maps::kMaxFitShift && fit.shift <= maps::kMaxFitShift, "a shift beyond an octave");
  const song::SongLines fitted = maps::ApplyFit(song.Lines, shape, fit);
  FuzzCheck(fitted.size() == song.Lines.size(), "the fit changed the number of lines");
  const auto notes = maps::FindSongNotes(fitted, shape);
  FuzzCheck(notes.size() == fit.songNotes.size(), "the fitted song has other notes");
  for (size_t i = 0; i < notes.size() && i < fit.songNotes.size(); ++i) {
    FuzzCheck(notes[i].note == fit.songNotes[i].note + fit.shift, "a note moved by another shift");
    if (fit.digits[i] != 0) FuzzCheck(notes[i].digit == fit.digits[i], "a placed note lost its digit");
  }
  const std::string written = maps::ApplyFitToText(tz::DecodeFileBytes(text).text, shape, fitted);
  tz::ScriptedHost again;
  AnswerFrom(again, ~uint64_t{0});
  song::ReadSongText(written, "fuzz.hds", {}, again);
  return 0;
}

}  // namespace tzfuzz
