#include "song/abc/AbcSong.h"

#include "common/TextUtil.h"

namespace abc {

bool IsAbcPath(const std::string& path) {
  return path.size() >= 4 && tz::EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".abc");
}

const AbcTuneEntry* FindTune(const std::vector<AbcTuneEntry>& tunes, std::optional<int> number) {
  if (!number) return tunes.empty() ? nullptr : &tunes.front();
  for (const auto& t : tunes)
    if (t.number == *number) return &t;
  return nullptr;
}

AbcSong LoadAbcSong(std::string_view fileText, const AbcTuneEntry& entry, const std::string& songPath,
                    const song::SongHeader& previous, tz::Host& host) {
  AbcSong out;
  out.conversion = ConvertAbcTune(fileText, entry);
  out.song = song::ReadSongText(out.conversion.hdsText, songPath, previous, host);
  return out;
}

std::string NoTuneText(const std::string& path) {
  return "The file " + path + " holds no ABC tune (no line begins with \"X:\").";
}

std::string NoSuchTuneText(const std::string& path, int number) {
  return "The file " + path + " holds no tune X:" + std::to_string(number) + ".";
}

std::string ConversionMessagesText(const AbcConversion& conversion) {
  std::string text = "Some of \"" + conversion.title + "\" could not be played and was left out:\r\n";
  for (const auto& m : conversion.messages) text += "\r\n" + (m.line > 0 ? m.Text() : m.text);
  return text;
}

}  // namespace abc
