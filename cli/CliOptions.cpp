/*
 * Turns the program's arguments into a set of options or an error message, and builds the usage,
 * help and version texts. One table of option rows drives both: the parser looks each argument up
 * in it and calls the row's function, and the help text is printed from the same rows in table
 * order. Each function checks its value and writes to the parser's shared options or sets its
 * error text. Rules that involve several options are checked only after the last argument has been
 * read, so the order of the options on the line does not matter.
 */
#include "cli/CliOptions.h"

#include "common/ProgramInfo.h"
#include "song/midi/MidiToPolyDur.h"

namespace cli {

namespace {

// Reads an unsigned decimal number, or gives nullopt. Signs are refused too, so "-5" never gets
// through, while leading zeros are accepted: "007" is 7.
std::optional<int> WholeInt(const std::string& text) {
  // Strict: digits only, so "1e2", " 5" and "0x10" are refused.
  if (text.empty() || text.size() > 9) return std::nullopt;
  // Nine digits at most keep the result within a 32-bit int: the largest, 999999999, is below
  // 2147483647. With the digit check this means std::stoi cannot throw here; raising the limit to
  // ten would let "9999999999" end in an exception.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(text);
}

// A gain in decibels: an optional sign, digits and an optional fraction, within -60..60.
bool ParseGain(const std::string& text, std::optional<double>& db) {
  // Index of the first character after an optional sign. A sign anywhere else fails in the loop
  // below, as in "6-" or "--6".
  size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  size_t digits = 0, points = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] == '.') ++points;
    else if (text[k] >= '0' && text[k] <= '9') ++digits;
    else return false;
  }
  // Everything std::stod could throw on has to be refused before it is called: an empty text, a
  // bare sign or a lone "." has no digit, and 12 characters cannot overflow a double. ".5" and
  // "5." both pass, since one digit on either side of the point is enough.
  if (digits == 0 || points > 1 || text.size() > 12) return false;
  const double value = std::stod(text);
  if (value < -60 || value > 60) return false;
  // Written only after every check, so a refused text leaves the caller's gain as it was.
  db = value;
  return true;
}

bool ParseSpeed(const std::string& text, int& percent) {
  auto v = WholeInt(text);
  // The remainder test leaves ten values: 10, 20 and so on to 100. "55" is refused rather than
  // rounded.
  if (!v || *v < 10 || *v > 100 || *v % 10 != 0) return false;
  percent = *v;
  return true;
}

// "off" is accepted here by name, apart from the grid values that smf::ParseGrid understands.
bool IsGrid(const std::string& text) { return text == "off" || smf::ParseGrid(text).has_value(); }

// Splits at the first dash, and both halves must be whole numbers. "3-7" gives 3 and 7, and "5-5"
// is a single line. "3-" fails on its empty half, "-3-7" on the empty text before its first dash,
// and "3-7-9" because "7-9" is not a number. Whether the song has that many lines is not checked
// here.
bool ParseLines(const std::string& text, std::optional<int>& first, std::optional<int>& last) {
  const auto dash = text.find('-');
  if (dash == std::string::npos) return false;
  auto a = WholeInt(text.substr(0, dash));
  auto b = WholeInt(text.substr(dash + 1));
  if (!a || !b || *a > *b) return false;
  first = *a;
  last = *b;
  return true;
}

// Also applied to the first and last fields of --trainer, so both options accept the same tempos.
bool ParseTempo(const std::string& text, int& percent) {
  auto v = WholeInt(text);
  if (!v || *v < player::kMinTempoPercent || *v > player::kMaxTempoPercent || *v % player::kTempoPercentStep != 0)
    return false;
  percent = *v;
  return true;
}

