// The .hds reader: the input is the file. Every line question is answered Yes up to a limit,
// so every line is read.
#include <string_view>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "song/SongReader.h"

namespace tzfuzz {

int FuzzSongReader(const uint8_t* data, size_t size) {
  tz::ScriptedHost host;
  AnswerFrom(host, ~uint64_t{0});
  const song::SongHeader previous;
  const auto result =
      song::ReadSongText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.hds", previous, host);
  FuzzCheck(result.ChannelCount >= 0, "a negative channel count");
  return 0;
}

}  // namespace tzfuzz
