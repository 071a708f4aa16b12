// Real ports: a JACK server with the dummy backend (started by scripts/run-tests.sh) and
// jack_midi_dump as the peer device, opened through the RtMidi JACK backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <RtMidi.h>
#include <jack/jack.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "midi/MidiTestRig.h"
#include "midi/rtmidi/RtMidiBackend.h"
#include "record/SpawnProcess.h"

using tztest::MidiRig;

namespace {

// The bytes of each event jack_midi_dump printed ("   0: 90 3c 64 note on ..."), lower case.
std::vector<std::string> DumpedEvents(const std::string& output) {
  std::vector<std::string> events;
  std::istringstream in(output);
  static const std::regex line(R"(^\s*\d+:((?: [0-9a-f]{2})+))");
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_search(text, m, line)) events.push_back(m[1].str().substr(1));
  }
  return events;
}

template <class Pred>
bool WaitFor(Pred pred, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class JackPort : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto backend = midi::RtMidiBackend::Create("jack", error);
    if (!backend) {
      // Where the test script started a server, a missing one is a failure, not a skip.
      if (std::getenv("TZ_REQUIRE_JACK")) FAIL() << "JACK server not reachable: " << error;
      GTEST_SKIP() << "no JACK server reachable: " << error;
    }
    jack = backend.get();
    rig.system.AddBackend(std::move(backend));
    static int serial = 0;
    dumpClient = "tz_dump_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    dumpPort = dumpClient + ":input";
    ASSERT_TRUE(dump.Start({"stdbuf", "-oL", "jack_midi_dump", dumpClient}));
    ASSERT_TRUE(WaitFor([&] { return Lists(jack->OutputNames(), dumpPort); })) << "peer port never appeared";
  }

  // The device id the device dialog would give the peer.
  int DeviceIdOf(const std::string& shownName) {
    const auto outputs = rig.system.Outputs();
    for (size_t i = 0; i < outputs.size(); ++i)
      if (outputs[i].name == shownName) return static_cast<int>(i);
    return -1;
  }

  MidiRig rig;
  midi::RtMidiBackend* jack = nullptr;
  tztest::ChildProcess dump;
  std::string dumpClient, dumpPort;
};

}  // namespace

TEST_F(JackPort, PeerReceivesExactlyTheBytesSent) {
  rig.s.MidiOutDevice = DeviceIdOf("JACK: " + dumpPort);
  ASSERT_GE(rig.s.MidiOutDevice, 0);
  midi::MidiOutPort(rig.s, "open");
  ASSERT_TRUE(rig.s.MidiOutHandle) << (rig.host.shown.empty() ? "" : rig.host.shown[0].text);
  EXPECT_EQ(rig.s.MidiOutHandle->Name(), "JACK: " + dumpPort);
  rig.Send(0x90, 60, 100);
  rig.Send(0x80, 60, 64);
  rig.Send(0xC0, 5, 0);
  dump.ReadUntil("c0 05", 5000);
  midi::MidiOutPort(rig.s, "close");
  EXPECT_EQ(DumpedEvents(dump.Output()), (std::vector<std::string>{"90 3c 64", "80 3c 40", "c0 05"})) << dump.Output();
  EXPECT_TRUE(rig.host.shown.empty());
}

// The peer dies while open: sends fail silently and quickly, the next open reports it.
TEST_F(JackPort, VanishedPeerFailsSilentlyAndTheNextOpenReports) {
  rig.s.MidiOutDevice = DeviceIdOf("JACK: " + dumpPort);
  midi::MidiOutPort(rig.s, "open");
  ASSERT_TRUE(rig.s.MidiOutHandle);
  dump.Kill(SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return !Lists(jack->OutputNames(), dumpPort); }));
  for (int i = 0; i < 500; ++i) rig.Send(0x90 + (i & 15), i & 127, 100);
  EXPECT_TRUE(rig.host.shown.empty());
  midi::MidiOutPort(rig.s, "close");
  midi::MidiOutPort(rig.s, "open");
  EXPECT_FALSE(rig.s.MidiOutHandle);
  ASSERT_EQ(rig.host.shown.size(), 1u);
  EXPECT_EQ(rig.host.shown[0].text,
            "midiOUT_Open\r\nThe MIDI device \"JACK: " + dumpPort + "\" is no longer available.\r\n");
}

