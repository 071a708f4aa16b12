// The .dlc and .frt readers: the input is the map file, read from the scratch folder (the readers
// open files by name; pictures are looked up beside it).
#include <string_view>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "maps/DulcimerMap.h"
#include "maps/FretboardMap.h"

namespace tzfuzz {

int FuzzDulcimerMap(const uint8_t* data, size_t size) {
  tz::ScriptedHost host;
  AnswerFrom(host, ~uint64_t{0});
  maps::DulcimerMap map;
  map.HDMapPath = WriteScratchFile("fuzz.dlc", std::string_view(reinterpret_cast<const char*>(data), size));
  maps::LoadHDMap(map, host);
  return 0;
}

int FuzzFretboardMap(const uint8_t* data, size_t size) {
  tz::ScriptedHost host;
  AnswerFrom(host, ~uint64_t{0});
  maps::FretboardMap map;
  map.FretMapPath = WriteScratchFile("fuzz.frt", std::string_view(reinterpret_cast<const char*>(data), size));
  maps::LoadFretMap(map, host);
  return 0;
}

}  // namespace tzfuzz
