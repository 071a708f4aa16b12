#include "song/midi/MidiNotes.h"

#include <algorithm>
#include <array>

#include "common/TextCodec.h"
#include "common/TextUtil.h"

namespace smf {

namespace {

// A text of the file (ASCII, often Windows-1252) as one line of UTF-8.
std::string LineText(std::string_view bytes) {
  std::string text = tz::DecodeFileBytes(bytes).text;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return std::string(tz::TrimmedSpaces(text));
}

std::string Plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

class Collector {
 public:
  Collector(const SmfFile& file, const Division& division) : file_(file), division_(division) {}

  Score Run(size_t song) {
    if (file_.format == 2) {
      if (song < file_.tracks.size()) {
        ReserveNotes(song, song + 1);
        Track(song);
      }
      const std::string name = song < file_.tracks.size() ? TrackName(file_.tracks[song]) : "";
      score_.title = name;
    } else {
      ReserveNotes(0, file_.tracks.size());
      for (size_t t = 0; t < file_.tracks.size(); ++t) Track(t);
      score_.title = SongName(file_, "");
    }
    if (division_.smpte) {
      score_.tempos.assign(1, {0, division_.smpteMicrosPerQuarter});
      if (tempoEvents_ > 0)
        score_.messages.push_back("the file keeps time in SMPTE frames: its tempo events were not used");
    }
    MarkBeforeNotes();
    Report();
    return std::move(score_);
  }

 private:
  // Room for a note per two events (its start and its end): the notes are the most of what a
  // file holds. Reserved room that no note takes is never touched.
  void ReserveNotes(size_t from, size_t to) {
    size_t events = 0;
    for (size_t t = from; t < to; ++t) events += file_.tracks[t].events.size();
    score_.notes.reserve(events / 2 + 1);
  }

  // The group of the track being read's channel, made when the channel first sends something.
  size_t Group(size_t track, int channel) {
    const size_t group = trackGroups_[static_cast<size_t>(channel)];
    return group != kNoGroup ? group : NewGroup(track, channel);
  }
  size_t NewGroup(size_t track, int channel) {
    score_.groups.push_back({track, channel, {}});
    return trackGroups_[static_cast<size_t>(channel)] = score_.groups.size() - 1;
  }

  void Track(size_t t) {
    const SmfTrack& track = file_.tracks[t];
    trackGroups_.fill(kNoGroup);
    // The notes sounding on each channel's keys (channel × 128 + key), oldest first.
    std::vector<std::vector<size_t>>& sounding = sounding_;
    sounding.resize(16 * 128);
    for (const SmfEvent& e : track.events) {
      if (e.kind == EventKind::Meta) Meta(e, track.Data(e));
      else if (e.kind == EventKind::SysEx) sysEx_ += IsReset(track.Data(e)) ? 0 : 1;  // a reset is no loss
      else Channel(t, e, sounding);
    }
    for (auto& indexes : sounding) {
      for (size_t index : indexes) {
        score_.notes[index].off = std::max(track.endTick, score_.notes[index].on);
        ++unended_;
      }
      indexes.clear();
    }
  }

  void Channel(size_t t, const SmfEvent& e, std::vector<std::vector<size_t>>& sounding) {
    const int channel = e.status & 0x0F;
    const int kind = e.status & 0xF0;
    const bool on = kind == 0x90 && e.data2 > 0;
    const bool off = kind == 0x80 || (kind == 0x90 && e.data2 == 0);
    if (on || off) {
      std::vector<size_t>& notes = sounding[static_cast<size_t>(channel * 128 + e.data1)];
      if (off) {
        // A note off ends every note of its key on the channel, as a synthesizer hears it.
        for (size_t i : notes) score_.notes[i].off = e.tick;
        notes.clear();
        return;
      }
      // A note struck again while it sounds ends there and begins anew; struck twice at once
      // (a unison of two parts), both sound.
      for (size_t i = 0; i < notes.size();) {
        if (score_.notes[notes[i]].on < e.tick) {
          score_.notes[notes[i]].off = e.tick;
          notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          ++i;
        }
      }
      notes.push_back(score_.notes.size());
      score_.notes.push_back({e.tick, e.tick, e.data1, e.data2, Group(t, channel), {}, {}});
      return;
    }
    if (kind == 0xC0) {
      score_.groups[Group(t, channel)].settings.push_back({e.tick, 0xC0, e.data1, 0, false});
    } else if (kind == 0xB0 && (e.data1 == 7 || e.data1 == 10)) {
      score_.groups[Group(t, channel)].settings.push_back({e.tick, 0xB0, e.data1, e.data2, false});
    } else if (kind == 0xB0) {
      // Channel mode messages (all notes off, reset ...) and bank 0 change nothing a song keeps.
      if (e.data1 < 120 && !((e.data1 == 0 || e.data1 == 32) && e.data2 == 0)) ++controllers_;
    } else if (kind == 0xE0) {
      if (e.data1 != 0 || e.data2 != 64) ++bends_;  // a bend to the centre changes nothing
    } else {
      ++pressure_;
    }
  }

