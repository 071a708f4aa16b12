#pragma once
// What an entry carries beyond a note: a directive's values (tempo, time signature, key or score
// mark text, a MIDI message, repeat marks) and the ending marks of the first notes after an
// ending line. Kept out of line: nearly every entry of a long song is a plain note, which then
// costs one null pointer instead of all these fields.
#include <cstdint>
#include <memory>
#include <string>

namespace player {

struct EventDetails {
  std::string Text;  // key signature, score mark or tempo
  int32_t EndingGroup = 0;
  int32_t EndingIndex = 0;
  int32_t MidiStatus = 0;
  int32_t MidiData1 = 0;
  int32_t MidiData2 = 0;
  int32_t Value = 0;  // tempo: us per quarter; time signature: upper number
  int16_t RepeatCount = 0;
  int16_t RepeatEnd = 0;
  int16_t Ending = 0;
  int16_t TimeSigPower = 0;  // time signature: lower number as a power of two
};

// What an entry without details reads.
inline const EventDetails kNoDetails{};

// The details of one entry, or none. Copies are deep: entries copied from the reading pass's table
// never share their details.
class DetailsSlot {
 public:
  DetailsSlot() = default;
  DetailsSlot(const DetailsSlot& other)
      : details_(other.details_ ? std::make_unique<EventDetails>(*other.details_) : nullptr) {}
  DetailsSlot(DetailsSlot&&) noexcept = default;
  DetailsSlot& operator=(const DetailsSlot& other) {
    if (this != &other) details_ = other.details_ ? std::make_unique<EventDetails>(*other.details_) : nullptr;
    return *this;
  }
  DetailsSlot& operator=(DetailsSlot&&) noexcept = default;

  bool empty() const { return !details_; }
  // All zero and empty when there are none.
  const EventDetails& get() const { return details_ ? *details_ : kNoDetails; }
  // Made on first use.
  EventDetails& edit() {
    if (!details_) details_ = std::make_unique<EventDetails>();
    return *details_;
  }

 private:
  std::unique_ptr<EventDetails> details_;
};

}  // namespace player