// START:STEP:EVERY:TARGET: the tempos from 25 to 200 and the step up to 175 in steps of 5, EVERY
// one pass or more.
bool ParseTrainer(const std::string& text, player::PracticeSettings& p) {
  int values[4];
  size_t from = 0;
  for (int k = 0; k < 4; ++k) {
    // The last field runs to the end of the text instead of to a colon. In "60:5:2:100" the colons
    // are at 2, 4 and 6, and the fourth field is "100". A fifth field would end up in the fourth
    // as "100:1", which WholeInt refuses, and a missing one leaves find without a colon.
    const size_t colon = k < 3 ? text.find(':', from) : text.size();
    if (colon == std::string::npos) return false;
    auto v = WholeInt(text.substr(from, colon - from));
    if (!v) return false;
    values[k] = *v;
    from = colon + 1;
  }
  int start = 0, target = 0;
  // The numbers go back to text so that ParseTempo stays the one place that knows the tempo rule.
  if (!ParseTempo(std::to_string(values[0]), start) || !ParseTempo(std::to_string(values[3]), target)) return false;
  if (values[1] < player::kTempoPercentStep || values[1] % player::kTempoPercentStep != 0 || values[1] > 175 ||
      values[2] < 1)
    return false;
  // The settings are filled in only now that all four fields have passed, so a failure never
  // leaves a half-set trainer.
  p.trainer = true;
  p.trainerStart = start;
  p.trainerStep = values[1];
  p.trainerEvery = values[2];
  p.trainerTarget = target;
  return true;
}

// The state of one parse, shared by the table's functions through a reference. It is meant for a
// single Run: the counters and flags are not reset. It keeps only a reference to the arguments, so
// they must outlive it.
struct Parser {
  explicit Parser(const std::vector<std::string>& a) : args(a) {}
  const std::vector<std::string>& args;
  // Index of the argument being read. Run steps it and Option moves it on past a value taken from
  // the next argument, so both must use this same member.
  size_t i = 0;
  CliOptions o;
  std::string error;
  // Only noted while the arguments are read; Run acts on them after its loop.
  bool listPorts = false, help = false, version = false;
  // Tells a number of passes typed after --loop from one that PracticeFits fills in for the
  // trainer.
  bool loopPassesGiven = false;
  int outputs = 0;

  // The result is always false, so a check can report and fail in one expression: "ok ||
  // Fail(why)" or "return Fail(why)".
  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

  bool NonEmpty(const std::string& name, const std::string& v) { return !v.empty() || Fail(name + " needs a value"); }

  bool SetOutput(OutputMode m) {
    // Counts the uses and not the kinds, so giving --mid twice is refused as well.
    if (++outputs > 1) return Fail("choose only one of --events, --mid, --wav, --hds and --port");
    o.mode = m;
    return true;
  }

  // --thru plays a keyboard through to --port's output (or the built-in synthesizer): no song.
  bool Thru() {
    if (!o.songPath.empty()) return Fail("--thru plays no song");
    if (o.mode != OutputMode::RealTime && o.mode != OutputMode::Port) return Fail("--thru goes with --port only");
    // The speed is compared by value, so "--speed 100" passes here although it was given, while
    // "--speed 50" is refused.
    if (o.tune || o.song || !o.grid.empty() || o.firstLine || o.speedPercent != 100 || !o.soundFont.empty() ||
        o.practice.Active() || o.gainDb || o.fit || !o.mapPath.empty())
      return Fail("--thru goes with --port and --settings only");
    // Replaces the mode that --port may have set. From here on only a non-empty portName tells
    // that an output was chosen.
    o.mode = OutputMode::Thru;
    return true;
  }

  // A practice option turns the practice mode on: its tempo replaces the Song Speed.
  bool Practise() { return o.practice.practiceMode = true; }
  bool PracticeFits();

  bool Option(const std::string& arg);
  bool Run();
};

// One row per option: the parser and the --help text are both made from this table, so an
// option is added in one place. `value` names the option's value (nullptr for a switch); the
// value reaches `apply` already checked to be given, and non-empty unless `mayBeEmpty`. A value
// in brackets ("[N]") is optional: it is the text after "=", or the next argument when that is a
// whole number; `apply` gets "" without it.
struct OptionRow {
  // HelpText compares this by address and not by text. Rows of one group must use the same
  // constant and stand next to each other, or the heading is printed again.
  const char* group;  // the --help heading the option is listed under
  const char* name;
  const char* alias;  // a short form, or nullptr
  const char* value;
  const char* help;
  // A plain function pointer, so the lambdas in the table can capture nothing and reach all state
  // through the Parser. One that returns false should have called Fail first, since the error text
  // is all that the caller gets to see.
  bool (*apply)(Parser& p, const std::string& name, const std::string& value);
};

