#include "player/MetaRecords.h"

#include "common/Host.h"
#include "common/Rounding.h"
#include "midi/MidiState.h"
#include "player/RunTimeError.h"
#include "record/MidiFileWriter.h"

namespace player {

void MetaRecords::Add(uint32_t nowMs, int32_t& RecordMetaTime, float RecordTicksPerMs, int32_t Value, int32_t Power,
                      const std::string& Text) {
  if (records_.size() >= kMaxMetaRecords) throw RunTimeError(kSubscriptOutOfRange);
  MetaRecord r;
  r.DelayMs = static_cast<int32_t>(nowMs - static_cast<uint32_t>(RecordMetaTime));
  r.TicksPerMs = RecordTicksPerMs;
  r.Value = Value;
  r.Power = Power;
  r.Text = Text;
  records_.push_back(std::move(r));
  RecordMetaTime = static_cast<int32_t>(nowMs);
}

namespace {

void AddRecord(record::MidiFileWriter& file, const MetaRecord& r, bool TempoAsMeta) {
  const auto delta = static_cast<uint32_t>(std::max(0.0, tz::RoundHalfEven(double(r.DelayMs) * r.TicksPerMs)));
  if (r.Power >= 1) {
    file.AddTimeSignature(delta, r.Value, r.Power);
  } else if (r.Value < 1) {
    file.AddText(delta, 6, r.Text);
  } else if (TempoAsMeta) {
    file.AddTempo(delta, static_cast<uint32_t>(r.Value));
  } else {
    file.AddText(delta, 6, "Tempo chg (" + r.Text + ")");
  }
}

}  // namespace

void FinishRecording(midi::State& state, tz::Host& host, const MetaRecords& records, bool TempoAsMeta) {
  record::MidiFileWriter* file = state.Midifile1;
  state.Recording = false;
  if (!file) return;
  file->SelectTrack(1);
  for (const MetaRecord& r : records.Records()) AddRecord(*file, r, TempoAsMeta);
  std::string error;
  if (!file->Finish(error)) {
    // The writer leaves no partial file behind; say so instead of claiming success.
    host.MsgBox("Error: " + error, tz::Buttons::OK, tz::Icon::Exclamation);
    return;
  }
  host.MsgBox("The file was recorded as " + file->Path(), tz::Buttons::OK, tz::Icon::Information);
}

}  // namespace player
