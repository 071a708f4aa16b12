#pragma once
// Writes a whole file the safe way: into a temporary file in the same folder (with the old
// file's permissions), flushed to disk, then renamed over the old one. A failure leaves the old
// file as it was and no temporary behind.
#include <string>
#include <string_view>

namespace tz {

// "" on success, else the system's reason ("No space left on device").
std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace tz
