#include "cli/MidRecording.h"

#include <cmath>
#include <stdexcept>

#include "common/Clock.h"
#include "common/Host.h"
#include "common/Rounding.h"
#include "midi/MidiState.h"
#include "player/Player.h"

namespace cli {

namespace {

// The General MIDI System On message after its F0.
const std::vector<uint8_t> kGMResetData{0x7E, 0x7F, 0x09, 0x01, 0xF7};

}  // namespace

MidRecording::~MidRecording() {
  if (state_.Midifile1 == writer_.get()) state_.Midifile1 = nullptr;
  if (state_.Recording && writer_) state_.Recording = false;
}

bool MidRecording::Start(const std::string& path, const song::SongHeader& header, tz::Host& host) {
  int32_t microsPerQuarter = 0;
  int16_t numerator = 0;
  int16_t power = 0;
  try {
    if (header.Pace == 0) throw std::domain_error("Division by zero");
    if (header.SingleBeatNote <= 0) throw std::domain_error("Invalid procedure call or argument");
    microsPerQuarter = tz::ToInt32(tz::RoundHalfEven(60000000.0 / header.Pace));
    numerator = tz::ToInt16(header.BeatsPerMeasure);
    power = tz::ToInt16(tz::RoundHalfEven(std::log2(static_cast<double>(header.SingleBeatNote))));
  } catch (const std::exception& e) {
    host.MsgBox(std::string("Error: ") + e.what(), tz::Buttons::OK, tz::Icon::Exclamation);
    return false;
  }

  state_.RecordTicksPerMs =
      static_cast<float>(static_cast<float>(kMidTicksPerQuarter) / static_cast<float>(microsPerQuarter) * 1000.0f);
  state_.RecordSilent = true;
  player_.TempoAsMeta = false;
  state_.Recording = true;

  writer_ = std::make_unique<record::MidiFileWriter>(path);
  WriteControlTrack(microsPerQuarter, numerator, power, header.SongName);
  state_.Midifile1 = writer_.get();

  // The performance track starts 200 ms after this moment, as in the recording command.
  tz::Clock& clock = *state_.Clock;
  const uint32_t now = clock.timeGetTime();
  state_.RecordLastTime = static_cast<int32_t>(now);
  player_.RecordMetaTime = static_cast<int32_t>(now);
  clock.WaitUntilUs(clock.NowUs() + 200'000, host);

  writer_->SelectTrack(2);
  return true;
}

void MidRecording::WriteControlTrack(int32_t microsPerQuarter, int16_t numerator, int16_t power,
                                     const std::string& songName) {
  writer_->SetDivision(kMidTicksPerQuarter);
  writer_->SelectTrack(1);
  writer_->AddTempo(0, static_cast<uint32_t>(microsPerQuarter));
  writer_->AddTimeSignature(0, numerator, power);
  writer_->AddText(0, 1, songName);
  writer_->AddText(0, 1, std::string("Made by Quillbeat: ") + kWebAddress);
  writer_->AddSysEx(0, kGMResetData);
}

}  // namespace cli