constexpr const char* kOutput =
    "What to do with the song (choose one; without any, it plays in real time to the "
    "built-in synthesizer):";
constexpr const char* kPlaying = "How it plays:";
constexpr const char* kPractice = "Practising a passage (the practice mode of the window):";
constexpr const char* kFit = "Fitting the song to a hammered dulcimer:";
constexpr const char* kWithoutSong = "Without a song:";
constexpr const char* kOther = "Other:";

// The order of the rows is the order of the help text. Lookup does not depend on it.
const OptionRow kOptions[] = {
    {kOutput, "--events", nullptr, nullptr,
     "print every MIDI message the song sends, one a line: its time in milliseconds, a tab, its bytes in "
     "hexadecimal; nothing waits, so it finishes at once",
     [](Parser& p, const std::string&, const std::string&) { return p.SetOutput(OutputMode::Events); }},
    {kOutput, "--mid", nullptr, "OUT.mid",
     "record the performance into a Standard MIDI File (120 ticks per quarter note, tempo changes as markers) "
     "without playing it aloud",
     [](Parser& p, const std::string&, const std::string& v) {
       // The comma expression turns the assignment into a true result. The path is stored only if
       // SetOutput accepted the mode, and the same pattern serves the other outputs that take a
       // value.
       return p.SetOutput(OutputMode::Mid) && ((p.o.midPath = v), true);
     }},
    {kOutput, "--wav", nullptr, "OUT.wav",
     "render the performance with the built-in synthesizer into a 44.1 kHz 16-bit stereo WAV file, faster than "
     "real time, its loudest moment at -1 dB of full scale (see --gain); the last notes ring out for two seconds",
     [](Parser& p, const std::string&, const std::string& v) {
       return p.SetOutput(OutputMode::Wav) && ((p.o.wavPath = v), true);
     }},
    {kOutput, "--hds", nullptr, "OUT.hds",
     "write the song as it was read (an ABC tune or a MIDI file after its conversion) as a .hds file",
     [](Parser& p, const std::string&, const std::string& v) {
       return p.SetOutput(OutputMode::Hds) && ((p.o.hdsPath = v), true);
     }},
    {kOutput, "--port", nullptr, "NAME",
     "play in real time to the first MIDI output whose name contains NAME (see --list-ports)",
     [](Parser& p, const std::string&, const std::string& v) {
       return p.SetOutput(OutputMode::Port) && ((p.o.portName = v), true);
     }},
    {kPlaying, "--soundfont", nullptr, "F.sf2",
     "with --wav: render with this sound font instead of the General MIDI one",
     [](Parser& p, const std::string&, const std::string& v) { return (p.o.soundFont = v), true; }},
    {kPlaying, "--gain", nullptr, "DB",
     "with --wav: amplify the rendering by DB decibels (-60 to 60; 0 keeps the synthesizer's own level) instead "
     "of raising its loudest moment to -1 dB of full scale; it is lowered where it would clip",
     [](Parser& p, const std::string&, const std::string& v) {
       // The message is built only when ParseGain fails, because || stops at the first true
       // operand.
       return ParseGain(v, p.o.gainDb) || p.Fail("--gain takes decibels from -60 to 60, not \"" + v + "\"");
     }},
    {kPlaying, "--tune", nullptr, "X", "play the tune of an ABC file whose X: field is X (default: the first tune)",
     [](Parser& p, const std::string&, const std::string& v) {
       p.o.tune = WholeInt(v);
       // Unlike --song, which starts at 1, any whole number is accepted here, 0 included.
       return p.o.tune.has_value() || p.Fail("--tune takes a tune's X: number, not \"" + v + "\"");
     }},
    {kPlaying, "--song", nullptr, "N",
     "play song N (from 1) of a MIDI file of format 2, which holds several songs one after another (default: the "
     "first)",
     [](Parser& p, const std::string&, const std::string& v) {
       p.o.song = WholeInt(v);
       return (p.o.song && *p.o.song >= 1) || p.Fail("--song takes a song's number from 1, not \"" + v + "\"");
     }},
    {kPlaying, "--grid", nullptr, "VALUE",
     "move the notes of a MIDI file to the nearest 8th, 16th or 32nd (8, 16, 32; 16T with the triplet places "
     "too); off keeps the file's own ticks. Without it a file written by a notation program keeps its times and a "
     "played one gets the grid that fits it",
     [](Parser& p, const std::string&, const std::string& v) {
       // Keeps the text and not the parsed grid, so an empty string can mean that the option was
       // not given, as distinct from "off".
       return (IsGrid(v) || p.Fail("--grid takes 8, 16 or 32 (T for triplets) or off, not \"" + v + "\"")) &&
              ((p.o.grid = v), true);
     }},
    {kPlaying, "--no-drums", nullptr, nullptr,
     "leave out the drums of a MIDI file (its notes on channel 10); the import's report on standard error counts "
     "them",
     [](Parser& p, const std::string&, const std::string&) { return p.o.noDrums = true; }},
    {kPlaying, "--speed", nullptr, "PERCENT",
     "the Song Speed entry: 100, 90, ... 10. Each step below 100 makes every note a tenth longer: 50 plays each "
     "note 1.5 times as long, 10 (the slowest) 1.9 times as long",
     [](Parser& p, const std::string&, const std::string& v) {
       // Needed because a percentage of 100 looks the same as no --speed at all. With the flag,
       // PracticeFits can refuse "--speed 100 --tempo 70" too.
       p.o.speedGiven = true;
       return ParseSpeed(v, p.o.speedPercent) || p.Fail("--speed takes 100, 90, ... 10, not \"" + v + "\"");
     }},
    {kPlaying, "--lines", nullptr, "FIRST-LAST",
     "play only the lines FIRST to LAST of the song's list, counted from 0, as selecting them in the window would",
     [](Parser& p, const std::string&, const std::string& v) {
       return ParseLines(v, p.o.firstLine, p.o.lastLine) ||
              p.Fail("--lines takes FIRST-LAST with FIRST <= LAST, not \"" + v + "\"");
     }},
    {kPlaying, "--settings", nullptr, "FILE",
     "read the instruments, velocities and volume from FILE instead of the program's settings file "
     "(a missing FILE means the defaults)",
     [](Parser& p, const std::string&, const std::string& v) { return (p.o.settingsPath = v), true; }},
    {kPlaying, "--yes", nullptr, nullptr,
     "answer Yes to every question a song asks (go on past a bad line); without it a question is asked when "
     "standard input is a terminal (y, then Enter, is Yes) and answered No otherwise",
     [](Parser& p, const std::string&, const std::string&) { return p.o.yes = true; }},
    {kPractice, "--loop", nullptr, "[N]",
     "play the song (or the --lines) N times over, each pass starting where the last note of the one before "
     "ends; without N until Ctrl-C (with --events, --mid and --wav N is needed, unless a --trainer gives it)",
     [](Parser& p, const std::string&, const std::string& v) {
       p.o.practice.loop = true;
       // Without a number the loop is endless and loopPassesGiven stays unset, which PracticeFits
       // checks for the outputs that have to come to an end.
       if (v.empty()) return true;
       const auto n = WholeInt(v);
       if (!n || *n < 1) return p.Fail("--loop takes a number of passes of 1 or more, not \"" + v + "\"");
       p.o.practice.passes = *n;
       return p.loopPassesGiven = true;
     }},
    {kPractice, "--tempo", nullptr, "PERCENT",
     "play at PERCENT of the written tempo, 25 to 200 in steps of 5 (70 plays every note 100/70 times as long, "
     "every tempo change too); replaces --speed",
     [](Parser& p, const std::string&, const std::string& v) {
       return p.Practise() && (ParseTempo(v, p.o.practice.tempoPercent) ||
                               p.Fail("--tempo takes a percentage from 25 to 200 in steps of 5, not \"" + v + "\""));
     }},
    {kPractice, "--trainer", nullptr, "START:STEP:EVERY:TARGET",
     "the speed trainer: loop, starting at START % of the written tempo and raising it by STEP % every EVERY "
     "passes up to TARGET %, where it goes on (60:5:2:100); with --events, --mid and --wav without --loop N it "
     "ends after EVERY passes at the target",
     [](Parser& p, const std::string&, const std::string& v) {
       return p.Practise() && (ParseTrainer(v, p.o.practice) ||
                               p.Fail("--trainer takes START:STEP:EVERY:TARGET (tempos from 25 to 200 and a step in "
                                      "steps of 5, EVERY 1 or more passes), not \"" +
                                      v + "\""));
     }},
    {kPractice, "--count-in", nullptr, "MEASURES",
     "click 1 or 2 measures before the first pass, in the time signature and tempo of the first line played",
     [](Parser& p, const std::string&, const std::string& v) {
       const auto n = WholeInt(v);
       // 0 stands for a refused value and is what the test below looks for. "3" and "abc" both
       // become 0 and lead to the same message.
       p.o.practice.countInMeasures = n && *n >= 1 && *n <= 2 ? *n : 0;
       return p.Practise() &&
              (p.o.practice.countInMeasures > 0 || p.Fail("--count-in takes 1 or 2 measures, not \"" + v + "\""));
     }},
    {kPractice, "--metronome", nullptr, nullptr,
     "click every beat while the song plays, following its time signature and tempo lines, the first beat of a "
     "measure on a higher wood block; the clicks go out on channel 10 and never into --mid's file",
     [](Parser& p, const std::string&, const std::string&) { return p.Practise() && (p.o.practice.metronome = true); }},
    {kFit, "--fit", nullptr, nullptr,
     "first transpose the song (by -12 to +12 semitones, none when it fits) to the key that gives the most notes a "
     "place on the dulcimer map, and give every note the bridge digit that makes the hammers travel least; what "
     "it did goes to standard error. The song then plays, or --hds writes it, that way: only the transposition "
     "changes the sound",
     [](Parser& p, const std::string&, const std::string&) { return p.o.fit = true; }},
    {kFit, "--map", nullptr, "FILE.dlc",
     "with --fit: the dulcimer map to fit to (default: the 15/14 map that comes "
     "with the program)",
     [](Parser& p, const std::string&, const std::string& v) { return (p.o.mapPath = v), true; }},
    {kWithoutSong, "--thru", nullptr, "IN-PORT",
     "play the MIDI keyboard on the first input whose name contains IN-PORT through to the output (--port, or "
     "the built-in synthesizer), each message described on a line of its own; Ctrl-C ends it",
     [](Parser& p, const std::string&, const std::string& v) { return (p.o.thruPort = v), true; }},
    {kWithoutSong, "--list-ports", nullptr, nullptr,
     "list the MIDI inputs and outputs, one a line: \"in\" or \"out\", a tab, its number, a tab, its name",
     [](Parser& p, const std::string&, const std::string&) { return p.listPorts = true; }},
    {kOther, "--verbose", nullptr, nullptr,
     "show what the sound and MIDI libraries (ALSA, JACK, FluidSynth) print while they start; without it they "
     "stay quiet and only the program's own messages appear",
     [](Parser& p, const std::string&, const std::string&) { return p.o.verbose = true; }},
    {kOther, "--help", "-h", nullptr, "show this help and exit",
     [](Parser& p, const std::string&, const std::string&) { return p.help = true; }},
    {kOther, "--version", nullptr, nullptr, "show the version and exit",
     [](Parser& p, const std::string&, const std::string&) { return p.version = true; }},
};

