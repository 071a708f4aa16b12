#include "cli/CliRun.h"

#include <cstdio>
#include <optional>

#include "cli/CliOptions.h"
#include "cli/CliView.h"
#include "cli/ConsoleHost.h"
#include "cli/EventPrinter.h"
#include "cli/MainThreadQueue.h"
#include "cli/PortList.h"
#include "cli/ThruRun.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "common/TextUtil.h"
#include "editor/EditorFile.h"
#include "maps/fit/HammerPlaces.h"
#include "maps/fit/MapLines.h"
#include "maps/fit/SongFit.h"
#include "midi/BackendModules.h"
#include "midi/Midi.h"
#include "midi/MidiBackend.h"
#include "midi/MidiState.h"
#include "midi/Settings.h"
#include "midi/SoundCommands.h"
#include "midi/SynthFileOutput.h"
#include "player/MetaRecords.h"
#include "player/MidRecording.h"
#include "player/Player.h"
#include "player/PracticeSettingsFile.h"
#include "song/SongReader.h"
#include "song/abc/AbcReader.h"
#include "song/abc/AbcSong.h"
#include "song/midi/MidiSong.h"
#include "song/midi/SmfReader.h"

namespace cli {

namespace {

int UsageError(CliEnvironment& env, const std::string& why) {
  env.err << "tarrovane_play: " << why << '\n' << UsageText() << "Try 'tarrovane_play --help' for more information.\n";
  return kExitUsage;
}

// What a terminal user can do when the built-in synthesizer finds no audio output.
constexpr const char* kNoAudioAdvice =
    "What you can do:\r\n"
    "- start the desktop's sound server (PulseAudio or PipeWire), then play again;\r\n"
    "- play to a JACK or MIDI port instead: --list-ports lists them, --port NAME plays to one;\r\n"
    "- make a WAV file of the song instead: --wav OUT.wav";

bool IsRealTime(OutputMode mode) { return mode == OutputMode::RealTime || mode == OutputMode::Port; }

class Run {
 public:
  Run(const CliOptions& o, CliEnvironment& env) : o_(o), env_(env), host_(env.err, o.yes, env.stop, env.questionFd) {}

  int Play() {
    if (o_.tune && !abc::IsAbcPath(o_.songPath)) return UsageError(env_, "--tune picks a tune of an .abc file");
    if ((o_.song || !o_.grid.empty() || o_.noDrums) && !smf::IsMidiPath(o_.songPath))
      return UsageError(env_, std::string(o_.song            ? "--song"
                                          : !o_.grid.empty() ? "--grid"
                                                             : "--no-drums") +
                                  " goes with a .mid file");
    ReadSettings();
    if (!ReadSong()) return kExitStopped;
    if (o_.fit && !FitToMap()) return kExitStopped;
    if (o_.mode == OutputMode::Hds) return WriteHds();
    if (o_.lastLine && static_cast<size_t>(*o_.lastLine) >= song_.Lines.size())
      return UsageError(env_, "--lines goes beyond the song's " + std::to_string(song_.Lines.size()) + " lines");

    tz::Clock& clock = PickClock();
    state_.Clock = &clock;
    state_.Host = &host_;
    // A conversion plays in this thread and opens no input: nothing else ever sends.
    state_.OneSender = !IsRealTime(o_.mode);
    CliView view(song_.Lines, IsRealTime(o_.mode) ? &env_.out : nullptr);
    if (o_.firstLine) view.SelectRange(*o_.firstLine, *o_.lastLine);
    player::Player player(state_, host_, clock, view, song_.Header, song_.Lines);
    player.settings = {window_.ResetAllControllers, window_.IgnoreNestErrors, false, o_.SpeedIndex(), true, Practice()};

    EventPrinter* printer = nullptr;
    player::MidRecording recording(state_, player);
    if (o_.mode == OutputMode::Events) {
      auto out = std::make_unique<EventPrinter>(env_.out, clock);
      printer = out.get();
      state_.MidiOutHandle = std::move(out);
    } else if (o_.mode == OutputMode::Mid) {
      if (!recording.Start(o_.midPath, song_.Header.SongName, MidOptions(song_.Header), host_)) return kExitStopped;
    } else if (o_.mode == OutputMode::Wav) {
      if (!OpenWav(clock)) return kExitStopped;
    } else if (int rc = OpenPort(clock); rc != kExitOk) {
      return rc;
    }
    if (printer) printer->SetStartUs(clock.NowUs());
    return Perform(player);
  }

