#pragma once
// The control-track records a PolyDur playback collects from its tempo, time-signature and text
// entries, and the step that adds them to a recording and completes the file.
#include <cstdint>
#include <string>
#include <vector>

namespace tz {
class Host;
}
namespace midi {
struct State;
}

namespace player {

struct MetaRecord {
  int32_t DelayMs = 0;
  int32_t Value = 0;
  int32_t Power = 0;
  std::string Text;
  float TicksPerMs = 0;
};

inline constexpr size_t kMaxMetaRecords = 999;

class MetaRecords {
 public:
  void Clear() { records_.clear(); }
  const std::vector<MetaRecord>& Records() const { return records_; }
  // Adds a record at clock reading `nowMs`, measured from `RecordMetaTime`, which it moves on.
  // The 1000th record is a run-time error.
  void Add(uint32_t nowMs, int32_t& RecordMetaTime, float RecordTicksPerMs, int32_t Value, int32_t Power,
           const std::string& Text);

 private:
  std::vector<MetaRecord> records_;
};

// Adds the records to track 1 of state.Midifile1, completes the file, clears Recording and tells
// the user where the file went (or why it could not be written).
void FinishRecording(midi::State& state, tz::Host& host, const MetaRecords& records, bool TempoAsMeta);

}  // namespace player
