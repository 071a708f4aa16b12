#include "editor/BeatChecker.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/TextUtil.h"
#include "song/Notation.h"

namespace editor {
namespace {

constexpr const char* kIgnorePrompt =
    "If you want to ignore beats/measure errors on channel X or higher, enter the channel # here, or enter 0...\r\n"
    "...or, enter -1 to ignore *all* beats/measure errors, and just add new '[Bar Xx]' lines as necessary.";
constexpr const char* kBarQuestion = "Do you want me to add new '[Bar Xx]' lines if necessary?";

double RoundTo2(double value) { return tz::RoundHalfEven(value * 100.0) / 100.0; }

// A count as the message shows it: single precision, no trailing zeros.
std::string SingleText(float value) {
  std::ostringstream out;
  out.precision(7);
  out << value;
  return out.str();
}

// A line the checker cannot count; the run stops there and the list stays as it was.
struct LineProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int16_t HeaderNumber(const std::string& text) {
  const std::optional<double> value = tz::WholeNumber(text);
  if (!value) throw LineProblem("\"" + text + "\" is not a number");
  return tz::ToInt16(*value);
}

class BeatRun {
 public:
  BeatRun(PolyDurEditor& doc, tz::Host& host)
      : doc_(doc), host_(host), counts_(doc.Polyphony > 0 ? doc.Polyphony : 0) {}

  bool ignoreAll = false;
  bool addBars = false;
  int firstIgnored = 1;

  // Returns true when the run went to its end and the list was rebuilt.
  bool Run();

 private:
  // False when the last bar line's number cannot be continued (reported, the run stops).
  bool FindLastBar();
  std::optional<size_t> HeaderPass();
  void ReportProblem(int i, const std::string& reason);
  bool NotesPass(size_t first);
  void TimeLine(const std::string& line);
  bool CountLine(const std::string& line, int i);
  bool EndMeasure(int i);
  bool IsWrong() const;
  std::string ProblemText(int i) const;
  void StopAt(int i);
  const std::vector<std::string>& Lines() const { return doc_.Lines; }

