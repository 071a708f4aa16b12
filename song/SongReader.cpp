#include "song/SongReader.h"

#include <algorithm>
#include <cstring>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/Host.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/TextCodec.h"
#include "common/TextUtil.h"
#include "song/Notation.h"

namespace song {
namespace {

struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr std::string_view kNotes = "[NOTES]";
constexpr const char* kNotTextReason =
    "This line is not text (it holds a NUL byte): the file may be a picture, a MIDI file or a program "
    "rather than a song.";

bool IsComment(std::string_view line) { return line.empty() || line.front() == ';'; }

// How many LF bytes the text holds, counted eight bytes at a time.
size_t LineFeeds(std::string_view text) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kLf = 0x0A0A0A0A0A0A0A0AULL;
  size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const uint64_t x = word ^ kLf;  // a zero byte where the text has a LF
    // The top bit of each byte that is zero, with no carry between bytes.
    const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // Each byte of zero >> 7 is 0 or 1: the multiply sums them into the top byte.
    count += static_cast<size_t>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n' ? 1 : 0;
  return count;
}

std::string_view After(std::string_view line, std::string_view key) { return line.substr(key.size()); }

// The value of a key whose number must be a whole number, blanks around it allowed.
int16_t StrictInt16(std::string_view line, std::string_view key) {
  const std::string_view text = After(line, key);
  const auto value = tz::WholeNumber(text);
  if (!value) throw LineError(std::string(key) + " needs a whole number, not \"" + tz::TrimSpaces(text) + "\"");
  return tz::ToInt16(*value);
}

// A pace or a beat's note value of 0 or less cannot time a note: the line is in error and the
// value stays as it was (its default), so the notes section never divides by zero.
int16_t PositiveValue(int16_t value, std::string_view line, std::string_view key, std::string_view what) {
  if (value <= 0)
    throw LineError(std::string(key) + " needs " + std::string(what) + " above 0, not \"" +
                    tz::TrimSpaces(After(line, key)) + "\"");
  return value;
}

constexpr std::string_view kPercussionKey = "PERCUSSION VOICES=";

// "10,11,12": the voices that play on the percussion channel, bit v - 1 for voice v.
uint16_t PercussionVoiceList(std::string_view line) {
  const std::string_view text = After(line, kPercussionKey);
  uint16_t voices = 0;
  for (const std::string& item : tz::Split(text, ',')) {
    const auto value = tz::WholeNumber(item);
    if (!value || *value != std::floor(*value) || *value < 1 || *value > 16)
      throw LineError(std::string(kPercussionKey) + " needs voice numbers 1 to 16 separated by commas, such as " +
                      "10,11,12, not \"" + tz::TrimSpaces(text) + "\"");
    voices |= static_cast<uint16_t>(1u << (static_cast<int>(*value) - 1));
  }
  return voices;
}

// Applies one header line; true when it is the "[NOTES]" line that ends the header.
bool ApplyHeaderLine(std::string_view line, SongReadResult& result) {
  SongHeader& header = result.Header;
  if (tz::StartsWithNoCase(line, "NAME=")) {
    header.SongName = tz::TrimSpaces(After(line, "NAME="));
  } else if (tz::StartsWithNoCase(line, "BEATS PER MEASURE=")) {
    header.BeatsPerMeasure = StrictInt16(line, "BEATS PER MEASURE=");
  } else if (tz::StartsWithNoCase(line, "SINGLE BEAT NOTE=")) {
    header.SingleBeatNote =
        PositiveValue(StrictInt16(line, "SINGLE BEAT NOTE="), line, "SINGLE BEAT NOTE=", "a note value");
  } else if (tz::StartsWithNoCase(line, "PACE=")) {
    header.Pace = PositiveValue(tz::ToInt16(tz::LeadingNumber(After(line, "PACE="))), line,
                                "PACE=", "a number of beats per minute");
  } else if (tz::StartsWithNoCase(line, "POLYDUR=")) {
    if (tz::StartsWithNoCase(After(line, "POLYDUR="), "TRUE")) header.PolyDur = true;
  } else if (tz::StartsWithNoCase(line, "POLYPHONY=")) {
    // Voices play on channels 1..16: any other count would send notes on non-channel statuses.
    const int16_t voices = tz::ToInt16(tz::LeadingNumber(After(line, "POLYPHONY=")));
    if (voices < 1 || voices > 16) throw LineError("POLYPHONY= takes 1 to 16 voices");
    result.ChannelCount = voices;
  } else if (tz::StartsWithNoCase(line, kPercussionKey)) {
    result.PercussionVoices = PercussionVoiceList(line);
  } else if (tz::StartsWithNoCase(line, kNotes)) {
    return true;
  }
  return false;
}

// What went wrong, in words a song's writer can act on.
std::string Reason(const std::exception& e) {
  if (dynamic_cast<const tz::OverflowError*>(&e)) return "A number on this line is too large.";
  return e.what();
}

// Calls `visit(line, number)` for every line of `text`, numbered from 1; stops when it returns
// false. Lines end as tz::LineEndOf says: at CR LF, or at LF in a text with no CR LF at all
// (saved by a Linux editor).
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  const size_t endLength = tz::LineEndOf(text).size();
  const bool crLf = endLength == 2;
  size_t start = 0;
  for (size_t number = 1;; ++number) {
    // The next LF found by memchr (a few vector compares for a song's short lines); with CR LF
    // line ends a LF without its CR goes on with the line.
    size_t pos = std::string_view::npos;
    for (size_t k = start; k < text.size();) {
      const void* lf = std::memchr(text.data() + k, '\n', text.size() - k);
      if (!lf) break;
      k = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
      if (!crLf) {
        pos = k;
        break;
      }
      if (k > start && text[k - 1] == '\r') {
        pos = k - 1;
        break;
      }
      ++k;
    }
    const std::string_view line =
        text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
    if (!visit(line, number) || pos == std::string_view::npos) return;
    start = pos + endLength;
  }
}

}  // namespace

