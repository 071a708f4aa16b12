#include "app/PerformanceSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/Host.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "midi/Settings.h"

namespace app {

const char* const kSlurPrompt =
    "Slurs (represented in .hds files with 'Sb...Se') are simulated by applying a factor (multiplier) to the "
    "Note ON and OFF velocities of the notes in the slur following the first.  The installation default is "
    ".75.\r\n\r\nIf you would rather simulate slurs using Midi messages instead, change this value to 1.0";
const char* const kNoteOffDelayPrompt =
    "You can enter here a delay in milliseconds between when a Note OFF message and Note ON message are issued "
    "to the same channel.  Range = 0 to 10.\r\nThis is mostly to help synchronize some computers and midi "
    "modules better.\r\nOthers may feel that adding a short delay adds warmth to the sound, or more playback "
    "realism, given that a real human would necessarily have a short delay when moving fingers from one note "
    "to the next.";

namespace {

constexpr int kUpper[3] = {128, 127, 127};

// The field's number rounded to 16 bits; nullopt when it does not fit.
std::optional<int16_t> FieldNumber(const std::string& text) {
  try {
    return tz::ToInt16(tz::LeadingNumber(text));
  } catch (const tz::OverflowError&) {
    return std::nullopt;
  }
}

// Every slurred velocity of a valid velocity fits 16 bits with this factor.
bool FactorUsable(float factor) {
  if (!std::isfinite(factor)) return false;
  try {
    midi::SlurredVelocity(127, factor);
    return true;
  } catch (const tz::OverflowError&) {
    return false;
  }
}

}  // namespace

PerformanceSettings::PerformanceSettings(midi::State& s, tz::Host& host) : s_(s), host_(host) {}

std::string PerformanceSettings::FrameCaption() const {
  return "Channel " + std::to_string(PanelChannel + 1) + " (right or left-click for other channels)";
}

bool PerformanceSettings::KeyPassesThrough(int keyAscii) {
  return keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9');
}

bool PerformanceSettings::KeyPress(int index, int& keyAscii) {
  if (KeyPassesThrough(keyAscii)) return true;
  const bool enter = keyAscii == 13;
  keyAscii = 0;
  if (enter) EnterField(index);
  return false;
}

bool PerformanceSettings::InsertedTextPasses(const std::string& text) {
  // Backspace passes as a key, but as a character in a text it is none of the field's.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c != 8 && KeyPassesThrough(static_cast<unsigned char>(c)); });
}

void PerformanceSettings::EnterField(int index) {
  if (index < 0 || index > 2) return;
  const auto n = FieldNumber(Text[index]);
  if (!n || *n < 1 || *n > kUpper[index]) {
    host_.MsgBox(kFieldRangeTexts[index], tz::Buttons::OK, tz::Icon::Exclamation, {});
    return;
  }
  auto& row = s_.ChannelInstrument[PanelChannel];
  if (index == 0) {
    row[0] = static_cast<int16_t>(*n - 1);
    s_.ProgramsDirty = true;
  } else {
    row[index] = *n;
    row[index + 2] = midi::SlurredVelocity(*n, s_.SlurVelocityFactor);
  }
}

void PerformanceSettings::StepperChanged(int index, int value) {
  if (value == 0 || index < 0 || index > 2) return;  // the stepper's own reset
  const int n = FieldNumber(Text[index]).value_or(0);
  const int u = kUpper[index];
  // The lower arrow counts down, the upper one up; both wrap around.
  int next;
  if (value > 0) next = n - 1 < 1 ? u : n - 1;
  else next = n + 1 > u ? 1 : n + 1;
  Text[index] = std::to_string(next);
  Changed();
  EnterField(index);
}

void PerformanceSettings::MouseDown(int button) {
  if (button != 1 && button != 2) return;
  const int step = ((button == 2) == s_.ChannelClickIncrease) ? 1 : -1;
  // What was typed is stored for the channel being left.
  for (int i = 0; i < 3; ++i) {
    EnterField(i);
    host_.DoEvents();
  }
  const int next = PanelChannel + step;
  ShowChannel(next < 0 ? 0 : next > 15 ? 15 : next);
}

void PerformanceSettings::ShowChannel(int channel) {
  PanelChannel = channel;
  const auto& row = s_.ChannelInstrument[channel];
  Text = {std::to_string(row[0] + 1), std::to_string(row[1]), std::to_string(row[2])};
  Changed();
}

std::string PerformanceSettings::DynCaption(int i) const {
  return std::string(kDynNames[i]) + "\t" + midi::SingleText(s_.DynFactors[i]);
}

std::string PerformanceSettings::DynamicCaption() const {
  const int i = s_.DefaultDynamic - 1;
  return std::string("Default &dynamic = ") + " " + (i >= 0 && i < 6 ? kDynShort[i] : "");
}

void PerformanceSettings::DefaultDynamicCommand(int i) {
  if (i < 0 || i > 5) return;
  DynChecked.fill(false);
  DynChecked[i] = true;
  s_.DefaultDynamic = static_cast<int16_t>(i + 1);
}

std::string PerformanceSettings::SlurFactorCaption() const {
  return "&Slur velocity factor... = " + midi::SingleText(s_.SlurVelocityFactor);
}

void PerformanceSettings::RecomputeSlurred() {
  for (auto& row : s_.ChannelInstrument) {
    row[3] = midi::SlurredVelocity(row[1], s_.SlurVelocityFactor);
    row[4] = midi::SlurredVelocity(row[2], s_.SlurVelocityFactor);
  }
}

void PerformanceSettings::SlurFactorCommand() {
  const auto answer = host_.InputBox(kSlurPrompt, {}, midi::SingleText(s_.SlurVelocityFactor));
  if (!answer || answer->empty()) return;
  const auto factor = static_cast<float>(tz::LeadingNumber(*answer));
  // A factor whose slurred velocities would not fit the table is refused.
  if (!FactorUsable(factor)) {
    host_.MsgBox("Invalid value.", tz::Buttons::OK, tz::Icon::None, {});
    return;
  }
  s_.SlurVelocityFactor = factor;
  RecomputeSlurred();
}

std::string PerformanceSettings::NoteOffDelayCaption() const {
  return "Note OFF/ON delay = " + std::to_string(s_.NoteOffDelay) + "ms...";
}

void PerformanceSettings::NoteOffDelayCommand() {
  const auto answer = host_.InputBox(kNoteOffDelayPrompt, {}, std::to_string(s_.NoteOffDelay));
  if (!answer || answer->empty()) return;
  const double n = tz::RoundHalfEven(tz::LeadingNumber(*answer));
  if (!(n >= 0 && n <= 10)) {
    host_.MsgBox("Invalid value.", tz::Buttons::OK, tz::Icon::None, {});
    return;
  }
  s_.NoteOffDelay = static_cast<int16_t>(n);
}

void PerformanceSettings::ApplyStartup(const midi::WindowSettings& w) {
  ShowChannel(0);
  DefaultDynamicCommand(s_.DefaultDynamic - 1);
  ResetAllChecked = w.ResetAllControllers;
  MisMatchIgnoreChecked = w.IgnoreNestErrors;
}

void PerformanceSettings::StoreSwitches(midi::WindowSettings& w) const {
  w.ResetAllControllers = ResetAllChecked;
  w.IgnoreNestErrors = MisMatchIgnoreChecked;
}

}  // namespace app