  PolyDurEditor& doc_;
  tz::Host& host_;
  std::vector<float> counts_;
  int16_t beatsPerMeasure_ = 4;
  int16_t beatNote_ = 4;
  std::string carriedDur_ = "4";
  bool open_ = false;
  int32_t barNumber_ = 0;
  int barsAfter_ = 0;
  std::string output_;
};

bool BeatRun::FindLastBar() {
  for (int b = static_cast<int>(Lines().size()) - 1; b >= 0; --b) {
    const std::string& line = Lines()[b];
    const size_t blank = line.find(' ');
    if (!tz::StartsWithNoCase(line, "[Bar") || blank == std::string::npos) continue;
    barsAfter_ = b + 1;
    try {
      barNumber_ = tz::ToInt32(tz::RoundHalfEven(tz::LeadingNumber(std::string_view(line).substr(blank + 1))));
    } catch (const std::exception&) {
      ReportProblem(b, "the bar number does not fit 32 bits");
      return false;
    }
    return true;
  }
  return true;
}

std::optional<size_t> BeatRun::HeaderPass() {
  size_t i = 0;
  for (; i < Lines().size(); ++i) {
    doc_.SetSelected(static_cast<int>(i), false);
    const std::string& line = Lines()[i];
    if (tz::EqualsNoCase(tz::TrimSpaces(line), "[Notes]")) break;
    try {
      if (tz::StartsWithNoCase(line, "Beats Per Measure=")) {
        beatsPerMeasure_ = HeaderNumber(line.substr(18));
      } else if (tz::StartsWithNoCase(line, "SINGLE BEAT NOTE=")) {
        beatNote_ = HeaderNumber(line.substr(17));
        carriedDur_ = std::to_string(beatNote_);
      }
    } catch (const std::exception& problem) {
      ReportProblem(static_cast<int>(i), problem.what());
      return std::nullopt;
    }
    output_ += line + "\r\n";
  }
  return i;
}

void BeatRun::ReportProblem(int i, const std::string& reason) {
  // A problem past the last line (where a last bar line would go) is shown with the last line.
  const int last = static_cast<int>(Lines().size()) - 1;
  const std::string& text = Lines().empty() ? std::string() : Lines()[static_cast<size_t>(std::min(i, last))];
  host_.MsgBox("The beats cannot be counted on line " + std::to_string(i) + ":\r\n" + text + "\r\n" + reason,
               tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
  StopAt(i);
}

void BeatRun::TimeLine(const std::string& line) {
  const std::vector<std::string> parts = tz::Split(line.size() > 6 ? line.substr(6) : std::string(), '/');
  if (parts.size() < 2 || parts[1].empty()) throw LineProblem("the time signature cannot be read");
  const std::string beats = tz::TrimSpaces(parts[0]);
  const std::string note = tz::TrimSpaces(parts[1].substr(0, parts[1].size() - 1));
  beatsPerMeasure_ = tz::ToInt16(tz::RoundHalfEven(tz::LeadingNumber(beats)));
  beatNote_ = tz::ToInt16(tz::RoundHalfEven(tz::LeadingNumber(note)));
  carriedDur_ = std::to_string(beatNote_);
}

bool BeatRun::CountLine(const std::string& line, int i) {
  const std::vector<std::string> fields = tz::Split(line, '/');
  if (fields.size() < counts_.size()) throw LineProblem("the line has fewer voices than the song");
  for (size_t j = 0; j < counts_.size(); ++j) {
    const std::string token = tz::TrimSpaces(fields[j]);
    if (token.empty()) throw LineProblem("voice " + std::to_string(j + 1) + " is empty");
    if (token.front() == 'x' || token.front() == 'X') continue;
    int16_t bridge = 0;
    song::NoteToken t;
    try {
      t = song::DecodeNote(token, carriedDur_, bridge, false);
    } catch (const std::exception&) {
      throw LineProblem("\"" + token + "\" is not a note");
    }
    const double b = TokenBeats(carriedDur_, t.k2, t.Dots, t.Triplet, beatNote_);
    if (RoundTo2(counts_[j] + b) > beatsPerMeasure_ && !EndMeasure(i)) return false;
    counts_[j] = static_cast<float>(counts_[j] + b);
    open_ = true;
  }
  return true;
}

bool BeatRun::NotesPass(size_t first) {
  for (size_t n = first; n < Lines().size(); ++n) {
    const int i = static_cast<int>(n);
    doc_.SetSelected(i, false);
    const std::string& line = Lines()[n];
    try {
      if (tz::StartsWithNoCase(line, "[Time")) {
        if (open_ && !EndMeasure(i)) return false;
        TimeLine(line);
      } else if (!line.empty() && line.front() != '[' && line.front() != ';' &&
                 tz::Split(line, '/').size() >= std::min<size_t>(3, counts_.size())) {
        if (!CountLine(line, i)) return false;
      }
    } catch (const std::exception& problem) {
      ReportProblem(i, problem.what());
      return false;
    }
    output_ += line + "\r\n";
  }
  return !open_ || EndMeasure(static_cast<int>(Lines().size()));
}

bool BeatRun::IsWrong() const {
  for (int k = 0; k < firstIgnored - 1 && k < static_cast<int>(counts_.size()); ++k)
    if (RoundTo2(counts_[k]) != beatsPerMeasure_) return true;
  return false;
}

std::string BeatRun::ProblemText(int i) const {
  std::string text = "Problem on line " + std::to_string(i) + "\r\nTime " + std::to_string(beatsPerMeasure_) + "/" +
                     std::to_string(beatNote_) + "\r\nBeats/channel:";
  for (size_t k = 0; k < counts_.size(); ++k)
    text += "\r\nChannel " + std::to_string(k + 1) + ": " + SingleText(counts_[k]);
  return text + "\r\nDo you want to continue?";
}

void BeatRun::StopAt(int i) {
  const int last = static_cast<int>(Lines().size()) - 1;
  doc_.SelectOnly(std::min(i, last));
}

bool BeatRun::EndMeasure(int i) {
  if (!ignoreAll && IsWrong()) {
    if (host_.MsgBox(ProblemText(i), tz::Buttons::YesNo, tz::Icon::Exclamation, tz::kAppTitle) != tz::Answer::Yes) {
      StopAt(i);
      return false;
    }
  }
  if (addBars && i > barsAfter_) {
    if (barNumber_ == INT32_MAX) {
      ReportProblem(i, "the next bar number does not fit 32 bits");
      return false;
    }
    output_ += "[Bar " + std::to_string(++barNumber_) + "]\r\n";
    // Marked at once: a run stopped at a later measure still counts as a change.
    doc_.EditorDirty = true;
  }
  std::fill(counts_.begin(), counts_.end(), 0.0f);
  open_ = false;
  return true;
}

bool BeatRun::Run() {
  if (addBars && !FindLastBar()) return false;
  const std::optional<size_t> notesStart = HeaderPass();
  if (!notesStart || !NotesPass(*notesStart)) return false;
  if (output_.size() >= 2) output_.resize(output_.size() - 2);
  doc_.LoadEditorText(output_);
  return true;
}

}  // namespace

double TokenBeats(const std::string& ThisDur, int16_t k2, int16_t Dots, bool Triplet, int16_t beatNote) {
  const int length = static_cast<int>(ThisDur.size()) - Dots - k2 + 1;
  if (k2 < 1 || length <= 0 || static_cast<size_t>(k2 - 1) > ThisDur.size())
    throw std::invalid_argument("the duration \"" + ThisDur + "\" has no note value");
  const std::optional<double> value = tz::WholeNumber(ThisDur.substr(k2 - 1, length));
  const double N = value ? tz::RoundHalfEven(*value) : 0;
  if (N <= 0) throw std::invalid_argument("the duration \"" + ThisDur + "\" has no note value");
  double b = beatNote / N;
  if (Dots == 1) b = b + beatNote / (2 * N);
  if (Dots == 2) b = beatNote / (N * 1.33333) + b;
  if (Triplet) b = b * 0.666666666666667;
  return b;
}

void RunBeatChecker(PolyDurEditor& doc, tz::Host& host) {
  const std::optional<std::string> answer =
      host.InputBox(kIgnorePrompt, tz::kAppTitle, std::to_string(doc.IgnoreFromChannel));
  if (!answer || answer->empty()) return;
  const double v = std::clamp(tz::RoundHalfEven(tz::LeadingNumber(*answer)), -32768.0, 32767.0);
  doc.IgnoreFromChannel = static_cast<int16_t>(v);
  BeatRun run(doc, host);
  const int voices = std::max<int>(doc.Polyphony, 0);
  if (v < 0) {
    run.ignoreAll = run.addBars = true;
  } else {
    // An answer past the last voice checks every voice.
    run.firstIgnored = v <= 0 ? voices + 1 : std::min<int>(static_cast<int>(v), voices + 1);
    run.addBars = host.MsgBox(kBarQuestion, tz::Buttons::YesNo, tz::Icon::Question, tz::kAppTitle, tz::Answer::No) ==
                  tz::Answer::Yes;
  }
  host.SetPointer(tz::Pointer::Hourglass);
  run.Run();
  host.SetPointer(tz::Pointer::Default);
}

}  // namespace editor
