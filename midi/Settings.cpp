#include "midi/Settings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "common/Flags.h"
#include "common/Host.h"
#include "common/IniFile.h"
#include "common/NumberText.h"
#include "common/ProgramPaths.h"
#include "common/Rounding.h"
#include "common/TextUtil.h"
#include "midi/Velocity.h"

namespace midi {
namespace {

constexpr const char* kMidi = "Midi";
constexpr const char* kGeneral = "General";
constexpr float kDefaultSlur = 0.75f;
constexpr float kDefaultDyn[6] = {0.53f, 0.7f, 0.85f, 1.0f, 1.13f, 1.28f};
constexpr const char* kDynKeys[6] = {"DynFactorPP", "DynFactorP", "DynFactorMP",
                                     "DynFactorMF", "DynFactorF", "DynFactorFF"};

// Reads keys in order, letting pending events run after each read.
class Reader {
 public:
  Reader(const tz::IniDocument& doc, tz::Host* host) : doc_(doc), host_(host) {}
  std::string operator()(const char* section, const std::string& key) {
    std::string v = doc_.Get(section, key);
    if (host_) host_->DoEvents();
    return v;
  }

 private:
  const tz::IniDocument& doc_;
  tz::Host* host_;
};

// The number at the start of the text as a 16-bit integer; nullopt when it does not fit.
std::optional<int16_t> ReadInt16(const std::string& text) {
  try {
    return tz::ToInt16(tz::LeadingNumber(text));
  } catch (const tz::OverflowError&) {
    return std::nullopt;
  }
}

int16_t IntInRange(const std::string& text, int lo, int hi, int16_t fallback) {
  const auto v = ReadInt16(text);
  return (v && *v >= lo && *v <= hi) ? *v : fallback;
}

// A single-precision number; zero, and what single precision cannot hold, give the default.
float SingleOrDefault(const std::string& text, float fallback) {
  const float v = static_cast<float>(tz::LeadingNumber(text));
  return (v == 0 || !std::isfinite(v)) ? fallback : v;
}

// "True"/"False" in any case, or a number (0 false); empty gives the default; other text too.
bool ReadBool(const std::string& text, bool fallback) {
  if (text.empty()) return fallback;
  if (tz::EqualsNoCase(text, "True")) return true;
  if (tz::EqualsNoCase(text, "False")) return false;
  if (const auto n = tz::WholeNumber(text)) return *n != 0;
  return fallback;
}

// A factor is usable when every slurred velocity of a valid velocity fits 16 bits.
bool FactorFits(float factor) {
  try {
    SlurredVelocity(127, factor);
    return true;
  } catch (const tz::OverflowError&) {
    return false;
  }
}

void ReadChannel(midi::State& s, Reader& read, int n) {
  auto& row = s.ChannelInstrument[n];
  // An empty value keeps the default already in the table.
  if (auto v = read(kMidi, ChannelKey("INSTRUMENT", n)); !v.empty()) row[0] = IntInRange(v, 0, 127, 0);
  if (auto v = read(kMidi, ChannelKey("VELOCITY", n)); !v.empty()) row[1] = IntInRange(v, 1, 127, 90);
  if (auto v = read(kMidi, ChannelKey("NOTEOFFVELOCITY", n)); !v.empty()) row[2] = IntInRange(v, 1, 127, 64);
  row[3] = SlurredVelocity(row[1], s.SlurVelocityFactor);
  row[4] = SlurredVelocity(row[2], s.SlurVelocityFactor);
}

void ReadDynamics(midi::State& s, Reader& read) {
  bool ppMissing = false;
  for (int i = 0; i < 6; ++i) {
    const std::string v = read(kMidi, kDynKeys[i]);
    s.DynFactors[i] = SingleOrDefault(v, kDefaultDyn[i]);
    if (i == 0) ppMissing = tz::LeadingNumber(v) == 0;
  }
  // Old files without dynamics mean mf; a file that has its own factors but no default means p.
  s.DefaultDynamic = IntInRange(read(kMidi, "DefaultDynamic"), 1, 6, ppMissing ? 4 : 2);
}

}  // namespace

std::string SingleText(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

int16_t SlurredVelocity(int16_t velocity, float factor) {
  // Limited here, where it is worked out: a data byte of 128 or more would be read as a status.
  return midi::LimitToDataByte(midi::VelocityProduct(velocity, factor));
}

std::string DefaultFretMap() { return tz::DataPath("Guitar.frt"); }
std::string DefaultHDMap() { return tz::DataPath("15-14B.dlc"); }

std::string ChannelKey(const char* base, int channel) {
  return channel == 0 ? std::string(base) : std::string(base) + std::to_string(channel);
}

void ReadStartupSettings(midi::State& s, WindowSettings& w, const tz::IniDocument& doc, tz::Host* host) {
  Reader read(doc, host);
  const float slur = SingleOrDefault(read(kMidi, "SlurVelocityFactor"), kDefaultSlur);
  s.SlurVelocityFactor = FactorFits(slur) ? slur : kDefaultSlur;
  for (int n = 0; n < 16; ++n) ReadChannel(s, read, n);
  ReadDynamics(s, read);
  s.NoteOffDelay = IntInRange(read(kMidi, "NoteOffDelay"), 0, 10, 0);
  w.ResetAllControllers = ReadBool(read(kMidi, "ResetAllControllers"), true);
  w.IgnoreNestErrors = ReadBool(read(kGeneral, "IgnoreNestErrors"), false);
  s.MidiVolume = IntInRange(read(kGeneral, "MidiVolume"), 1, 7, 4);
  s.ChannelClickIncrease = !tz::EqualsNoCase(read(kGeneral, "ChannelClickIncrease"), "Left");
  w.FRETMAP = read(kGeneral, "FRETMAP");
  if (w.FRETMAP.empty()) w.FRETMAP = DefaultFretMap();
  w.HDMAP = read(kGeneral, "HDMAP");
  if (w.HDMAP.empty()) w.HDMAP = DefaultHDMap();
  w.KeepMidiDrums = ReadBool(read(kGeneral, "KeepMidiDrums"), true);
}

void ReadStartupSettings(midi::State& s, WindowSettings& w, const std::string& fileName, tz::Host* host) {
  tz::IniDocument doc;
  doc.Load(fileName);
  ReadStartupSettings(s, w, doc, host);
}

void ReadSynthSettings(const std::string& fileName, SynthOptions& options) {
  tz::IniDocument doc;
  doc.Load(fileName);
  options.periodSize = IntInRange(doc.Get(kMidi, "SynthPeriodSize"), 64, 8192, kDefaultSynthPeriodSize);
  options.periods = IntInRange(doc.Get(kMidi, "SynthPeriods"), 2, 64, kDefaultSynthPeriods);
}

midi::DeviceSettingsText ReadDeviceSettings(const std::string& fileName, tz::Host* host) {
  tz::IniDocument doc;
  doc.Load(fileName);
  Reader read(doc, host);
  midi::DeviceSettingsText d;
  d.IN = read(kMidi, "IN");
  d.OUT = read(kMidi, "OUT");
  d.Method = read(kMidi, "Method");
  d.INName = read(kMidi, "INNAME");
  d.OUTName = read(kMidi, "OUTNAME");
  return d;
}

bool WriteShutdownSettings(const midi::State& s, const WindowSettings& w, const midi::DeviceChoice& d, int volumeLevel,
                           const std::string& fileName) {
  tz::IniDocument doc;
  std::error_code ec;
  // A file that is there but cannot be read must not be replaced by one holding only our keys.
  if (!doc.Load(fileName) && std::filesystem::exists(fileName, ec)) return false;
  bool ok = true;
  const auto set = [&](const char* section, const std::string& key, const std::string& value) {
    ok = doc.Set(section, key, value) && ok;
  };
  set(kGeneral, "MidiVolume", std::to_string(volumeLevel));
  set(kGeneral, "ChannelClickIncrease", s.ChannelClickIncrease ? "Right" : "Left");
  set(kGeneral, "IgnoreNestErrors", tz::FlagText(w.IgnoreNestErrors));
  set(kMidi, "ResetAllControllers", tz::FlagText(w.ResetAllControllers));
  set(kMidi, "Method", std::to_string(d.Method));
  set(kMidi, "IN", std::to_string(d.IN));
  set(kMidi, "OUT", std::to_string(d.OUT));
  set(kMidi, "SlurVelocityFactor", SingleText(s.SlurVelocityFactor));
  for (int n = 0; n < 16; ++n) {
    const auto& row = s.ChannelInstrument[n];
    set(kMidi, ChannelKey("INSTRUMENT", n), std::to_string(row[0]));
    set(kMidi, ChannelKey("VELOCITY", n), std::to_string(row[1]));
    set(kMidi, ChannelKey("NOTEOFFVELOCITY", n), std::to_string(row[2]));
  }
  for (int i = 0; i < 6; ++i) set(kMidi, kDynKeys[i], SingleText(s.DynFactors[i]));
  set(kMidi, "DefaultDynamic", std::to_string(s.DefaultDynamic));
  set(kMidi, "NoteOffDelay", std::to_string(s.NoteOffDelay));
  // After the keys of old: the devices by name, which a start prefers to their indexes.
  set(kMidi, "INNAME", d.INName);
  set(kMidi, "OUTNAME", d.OUTName);
  set(kGeneral, "KeepMidiDrums", tz::FlagText(w.KeepMidiDrums));
  return doc.Save(fileName) && ok;
}

bool WriteMapPath(const std::string& key, const std::string& path, const std::string& fileName) {
  return tz::WriteIniValue(kGeneral, key, path, fileName);
}

}  // namespace midi