// Matches whole names only, so "--verb" does not find --verbose. The result points into the static
// table and is nullptr for an unknown name.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name || (row.alias && name == row.alias)) return &row;
  return nullptr;
}

// Handles one argument that starts with a dash, together with its value. Returns false with the
// error set when the option is unknown, its value is missing or unwanted, or its row's function
// refuses it.
bool Parser::Option(const std::string& arg) {
  std::string name = arg;
  std::optional<std::string> inline_;  // "--opt=VALUE"
  // Splits at the first "=", so a value may contain others: "--mid=a=b.mid" names the file
  // "a=b.mid". The optional keeps "--opt=" (an empty value) apart from "--opt" (none), which is
  // why "--verbose=" is refused as a switch with a value.
  if (auto eq = arg.find('='); eq != std::string::npos) {
    name = arg.substr(0, eq);
    inline_ = arg.substr(eq + 1);
  }
  const OptionRow* row = FindOption(name);
  if (!row) return Fail("unknown option " + name);
  if (!row->value) return inline_ ? Fail(name + " takes no value") : row->apply(*this, name, {});
  if (row->value[0] == '[') {
    // An empty text after "=" is passed on as "x", which is no number, so "--loop=" is refused
    // instead of being taken for --loop without a number.
    if (inline_) return row->apply(*this, name, inline_->empty() ? "x" : *inline_);
    // The next argument is taken only if it is a whole number. In "--loop 3 song.hds" the 3 is
    // used up, while in "--loop song.hds" the path is left for Run. A song whose file is named
    // "12" can be given as "--loop -- 12".
    if (i + 1 < args.size() && WholeInt(args[i + 1])) return row->apply(*this, name, args[++i]);
    return row->apply(*this, name, {});
  }
  std::string v;
  // A required value is taken from the next argument whatever it starts with. That is what makes
  // "--gain -6" work, and it also means that "--mid --wav" records into a file named "--wav".
  if (inline_) v = *inline_;
  else if (i + 1 >= args.size()) return Fail("missing value after " + name);
  else v = args[++i];
  return NonEmpty(name, v) && row->apply(*this, name, v);
}