// THRU connects the source port straight to the peer in the JACK graph: no callback involved.
TEST_F(JackPort, ThruRoutesTheInputToTheOutputInsideJack) {
  RtMidiOut keyboard(RtMidi::UNIX_JACK, "tz_keys_" + std::to_string(::getpid()));
  keyboard.openVirtualPort("out");
  const std::string keysPort = "tz_keys_" + std::to_string(::getpid()) + ":out";
  ASSERT_TRUE(WaitFor([&] { return Lists(jack->InputNames(), keysPort); }));
  rig.s.MidiOutDevice = DeviceIdOf("JACK: " + dumpPort);
  const auto inputs = rig.system.Inputs();
  rig.s.MidiInDevice = -1;
  for (size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].name == "JACK: " + keysPort) rig.s.MidiInDevice = static_cast<int>(i);
  ASSERT_GE(rig.s.MidiInDevice, 0);
  int displayed = 0;
  rig.s.MidiInDisplay = [&](int, const std::vector<uint8_t>&) { ++displayed; };
  midi::MidiThruPort(rig.s, "open");
  ASSERT_TRUE(rig.s.MidiInHandle) << (rig.host.shown.empty() ? "" : rig.host.shown[0].text);
  EXPECT_TRUE(rig.host.shown.empty());
  int status = 0;
  EXPECT_NE(tztest::RunProgram({"jack_lsp", "-c", keysPort}, status).find("   " + dumpPort), std::string::npos)
      << "the JACK graph has no direct connection";
  std::vector<unsigned char> noteOn = {0x93, 0x40, 0x50};
  keyboard.sendMessage(&noteOn);
  dump.ReadUntil("93 40 50", 5000);
  midi::MidiInPort(rig.s, "close");
  midi::MidiOutPort(rig.s, "close");
  EXPECT_EQ(DumpedEvents(dump.Output()), (std::vector<std::string>{"93 40 50"})) << dump.Output();
  EXPECT_EQ(displayed, 0);
  EXPECT_EQ(tztest::RunProgram({"jack_lsp", "-c", keysPort}, status).find(dumpPort), std::string::npos)
      << "closing the input leaves the connection behind";
}

// A client without ports is invisible to jack_lsp: ask the server by name.
class JackClientNames {
 public:
  JackClientNames()
      : client_(jack_client_open(("tz_probe_" + std::to_string(::getpid())).c_str(), JackNoStartServer, nullptr)) {}
  ~JackClientNames() {
    if (client_) jack_client_close(client_);
  }
  bool Ready() const { return client_ != nullptr; }
  bool Has(const std::string& name) const {
    char* uuid = jack_get_uuid_for_client_name(client_, name.c_str());
    if (uuid) jack_free(uuid);
    return uuid != nullptr;
  }

 private:
  jack_client_t* client_;
};

// Listing opens a client for the listing only (each one wakes at every JACK period), and an open
// port holds its client until it closes: an idle program has none on the server.
TEST_F(JackPort, NoClientOfOursStaysOpenWhileNoPortIs) {
  JackClientNames server;
  ASSERT_TRUE(server.Ready());
  const std::vector<std::string> ours = {"Tarrovane_Zudeva list out", "Tarrovane_Zudeva list in",
                                         "Tarrovane_Zudeva out", "Tarrovane_Zudeva in"};
  auto open = [&] {
    std::vector<std::string> names;
    for (const auto& n : ours)
      if (server.Has(n)) names.push_back(n);
    return names;
  };
  EXPECT_FALSE(rig.system.Outputs().empty());
  rig.system.Inputs();
  EXPECT_EQ(open(), std::vector<std::string>{});

  rig.s.MidiOutDevice = DeviceIdOf("JACK: " + dumpPort);
  midi::MidiOutPort(rig.s, "open");
  ASSERT_TRUE(rig.s.MidiOutHandle);
  EXPECT_EQ(open(), std::vector<std::string>{"Tarrovane_Zudeva out"});
  midi::MidiOutPort(rig.s, "close");
  EXPECT_EQ(open(), std::vector<std::string>{});
}