std::string ErrorText(size_t lineNumber, const std::string& songPath, const std::string& reason) {
  std::string text = "Error on line " + std::to_string(lineNumber) + " of " + songPath;
  if (!reason.empty()) text += "\r\n" + reason;
  return text + "\r\n\r\n Do you want to continue?";
}

std::string DurationName(int16_t noteValue) {
  static constexpr const char* kNames[] = {"whole", "half", "quarter", "eighth", "1/16", "1/32", "1/64"};
  if (noteValue < 1 || noteValue > 64)
    throw NotationError("The duration " + std::to_string(noteValue) +
                        " is not a note value: use 1, 2, 4, 8, 16, 32 or 64.");
  const auto index = static_cast<size_t>(tz::RoundHalfEven(std::log2(static_cast<double>(noteValue))));
  return kNames[index];
}

ChordDisplay ChordDisplayLine(std::string_view line, ChordLineState& state) {
  const int16_t dots = DecodeNote(line, state.ThisDur, state.Bridge, true).Dots;

  const int16_t noteValue = tz::ToInt16(tz::LeadingNumber(state.ThisDur));
  std::string text = DurationName(noteValue);
  text.append(static_cast<size_t>(std::max<int16_t>(dots, 0)), '*');
  text += '\t';

  // The pitches follow the mark and duration as written (a line that inherits its duration
  // is all pitches), so the carried duration's length never eats into them.
  const std::string_view pitches = std::string_view(line).substr(DurationEnd(line));
  bool first = true;
  for (const std::string& field : tz::Split(pitches, '/')) {
    if (!first) text += '/';
    first = false;
    text += ConvertNote(field);
    if (!field.empty() && field.back() >= '0' && field.back() <= '9')
      state.Bridge = static_cast<int16_t>(field.back() - '0');
    text += '-';
    text += std::to_string(state.Bridge);
  }
  return {std::move(text), noteValue, dots};
}

int32_t ChordLengthMs(double secsPerWholeNote, const ChordDisplay& chord) {
  float length = static_cast<float>(secsPerWholeNote / chord.noteValue);
  if (chord.dots == 1) length = static_cast<float>(length + length * 0.5);
  else if (chord.dots == 2) length = static_cast<float>(length + length * 0.75);
  return tz::ToInt32(static_cast<float>(length * 1000.0f));
}

SongReadResult ReadSongText(std::string_view fileBytes, const std::string& songPath, const SongHeader& previous,
                            tz::Host& host) {
  SongReadResult result;
  result.Header.SongPath = songPath;
  result.Header.SongName = previous.SongName;
  result.Header.SecsPerWholeNote = previous.SecsPerWholeNote;
  SongHeader& header = result.Header;

  // UTF-8 (and plain ASCII) is read where it is; only other text is converted into a copy.
  std::string converted;
  std::string_view text = fileBytes;
  if (!tz::IsValidUtf8(fileBytes)) {
    converted = tz::DecodeFileBytes(fileBytes).text;
    text = converted;
  }
  ChordLineState chord;
  bool inNotes = false;
  // One list item per line at most: allocated once, not copied as it grows.
  result.Lines.reserve(LineFeeds(text) + 1);
  // Lines are searched for a NUL byte only when the text has one.
  const bool hasNul = text.find('\0') != std::string_view::npos;

  ForEachLine(text, [&](std::string_view raw, size_t number) {
    const std::string_view line = tz::TrimmedSpaces(raw);
    if (IsComment(line)) return true;
    try {
      // A NUL byte means the file is not text (a picture, a program ...): ask before going on.
      if (hasNul && line.find('\0') != std::string_view::npos) throw LineError(kNotTextReason);
      if (!inNotes) {
        if (ApplyHeaderLine(line, result)) {
          inNotes = true;
          chord.ThisDur = std::to_string(header.SingleBeatNote);
          header.SecsPerWholeNote = Convert2SecsPerWholeNote(header.Pace, header.SingleBeatNote);
        }
      } else if (header.PolyDur) {
        // Its text made at its size, then moved in (clang 14 has no parenthesised aggregate init).
        result.Lines.push_back(SongLine{std::string(line), 0});
      } else {
        // The item goes in first: a length that cannot be counted leaves it with the number 0.
        const ChordDisplay display = ChordDisplayLine(line, chord);
        result.Lines.push_back({display.text, 0});
        result.Lines.back().number = ChordLengthMs(header.SecsPerWholeNote, display);
      }
    } catch (const std::exception& e) {
      const tz::Answer answer =
          host.MsgBox(ErrorText(number, songPath, Reason(e)), tz::Buttons::YesNo, tz::Icon::Exclamation, tz::kAppTitle);
      if (answer != tz::Answer::Yes) {
        result.Stopped = true;
        return false;
      }
    }
    return true;
  });
  return result;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;  // opens, but cannot be read
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in blocks straight into the text, sized by the file when it has a size: a long song is
  // not grown and copied step by step.
  std::string bytes;
  if (const auto size = std::filesystem::file_size(path, ec); !ec) bytes.reserve(static_cast<size_t>(size));
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string CannotOpenText(const std::string& path) { return "The song file could not be opened:\r\n" + path; }

std::optional<SongReadResult> ReadSongFile(const std::string& path, const SongHeader& previous, tz::Host& host) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    host.MsgBox(CannotOpenText(path), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return std::nullopt;
  }
  return ReadSongText(*bytes, path, previous, host);
}

}  // namespace song