  void Meta(const SmfEvent& e, std::string_view d) {
    switch (e.metaType) {
      case 0x51:
        if (d.size() >= 3) {
          ++tempoEvents_;
          const uint32_t us = (uint32_t{static_cast<uint8_t>(d[0])} << 16) |
                              (uint32_t{static_cast<uint8_t>(d[1])} << 8) | static_cast<uint8_t>(d[2]);
          if (us > 0 && !division_.smpte) score_.tempos.emplace_back(e.tick, us);
        }
        break;
      case 0x58:
        if (d.size() >= 2 && static_cast<uint8_t>(d[0]) > 0 && static_cast<uint8_t>(d[1]) <= 6)
          score_.times.push_back({e.tick, static_cast<uint8_t>(d[0]), 1 << static_cast<uint8_t>(d[1])});
        break;
      case 0x59:
        if (d.size() >= 2) score_.keys.push_back({e.tick, static_cast<int8_t>(d[0]), d[1] != 0});
        break;
      case 0x06:
        if (std::string text = LineText(d); !text.empty()) Marker(e.tick, std::move(text));
        break;
      case 0x05: ++texts_; break;
      default: break;
    }
  }

  // Our own recordings write tempo lines, key signatures and score marks as markers: the tempo
  // is already in their ticks, the others become the lines they were.
  void Marker(uint64_t tick, std::string text) {
    if (text.rfind("Tempo chg (", 0) == 0) return;
    if (text.rfind("Key sig=", 0) == 0) {
      score_.keyTexts.push_back({tick, text.substr(8)});
      return;
    }
    if (text.rfind("Score mark ", 0) == 0) text.erase(0, 11);
    if (!text.empty()) score_.markers.push_back({tick, std::move(text)});
  }

  // The resets of General MIDI, GS and XG: what any player sends before a song.
  static bool IsReset(std::string_view d) {
    static constexpr std::string_view kResets[] = {std::string_view("\x7E\x7F\x09\x01\xF7", 5),
                                                   std::string_view("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10),
                                                   std::string_view("\x43\x10\x4C\x00\x00\x7E\x00\xF7", 8)};
    for (const auto& r : kResets)
      if (d == r) return true;
    return false;
  }

  // Instruments and levels set before a group's first note belong at the start of its voices;
  // of several, the last one counts.
  void MarkBeforeNotes() {
    std::vector<uint64_t> firstNote(score_.groups.size(), UINT64_MAX);
    for (const auto& n : score_.notes) firstNote[n.group] = std::min(firstNote[n.group], n.on);
    for (size_t g = 0; g < score_.groups.size(); ++g) {
      auto& settings = score_.groups[g].settings;
      std::vector<GroupSetting> kept;
      for (size_t i = 0; i < settings.size(); ++i) {
        GroupSetting s = settings[i];
        s.beforeNotes = s.tick <= firstNote[g];
        if (s.beforeNotes) {
          bool later = false;
          for (size_t j = i + 1; j < settings.size(); ++j)
            later = later || (settings[j].tick <= firstNote[g] && settings[j].status == s.status &&
                              (s.status == 0xC0 || settings[j].data1 == s.data1));
          if (later) continue;
        }
        kept.push_back(s);
      }
      settings = std::move(kept);
    }
  }

  void Report() {
    auto& m = score_.messages;
    if (unended_ > 0)
      m.push_back(Plural(unended_, "note", "notes") + " still sounding at the end of a track ended there");
    if (controllers_ > 0)
      m.push_back(Plural(controllers_, "controller change", "controller changes") +
                  " other than volume and pan (sustain pedal, modulation ...) were left out");
    if (bends_ > 0) m.push_back(Plural(bends_, "pitch bend was", "pitch bends were") + " left out");
    if (pressure_ > 0)
      m.push_back(Plural(pressure_, "aftertouch message was", "aftertouch messages were") + " left out");
    if (sysEx_ > 0)
      m.push_back(Plural(sysEx_, "system-exclusive message was", "system-exclusive messages were") + " left out");
    if (texts_ > 0) m.push_back(Plural(texts_, "text or lyric event was", "text and lyric events were") + " left out");
  }

  const SmfFile& file_;
  const Division& division_;
  Score score_;
  static constexpr size_t kNoGroup = SIZE_MAX;
  std::array<size_t, 16> trackGroups_{};  // by channel, for the track being read
  std::vector<std::vector<size_t>> sounding_;
  size_t unended_ = 0, controllers_ = 0, bends_ = 0, pressure_ = 0, sysEx_ = 0, texts_ = 0, tempoEvents_ = 0;
};

}  // namespace

std::string TrackName(const SmfTrack& track) {
  if (track.nameEvents == 0) return "";
  for (const SmfEvent& e : track.events)
    if (e.kind == EventKind::Meta && e.metaType == 0x03) {
      std::string name = LineText(track.Data(e));
      if (!name.empty()) return name;
    }
  return "";
}

std::string SongName(const SmfFile& file, const std::string& fallback) {
  for (const SmfTrack& t : file.tracks)
    if (std::string name = TrackName(t); !name.empty()) return name;
  return fallback;
}

Score CollectScore(const SmfFile& file, size_t song, const Division& division) {
  Collector c(file, division);
  return c.Run(song);
}

}  // namespace smf