// Reads all arguments first, then settles the mode and the rules between options. Returns false as
// soon as something fails, with the reason in error.
bool Parser::Run() {
  bool optionsEnded = false;
  for (i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--" every argument counts as the song's path, so a file whose name begins with a dash
    // can be played. A lone "-" is shorter than an option and is taken as a path too.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      if (!Option(a)) return false;
    } else {
      if (!o.songPath.empty()) return Fail("only one song can be played");
      // An empty songPath means that no song was given, so an empty argument has to be refused
      // here and cannot be stored.
      if (a.empty()) return Fail("the song's path is empty");
      o.songPath = a;
    }
  }
  // As on every GNU program, --help and --version answer whatever else the line holds.
  if (help || version) {
    // Help wins when both were given. Returning here skips the checks below, so neither option
    // needs a song.
    o.mode = help ? OutputMode::Help : OutputMode::Version;
    return true;
  }
  if (listPorts) {
    // Counts the raw arguments, so even a repeated --list-ports or an added --verbose is refused.
    if (args.size() != 1) return Fail("--list-ports takes no other argument");
    o.mode = OutputMode::ListPorts;
    return true;
  }
  // Must come before the test for a missing song, since this mode has none. Thru makes its own
  // checks, and those below are not reached.
  if (!o.thruPort.empty()) return Thru();
  if (o.songPath.empty()) return Fail("no song given");
  // Tested here and not when the option is read, so that "--soundfont F.sf2 --wav OUT.wav" is as
  // good as the reverse order.
  if (!o.soundFont.empty() && o.mode != OutputMode::Wav) return Fail("--soundfont goes with --wav");
  if (o.gainDb && o.mode != OutputMode::Wav) return Fail("--gain goes with --wav");
  if (!o.mapPath.empty() && !o.fit) return Fail("--map goes with --fit");
  return PracticeFits();
}

