// The note-token decoder and the pitch-name conversions. Input: one flag byte (bit 0: MonoDur),
// then the carried duration text, a line break, and the token.
#include <stdexcept>
#include <string>

#include "FuzzEntries.h"
#include "song/Notation.h"

namespace tzfuzz {

int FuzzNoteToken(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool monoDur = data[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = rest.find('\n');
  std::string ThisDur = cut == std::string::npos ? "4" : rest.substr(0, cut);
  const std::string token = cut == std::string::npos ? rest : rest.substr(cut + 1);

  int16_t Bridge = 0;
  try {
    const song::NoteToken t = song::DecodeNote(token, ThisDur, Bridge, monoDur);
    (void)song::MidiNoteName(t.NoteInt);
    FuzzCheck(t.SlurTie.size() + t.Pitch.size() <= token.size(), "token parts longer than the token");
    if (!monoDur && t.NoteInt != -1)
      FuzzCheck(t.NoteInt == song::ConvertNote2Int(song::ConvertNote(t.Pitch)), "pitch number differs from its name");
  } catch (const std::exception&) {
    // A token that cannot be decoded is reported by the callers; only crashes count here.
  }
  try {
    (void)song::ConvertNote(token);
  } catch (const std::exception&) {}
  try {
    (void)song::MidiNoteName(song::ConvertNote2Int(token));
  } catch (const std::exception&) {}
  FuzzCheck(song::DurationEnd(token) <= token.size(), "duration run past the token");
  return 0;
}

}  // namespace tzfuzz