 private:
  // What a terminal cannot ask for is fixed: 120 ticks per quarter, tempo changes as markers,
  // the song's header values for the beginning tempo and time signature, no extra texts.
  static player::RecordOptions MidOptions(const song::SongHeader& h) {
    player::RecordOptions options;
    options.beginningTempo = h.Pace;
    options.numerator = h.BeatsPerMeasure;
    options.denominator = h.SingleBeatNote;
    return options;
  }

  // The practice of the options, with the click volume of the settings file.
  player::PracticeSettings Practice() const {
    player::PracticeSettings p = o_.practice;
    p.clickVolume = practiceFile_.clickVolume;
    return p;
  }

  bool ReadSong() {
    if (abc::IsAbcPath(o_.songPath)) return ReadAbcTune();
    if (smf::IsMidiPath(o_.songPath)) return ReadMidiFile();
    auto bytes = song::ReadFileBytes(o_.songPath);
    if (!bytes) {
      host_.MsgBox(song::CannotOpenText(o_.songPath), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
      return false;
    }
    songText_ = std::move(*bytes);
    return Accept(song::ReadSongText(songText_, o_.songPath, song::SongHeader{}, host_));
  }

  // An ABC file: the tune asked for is converted; what it could not play goes to stderr.
  bool ReadAbcTune() {
    auto bytes = song::ReadFileBytes(o_.songPath);
    if (!bytes) {
      host_.MsgBox(song::CannotOpenText(o_.songPath), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
      return false;
    }
    const auto tunes = abc::ListAbcTunes(*bytes);
    const abc::AbcTuneEntry* entry = abc::FindTune(tunes, o_.tune);
    if (!entry) {
      host_.MsgBox(
          o_.tune && !tunes.empty() ? abc::NoSuchTuneText(o_.songPath, *o_.tune) : abc::NoTuneText(o_.songPath),
          tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
      return false;
    }
    abc::AbcSong loaded = abc::LoadAbcSong(*bytes, *entry, o_.songPath, song::SongHeader{}, host_);
    for (const auto& m : loaded.conversion.messages)
      env_.err << o_.songPath << ": " << (m.line > 0 ? m.Text() : m.text) << '\n';
    songText_ = std::move(loaded.conversion.hdsText);
    return Accept(std::move(loaded.song));
  }

  // A MIDI file: the song asked for is converted; what could not be kept and how far the notes
  // moved go to stderr.
  bool ReadMidiFile() {
    auto bytes = song::ReadFileBytes(o_.songPath);
    if (!bytes) {
      host_.MsgBox(song::CannotOpenText(o_.songPath), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
      return false;
    }
    const smf::SmfReadResult read = smf::ReadSmf(*bytes);
    if (!read.file) {
      host_.MsgBox(smf::CannotReadText(o_.songPath, read.error), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
      return false;
    }
    const size_t songs = smf::MidiSongTitles(*read.file).size();
    smf::MidiImportOptions options;
    options.keepPercussion = !o_.noDrums;
    if (o_.song) {
      if (static_cast<size_t>(*o_.song) > songs) {
        host_.MsgBox(smf::NoSuchSongText(o_.songPath, static_cast<size_t>(*o_.song), songs), tz::Buttons::OK,
                     tz::Icon::Exclamation, tz::kAppTitle);
        return false;
      }
      options.song = static_cast<size_t>(*o_.song - 1);
    }
    if (o_.grid == "off") {
      options.gridChoice = smf::GridChoice::Exact;
    } else if (!o_.grid.empty()) {
      options.gridChoice = smf::GridChoice::Given;
      options.grid = *smf::ParseGrid(o_.grid);
    }
    smf::MidiSong loaded = smf::LoadMidiSong(*read.file, options, o_.songPath, song::SongHeader{}, host_);
    if (const std::string report = smf::ImportReportText(loaded.conversion); !report.empty())
      env_.err << o_.songPath << ": " << report << '\n';
    songText_ = std::move(loaded.conversion.hdsText);
    return Accept(std::move(loaded.song));
  }

  bool Accept(song::SongReadResult song) {
    if (song.Stopped) return false;  // the box said why
    song_ = std::move(song);
    state_.ChannelCount = song_.ChannelCount;
    state_.PercussionVoices = song_.PercussionVoices;
    return true;
  }

  // --hds: the song as it was read, in the encoding it came in, with the CR LF line ends the
  // program always writes.
  // --fit: the song transposed and given its digits before anything else happens to it; the
  // summary the window's box shows goes to stderr.
  bool FitToMap() {
    const std::string mapPath = o_.mapPath.empty() ? tz::DataPath("15-14B.dlc") : o_.mapPath;
    const std::optional<maps::HammerPlaces> places = maps::ReadHammerPlaces(mapPath, host_);
    if (!places) return false;  // the box said why
    if (places->places.empty()) {
      host_.MsgBox("The dulcimer map " + mapPath + " has no notes to fit the song to.", tz::Buttons::OK,
                   tz::Icon::Exclamation, tz::kAppTitle);
      return false;
    }
    const maps::SongShape shape{song_.Header.PolyDur, song_.ChannelCount, song_.Header.SingleBeatNote,
                                song_.PercussionVoices};
    const maps::SongFit fit = maps::FitSong(song_.Lines, shape, *places);
    std::string summary = maps::FitSummaryText(fit, maps::FromPath(maps::ToPath(mapPath).filename()));
    for (size_t at; (at = summary.find("\r\n")) != std::string::npos;) summary.erase(at, 1);
    env_.err << summary << '\n';
    song::SongLines fitted = maps::ApplyFit(song_.Lines, shape, fit);
    tz::DecodedText decoded = tz::DecodeFileBytes(songText_);
    decoded.text = maps::ApplyFitToText(decoded.text, shape, fitted);
    fittedHds_ = std::move(decoded);
    song_.Lines = std::move(fitted);
    return true;
  }

  int WriteHds() {
    const tz::DecodedText decoded = fittedHds_ ? *fittedHds_ : tz::DecodeFileBytes(songText_);
    const std::string error = editor::WriteEditorFile(o_.hdsPath, tz::WithCrLfLineEnds(decoded.text), decoded.encoding);
    if (!error.empty()) {
      host_.MsgBox("The file could not be saved:\r\n" + o_.hdsPath + "\r\n" + error, tz::Buttons::OK,
                   tz::Icon::Exclamation, tz::kAppTitle);
      return kExitStopped;
    }
    env_.err << "The file was written as " << o_.hdsPath << '\n';
    return kExitOk;
  }

  // The click on the play button, with Ctrl-C as its stop button; the exit status.
  int Perform(player::Player& player) {
    host_.DoEvents();
    if (host_.StopSeen()) return kExitStopped;  // Ctrl-C before the playback began
    host_.onStop = [&player] { player.Stop(); };
    const int endingBefore = host_.EndingBoxes();
    // A playback that a message ends has failed: its recording is dropped there, so that no
    // .mid is left and no "recorded as" is said (the unfinished file goes with the recording).
    host_.onEndingBox = [this] { state_.Recording = false; };
    if (IsRealTime(o_.mode)) PlayOnItsOwnThread(player);
    else player.PlayOrPause();
    // A song with no lines never starts a playback; its recording still gets its file.
    if (state_.Recording) player::FinishRecording(state_, host_, player.GetMetaRecords(), player.TempoAsMeta);
    host_.onEndingBox = nullptr;
    const bool failed = host_.EndingBoxes() > endingBefore;
    // Also after a stop: what was performed is kept, as a recording's take is.
    const bool wavWritten = !wav_ || FinishWav();
    if (wav_ && wavWritten) ReportWav();
    wav_ = nullptr;
    midi::MidiOutPort(state_, "close");
    env_.out.flush();
    if (!wavWritten || host_.StopSeen() || failed) return kExitStopped;
    return kExitOk;
  }

  // Real-time play runs as the window's does: on a thread of its own that asks for the timing
  // priority, while this thread sleeps until the end comes back. Until then the console host is
  // the playback's alone: Ctrl-C reaches the stop in its waits, and it answers the questions.
  // The conversions on the virtual clock stay in this thread, message for message as before.
  void PlayOnItsOwnThread(player::Player& player) {
    player.RunOnThread([this](std::function<void()> work) { mainThread_.Post(std::move(work)); });
    player.PlayOrPause();
    mainThread_.RunUntil([&player] { return !player.IsRunning(); });
  }

  void ReadSettings() {
    const std::string file = o_.settingsPath.empty() ? tz::SettingsFilePath() : o_.settingsPath;
    midi::ReadStartupSettings(state_, window_, file, &host_);
    midi::ReadSynthSettings(file, env_.synth);
    practiceFile_ = player::ReadPracticeSettings(file);
  }

  tz::Clock& PickClock() {
    if (!IsRealTime(o_.mode)) {
      virtualClock_.emplace();
      return *virtualClock_;
    }
    if (env_.realClock) return *env_.realClock;
    steadyClock_.emplace();
    return *steadyClock_;
  }

  // The built-in synthesizer rendering into the WAV file, set up as a port of mode 1 is.
  bool OpenWav(tz::Clock& clock) {
    std::string error;
    const midi::SynthModuleApi* module = midi::LoadSynthModule(error);
    midi::SynthOptions options;
    options.sampleRate = midi::SynthFileOutput::kSampleRate;
    if (!o_.soundFont.empty()) options.soundFont = o_.soundFont;
    std::unique_ptr<midi::SynthPort> synth = module ? module->openRenderer(options, error) : nullptr;
    if (!synth) {
      host_.MsgBox("Error: " + error, tz::Buttons::OK, tz::Icon::Critical);
      return false;
    }
    auto out = std::make_unique<midi::SynthFileOutput>(std::move(synth), o_.wavPath, clock);
    // The file is created before the song plays, so a folder that cannot be written says so at once.
    if (!out->Open(error)) {
      host_.MsgBox("Error: " + error, tz::Buttons::OK, tz::Icon::Critical);
      return false;
    }
    out->SetGainDb(o_.gainDb);
    wav_ = out.get();
    state_.MidiOutHandle = std::move(out);
    midi::SoundCommands sound(state_, host_, {});
    sound.SendGMReset();
    sound.VolumeChanged(state_.MidiVolume);
    return true;
  }

  // The notes ring out for two seconds after the last message, then the file is complete.
  bool FinishWav() {
    std::string error;
    if (!wav_->Finish(kWavTailUs, error)) {
      host_.MsgBox("Error: " + error, tz::Buttons::OK, tz::Icon::Critical);
      return false;
    }
    return true;
  }
  static constexpr int64_t kWavTailUs = 2000000;

  void ReportWav() {
    env_.err << "The file was rendered as " << o_.wavPath << '\n';
    const midi::RenderGain& gain = wav_->AppliedGain();
    if (gain.lowered) {
      char db[32];
      std::snprintf(db, sizeof db, "%+.1f", gain.db);
      env_.err << "The gain was lowered to " << db << " dB so that the loudest moment is not clipped.\n";
    }
  }

  // Opens the output as the port selection does in mode 1: the port, the GM reset, the volume.
  int OpenPort(tz::Clock& clock) {
    if (!env_.makeSystem) return UsageError(env_, "no MIDI ports are available in this build");
    system_ = env_.makeSystem(clock);
    state_.System = system_.get();
    int device = midi::kMidiMapper;
    if (o_.mode == OutputMode::Port) {
      auto found = FindOutputPort(ListPorts(*system_, state_), o_.portName);
      if (!found) return UsageError(env_, "no output port's name contains \"" + o_.portName + "\"");
      device = *found;
    }
    state_.MidiOutDevice = device;
    state_.NoAudioAdvice = kNoAudioAdvice;
    midi::MidiOutPort(state_, "open");  // a failure shows its box
    if (!state_.MidiOutHandle) return kExitStopped;
    midi::SoundCommands sound(state_, host_, {});
    sound.SendGMReset();
    sound.VolumeChanged(state_.MidiVolume);
    return kExitOk;
  }

  const CliOptions& o_;
  CliEnvironment& env_;
  ConsoleHost host_;
  std::unique_ptr<midi::MidiSystem> system_;  // outlives state_'s open port
  midi::SynthFileOutput* wav_ = nullptr;      // state_'s output with --wav
  midi::State state_;
  midi::WindowSettings window_;
  player::PracticeSettings practiceFile_;  // only its click volume: the options say what to practise
  song::SongReadResult song_;
  std::string songText_;                      // the .hds text the song was read from
  std::optional<tz::DecodedText> fittedHds_;  // with --fit: the song file's text fitted
  std::optional<tz::VirtualClock> virtualClock_;
  std::optional<tz::SteadyClock> steadyClock_;
  MainThreadQueue mainThread_;  // outlives the player, which posts its end here
};

}  // namespace

int RunCli(const std::vector<std::string>& args, CliEnvironment& env) {
  const ParseResult parsed = ParseCliArgs(args);
  if (!parsed.options) return UsageError(env, parsed.error);
  const CliOptions& o = *parsed.options;
  env.synth.verbose = o.verbose;
  if (o.mode == OutputMode::Help || o.mode == OutputMode::Version) {
    env.out << (o.mode == OutputMode::Help ? HelpText() : VersionText("tarrovane_play"));
    return kExitOk;
  }
  if (o.mode == OutputMode::Thru) return RunThru(o, env);
  if (o.mode == OutputMode::ListPorts) {
    if (!env.makeSystem) return UsageError(env, "no MIDI ports are available in this build");
    tz::SteadyClock clock;
    ConsoleHost host(env.err, false);
    auto system = env.makeSystem(clock);
    midi::State state;
    state.Host = &host;
    PrintPorts(ListPorts(*system, state), env.out);
    return host.EndingBoxes() > 0 ? kExitStopped : kExitOk;
  }
  Run run(o, env);
  return run.Play();
}

}  // namespace cli