// The last step of Run for a song: checks the practice options against each other and against the
// output, and fills in the number of passes where a trainer has to end.
bool Parser::PracticeFits() {
  // Copied to the options because the caller receives only those and never sees the Parser.
  o.loopPassesGiven = loopPassesGiven;
  if (o.speedGiven && o.practice.practiceMode)
    return Fail("--speed does not go with --tempo, --trainer, --count-in and --metronome: give the tempo with --tempo");
  // Compares the value, so "--tempo 100" beside --trainer is let through and any other tempo is
  // refused.
  if (o.practice.trainer && o.practice.tempoPercent != 100)
    return Fail("--tempo does not go with --trainer: the trainer sets the tempo of each pass");
  // These outputs run to their end with nobody there to press Ctrl-C, so an endless loop would
  // never finish. Real-time playing and --port may loop without a number.
  const bool conversion = o.mode == OutputMode::Events || o.mode == OutputMode::Mid || o.mode == OutputMode::Wav;
  if (conversion && o.practice.loop && !loopPassesGiven && !o.practice.trainer)
    return Fail("--loop needs a number of passes with --events, --mid and --wav");
  // A trainer without a number of passes ends once it has played its target EVERY times.
  if (conversion && o.practice.trainer && !loopPassesGiven) o.practice.passes = o.practice.TrainerPasses();
  return true;
}

