#pragma once
// What the fuzz targets share: a host that answers from a few bits, and a scratch folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ScriptedHost.h"

namespace tzfuzz {

// Yes/No answers from `bits`, low bit first; after them every question is answered No, so a run
// that asks about every line still ends.
void AnswerFrom(tz::ScriptedHost& host, uint64_t bits, int count = 64);

// A folder of this process's own for files the readers must open by name.
const std::string& ScratchFolder();
// Writes `bytes` to `name` in the scratch folder and returns its path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

}  // namespace tzfuzz