// Appends `text` as words wrapped to `width` columns, each line after the first indented by
// `indent` blanks; `column` is where the text starts on the first line.
void AppendWrapped(std::string& out, const std::string& text, size_t column, size_t indent, size_t width) {
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const size_t word = end - start;
    // The 1 is the blank before the word, and a line may fill the width exactly. With a width of
    // 79 and 70 columns used, a word of 8 letters still fits (70 + 1 + 8 = 79) and one of 9 moves
    // down. The first word is never moved, and a word longer than the width is not split.
    if (!first && column + 1 + word > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out.append(text, start, word);
    column += word;
    first = false;
    // Steps over the blank. After the last word this is one past the end of the text, which ends
    // the loop.
    start = end + 1;
  }
  // Written even for an empty text, so whatever is appended next starts at the beginning of a
  // line.
  out += '\n';
}

}  // namespace

// Exactly one side of the result is filled: the options with an empty error, or nullopt with the
// message. Options read before a failure are dropped with the Parser.
ParseResult ParseCliArgs(const std::vector<std::string>& args) {
  Parser p(args);
  if (!p.Run()) return {std::nullopt, p.error};
  return {p.o, {}};
}

std::string UsageText() {
  return "Usage: tarrovane_play [OPTION]... SONG.hds|TUNE.abc|FILE.mid\n"
         "       tarrovane_play --thru IN-PORT [--port NAME] [--settings FILE]\n"
         "       tarrovane_play --list-ports\n";
}

// The usage lines and a short description come first, then the options under their group headings,
// and last the closing paragraphs. The names stand on the left and the explanations start at
// column 24.
std::string HelpText() {
  constexpr size_t kHelpColumn = 24, kWidth = 79;
  std::string out = UsageText();
  AppendWrapped(
      out,
      "Play a song (a .hds file, a tune of an ABC file, or a MIDI file) as the play button of tarrovane_zudeva does, "
      "or turn it into MIDI messages, a MIDI file, a WAV file or a .hds file. Ctrl-C stops it.",
      0, 0, kWidth);
  // Starts as nullptr, which equals no row's group, so the first row prints its heading too.
  const char* group = nullptr;
  for (const OptionRow& row : kOptions) {
    if (row.group != group) {
      group = row.group;
      out += '\n';
      AppendWrapped(out, group, 0, 0, kWidth);
    }
    std::string head = "  ";
    if (row.alias) head += std::string(row.alias) + ", ";
    head += row.name;
    if (row.value) head += std::string(" ") + row.value;
    out += head;
    // Keeps at least two blanks between name and explanation. "  --lines FIRST-LAST" has 20
    // characters and is padded with 4 blanks; "  --trainer START:STEP:EVERY:TARGET" has 35, so its
    // explanation starts on the next line at the same column.
    if (head.size() + 2 > kHelpColumn) {
      out += '\n';
      out.append(kHelpColumn, ' ');
    } else {
      out.append(kHelpColumn - head.size(), ' ');
    }
    AppendWrapped(out, row.help, kHelpColumn, kHelpColumn, kWidth);
  }
  // Commas separate the paragraphs, and string literals without a comma between them join into
  // one. A blank line goes before each.
  for (const char* paragraph :
       {"An option's value may also follow an \"=\" (--speed=50). What the window would show in a message box goes "
        "to standard error.",
        "Exit status: 0 when the song played to its end, 1 when a message ended it or the song could not be read, "
        "2 for a bad command line.",
        "The notation of songs is explained in the program's instructions (Help, then Instructions, in "
        "tarrovane_zudeva) and in man tarrovane_play."}) {
    out += '\n';
    AppendWrapped(out, paragraph, 0, 0, kWidth);
  }
  return out;
}

// The caller passes the program's name, while the version numbers come from the shared constants
// in tz. The text ends with a newline, as the usage and help texts do.
std::string VersionText(const std::string& program) {
  return program + " (Tarrovane_Zudeva) " + std::to_string(tz::kVersionMajor) + "." +
         std::to_string(tz::kVersionMinor) + "\n";
}

}  // namespace cli
