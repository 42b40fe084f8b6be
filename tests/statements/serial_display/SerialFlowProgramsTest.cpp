// SERIN and SEROUT with a flow control pin, the timed SEROUT, and the frame
// shapes of SERIAL_DATA and SERIAL_PARITY, through the compiler and gpsim:
// the frames decoded from the writes to the data pin's port with every bit
// measured against the mode's bit time, the flow pin's levels read from the
// same writes, and frames driven onto a pin for SERIN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/statements/serial_display/Refusals.h"
#include "tests/support/TestNames.h"

namespace {

constexpr int kXtal = 20;
constexpr double kCyclesPerMs = kXtal * 1000.0 / 4.0;

// The mode word: the bit time in microseconds less 20, parity (bit 13),
// inverted (bit 14).
int Mode(int baud, bool parity = false, bool inverted = false) {
  return (1000000 + baud / 2) / baud - 20 + (parity ? 8192 : 0) + (inverted ? 16384 : 0);
}

using rig::Frame;

// The frames of the writes (rig::DecodeFrames); a fault is a test failure.
std::vector<Frame> DecodeFrames(const std::vector<rig::RegisterWrite>& writes, int pin, int bits, bool inverted,
                                double bitCycles) {
  std::string faults;
  std::vector<Frame> frames = rig::DecodeFrames(writes, pin, bits, inverted, bitCycles, faults);
  EXPECT_EQ(faults, "");
  return frames;
}

// The writes at and after a cycle.
std::vector<rig::RegisterWrite> WritesFrom(const std::vector<rig::RegisterWrite>& writes, std::uint64_t cycle) {
  std::vector<rig::RegisterWrite> after;
  for (const rig::RegisterWrite& w : writes)
    if (w.cycle >= cycle) after.push_back(w);
  return after;
}

// ---- SEROUT with a flow pin and a time-out

// One item of a timed SEROUT whose flow pin allows about two and a half
// characters: what goes out, and whether the statement ends normally (all
// sent) or at its time-out label.
struct TimedItem {
  const char* item;
  const char* sent;
  bool completes;
};

constexpr TimedItem kTimedItems[] = {
    {"DEC W1", "123", false},    {"DEC B1", "42", true},      {"SDEC W2", "-1", true},
    {"SDEC W3", "-32", false},   {"DEC D1", "100", false},    {"DEC D2", "42", true},
    {"HEX W4", "ABC", false},    {"BIN D3", "101", true},     {"BIN4 D4", "011", false},
    {"STR BUF", "HEL", false},   {"STR BUF\\2", "HE", true},  {"REP \"*\"\\2", "**", true},
    {"REP \"*\"\\9", "***", false}, {"DEC1 F1", "1.5", true}, {"DEC2 F2", "12.", false},
    {"DEC2 F3", "-1.", false},   {"\"ABCD\"", "ABC", false},  {"65, 66", "AB", true},
    {"CSTR TXT", "WOR", false},  {"IHEX W4", "$AB", false},   {"DEC D5", "4", true},
};

struct TimedRun {
  const char* device;
  bool largeFloats;
};

class TimedSerout : public ::testing::TestWithParam<TimedRun> {};

// Each item waits for its window (the flow pin low), sends what the window
// lets through and either ends or takes its time-out label; the characters
// that went out are decoded and told apart by their window.
TEST_P(TimedSerout, ACharacterTheFlowPinHoldsBackEndsTheStatementAtItsLabel) {
  const TimedRun run = GetParam();
  const int baud = 300;
  const double bitCycles = rig::CyclesPerBit(kXtal, baud);
  const double charCycles = 10 * bitCycles;
  const std::size_t n = std::size(kTimedItems);
  std::string source = std::string("DEVICE ") + run.device + "\nDECLARE XTAL 20\n" +
                       (run.largeFloats ? "DECLARE FLOAT_DISPLAY_TYPE LARGE\n" : "") +
                       "DIM B1 AS BYTE\nDIM W1 AS WORD\nDIM W2 AS WORD\nDIM W3 AS WORD\nDIM W4 AS WORD\n"
                       "DIM D1 AS DWORD\nDIM D2 AS DWORD\nDIM D3 AS DWORD\nDIM D4 AS DWORD\nDIM D5 AS DWORD\n"
                       "DIM F1 AS FLOAT\nDIM F2 AS FLOAT\nDIM F3 AS FLOAT\nDIM BUF[5] AS BYTE\n"
                       "DIM ALLOUT[" + std::to_string(n) + "] AS BYTE\nDIM S1 AS BYTE\nDIM OK0 AS BYTE\n"
                       "S1 = 77 : OK0 = 0\nB1 = 42 : W1 = 12345 : W2 = 65535 : W3 = 32768 : W4 = $ABCD\n"
                       "D1 = 1000000 : D2 = 42 : D3 = 5 : D4 = 6 : D5 = 4\n"
                       "F1 = 1.5 : F2 = 12.5 : F3 = -1.25\n"
                       "BUF[0] = \"H\" : BUF[1] = \"E\" : BUF[2] = \"L\" : BUF[3] = \"L\" : BUF[4] = \"O\"\n"
                       "SYMBOL MODE = " + std::to_string(Mode(baud)) + "\n"
                       "BEGIN:\nSEROUT PORTB.0\\PORTB.1, MODE, 20, TT, [\"Q\"]\nOK0 = 1\nTT:\nS1 = 77\n";
  for (std::size_t i = 0; i < n; ++i) {
    const std::string label = "T" + std::to_string(i);
    source += "WHILE PORTB.1 = 1\nWEND\nSEROUT PORTB.0\\PORTB.1, MODE, 2, " + label + ", [" + kTimedItems[i].item +
              "]\nALLOUT[" + std::to_string(i) + "] = 1\n" + label + ":\nWHILE PORTB.1 = 0\nWEND\n";
  }
  source += "FINISH:\nSTOP\nTXT: CDATA \"WORLD\", 0\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", run.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();

  // The flow pin is high (hold) but for a window of two and a half
  // characters per item.
  // A case that times out takes its three characters, the time before the
  // first (a 32-bit number's conversion) and its 2 ms: the next window opens
  // well after.
  const double first = 40 * kCyclesPerMs, spacing = 3 * charCycles + 40 * kCyclesPerMs;
  std::vector<rig::LevelChange> windows;
  for (std::size_t i = 0; i < n; ++i) {
    const double open = first + static_cast<double>(i) * spacing;
    windows.push_back({static_cast<std::uint64_t>(open), 0});
    windows.push_back({static_cast<std::uint64_t>(open + 2.5 * charCycles), 1});
  }
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = static_cast<std::uint64_t>(first + static_cast<double>(n + 1) * spacing);
  const std::string log = dir.File("pin.log");
  request.setup = rig::LevelStimulus("portb1", "flow", 1, windows);
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w portb");
  request.marks = {"BEGIN", "TT"};
  rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);

  // Held back from the start: the first statement sends nothing and takes
  // its label after its 20 ms.
  EXPECT_EQ(sim.Byte("OK0"), 0);
  EXPECT_NEAR(sim.CyclesBetween("BEGIN", "TT") / kCyclesPerMs, 20.0, 2.0);
  const std::vector<Frame> frames =
      DecodeFrames(WritesFrom(rig::RegisterWrites(log, "portb"), sim.markCycles.at("BEGIN")), 0, 8, false, bitCycles);
  std::vector<std::string> sent(n);
  for (const Frame& f : frames) {
    ASSERT_GE(static_cast<double>(f.start), first) << "a character went out before the first window";
    const std::size_t window = static_cast<std::size_t>((static_cast<double>(f.start) - first) / spacing);
    ASSERT_LT(window, n);
    sent[window] += static_cast<char>(f.data);
  }
  const std::uint32_t done = static_cast<std::uint32_t>(sim.symbols.Value("ALLOUT"));
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(sent[i], kTimedItems[i].sent) << kTimedItems[i].item;
    EXPECT_EQ(sim.At(done + static_cast<std::uint32_t>(i)), kTimedItems[i].completes ? 1 : 0) << kTimedItems[i].item;
  }
  EXPECT_EQ(sim.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Devices, TimedSerout,
                         ::testing::Values(TimedRun{"16F877A", false}, TimedRun{"18F452", false},
                                           TimedRun{"16F877A", true}, TimedRun{"18F452", true}),
                         [](const ::testing::TestParamInfo<TimedRun>& info) {
                           return std::string("P") + info.param.device + (info.param.largeFloats ? "_large" : "_small");
                         });

// ---- SEROUT with a flow pin, no time-out: nothing goes out until the pin
// allows it, then everything does; SERIN with a flow pin: the pin says
// "ready" while a byte is awaited and "wait" once it is in.

struct FlowLine {
  const char* device;
  bool inverted;
};

std::string FlowName(const ::testing::TestParamInfo<FlowLine>& info) {
  return std::string("P") + info.param.device + (info.param.inverted ? "_inverted" : "_true");
}

class FlowSerout : public ::testing::TestWithParam<FlowLine> {};

TEST_P(FlowSerout, NothingGoesOutUntilTheFlowPinAllows) {
  const FlowLine c = GetParam();
  const int baud = 9600;
  const double bitCycles = rig::CyclesPerBit(kXtal, baud);
  const std::string source = std::string("DEVICE ") + c.device +
                             "\nDECLARE XTAL 20\nDIM X AS WORD\nDIM S1 AS BYTE\nS1 = 77 : X = 513\n"
                             "SYMBOL MODE = " + std::to_string(Mode(baud, false, c.inverted)) +
                             "\nBEGIN:\nSEROUT PORTB.0\\PORTB.1, MODE, [\"Go\", DEC X, 13]\n"
                             "SEROUT PORTB.0\\PORTB.1, MODE, 1, [\"!\"]\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::uint64_t open = static_cast<std::uint64_t>(5 * kCyclesPerMs);
  const int hold = c.inverted ? 0 : 1;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = open + static_cast<std::uint64_t>(20 * kCyclesPerMs);
  const std::string log = dir.File("pin.log");
  request.setup = rig::LevelStimulus("portb1", "flow", hold, {{open, 1 - hold}});
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w portb");
  request.marks = {"BEGIN"};
  rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);
  const std::vector<Frame> frames =
      DecodeFrames(WritesFrom(rig::RegisterWrites(log, "portb"), sim.markCycles.at("BEGIN")), 0, 8, c.inverted,
                   bitCycles);
  std::string text;
  for (const Frame& f : frames) text += static_cast<char>(f.data);
  EXPECT_EQ(text, "Go513\r!");
  ASSERT_FALSE(frames.empty());
  EXPECT_GE(frames.front().start, open);
  EXPECT_LT(frames.front().start, open + static_cast<std::uint64_t>(bitCycles));
  EXPECT_EQ(sim.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Lines, FlowSerout,
                         ::testing::Values(FlowLine{"16F877A", false}, FlowLine{"18F452", true}), FlowName);

class FlowSerin : public ::testing::TestWithParam<FlowLine> {};

TEST_P(FlowSerin, TheFlowPinSaysReadyWhileAByteIsAwaited) {
  const FlowLine c = GetParam();
  const int baud = 9600;
  const std::string source = std::string("DEVICE ") + c.device +
                             "\nDECLARE XTAL 20\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM WV AS WORD\nDIM B3 AS BYTE\n"
                             "DIM S1 AS BYTE\nS1 = 77\nSYMBOL MODE = " + std::to_string(Mode(baud, false, c.inverted)) +
                             "\nSERIN PORTB.1\\PORTB.2, MODE, [B1, B2, DEC WV]\nTSTART:\n"
                             "SERIN PORTB.1\\PORTB.2, MODE, 20, TOUT, [B3]\nB3 = 99\nTOUT:\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SerialLine line;
  line.pin = "portb1";
  line.cyclesPerBit = rig::CyclesPerBit(kXtal, baud);
  line.inverted = c.inverted;
  const std::string bytes = "K\xA5" "-42\r";
  // The frames come far apart, each while the pin says ready.
  const double gapBits = 30;
  const std::uint64_t start = static_cast<std::uint64_t>(2 * kCyclesPerMs);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = start + static_cast<std::uint64_t>(bytes.size() * (10 + gapBits) * line.cyclesPerBit +
                                                         40 * kCyclesPerMs);
  const std::string log = dir.File("pin.log");
  request.setup = rig::SerialStimulus(line, {{start, bytes, gapBits}});
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w portb");
  request.marks = {"TSTART", "TOUT"};
  rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);
  EXPECT_EQ(sim.Byte("B1"), 'K');
  EXPECT_EQ(sim.Byte("B2"), 0xA5);
  EXPECT_EQ(sim.Word("WV"), 65536 - 42);
  EXPECT_NE(sim.Byte("B3"), 99);
  EXPECT_NEAR(sim.CyclesBetween("TSTART", "TOUT") / kCyclesPerMs, 20.0, 2.0);
  EXPECT_EQ(sim.Byte("S1"), 77);

  // The flow pin's level (bit 2 of PORTB, as data: inverted by the mode)
  // at each cycle, from the writes.
  const std::vector<rig::RegisterWrite> writes = rig::RegisterWrites(log, "portb");
  auto ready = [&](std::uint64_t cycle) {
    int level = -1;
    for (const rig::RegisterWrite& w : writes)
      if (w.cycle <= cycle) level = static_cast<int>((w.value >> 2) & 1);
    return level == (c.inverted ? 1 : 0);
  };
  // A write that says wait between two cycles.
  auto waits = [&](double from, double to) {
    for (const rig::RegisterWrite& w : writes)
      if (static_cast<double>(w.cycle) > from && static_cast<double>(w.cycle) < to &&
          static_cast<int>((w.value >> 2) & 1) != (c.inverted ? 1 : 0))
        return true;
    return false;
  };
  const double frameCycles = (10 + gapBits) * line.cyclesPerBit;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const double begin = static_cast<double>(start) + static_cast<double>(i) * frameCycles;
    EXPECT_TRUE(ready(static_cast<std::uint64_t>(begin))) << "not ready at the start bit of byte " << i;
    // Once the byte is in, before the next one is asked for: wait.
    EXPECT_TRUE(waits(begin + 9 * line.cyclesPerBit, begin + frameCycles)) << "no wait after byte " << i;
  }
  // The time-out leaves the pin saying wait.
  EXPECT_FALSE(ready(sim.markCycles.at("TOUT")));
}

INSTANTIATE_TEST_SUITE_P(Lines, FlowSerin,
                         ::testing::Values(FlowLine{"16F877A", false}, FlowLine{"18F452", true}), FlowName);

// ---- the pace of SEROUT: also between the bytes of an array that crosses a
// RAM bank, whose reads take the register that holds the pace's high byte.
TEST(SeroutPace, EveryByteIsFollowedByThePace) {
  const int baud = 9600;
  const double cyclesPerMs = 1000.0;  // XTAL 4
  const double bitCycles = rig::CyclesPerBit(4, baud);
  const std::string source =
      "DEVICE 16F877A\nDECLARE XTAL 4\nDIM BIG[100] AS BYTE\nDIM S1 AS BYTE\nS1 = 77\n"
      "BIG[0] = \"A\" : BIG[1] = \"B\" : BIG[2] = \"C\"\nSYMBOL MODE = " + std::to_string(Mode(baud)) +
      "\nBEGIN:\nSEROUT PORTB.0, MODE, 260, [STR BIG\\3]\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = static_cast<std::uint64_t>(900 * cyclesPerMs);
  const std::string log = dir.File("pin.log");
  request.setup = {"log on " + log, "log w portb"};
  request.marks = {"BEGIN"};
  rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);
  const std::vector<Frame> frames =
      DecodeFrames(WritesFrom(rig::RegisterWrites(log, "portb"), sim.markCycles.at("BEGIN")), 0, 8, false, bitCycles);
  std::string text;
  for (const Frame& f : frames) text += static_cast<char>(f.data);
  ASSERT_EQ(text, "ABC");
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_NEAR(static_cast<double>(frames[i].start - frames[i - 1].start) / cyclesPerMs,
                260.0 + 10 * bitCycles / cyclesPerMs, 3.0)
        << "pace after byte " << i - 1;
  EXPECT_EQ(sim.Byte("S1"), 77);
}

// ---- SERIAL_DATA and SERIAL_PARITY

struct FrameShape {
  const char* device;
  int bits;      // SERIAL_DATA
  bool odd;      // SERIAL_PARITY
  bool parity;   // the mode's parity bit
};

std::string ShapeName(const ::testing::TestParamInfo<FrameShape>& info) {
  const FrameShape& s = info.param;
  return std::string("P") + s.device + "_" + std::to_string(s.bits) + (s.parity ? (s.odd ? "O" : "E") : "N") +
         (s.odd ? "_odd" : "_even");
}

int Ones(unsigned v) {
  int n = 0;
  for (; v != 0; v >>= 1) n += static_cast<int>(v & 1);
  return n;
}

class SerialFrameShapes : public ::testing::TestWithParam<FrameShape> {};

// SEROUT sends SERIAL_DATA bits a frame, the last the parity of the others
// in parity mode; SERIN takes them back, right-aligned, and jumps to its
// parity label on a frame whose parity is wrong (never without parity mode).
TEST_P(SerialFrameShapes, FramesHoldTheirBitsAndParity) {
  const FrameShape s = GetParam();
  const int baud = 9600;
  const double bitCycles = rig::CyclesPerBit(kXtal, baud);
  const int dataBits = s.parity ? s.bits - 1 : std::min(s.bits, 8);
  const unsigned dataMask = (1u << dataBits) - 1;
  const unsigned sentValues[] = {0x41, 0x5A, 0xC3, 0x0F, 0xFF, 0x00};
  std::string items;
  for (unsigned v : sentValues) items += (items.empty() ? "" : ", ") + std::to_string(v);
  const std::string source =
      std::string("DEVICE ") + s.device + "\nDECLARE XTAL 20\nDECLARE SERIAL_DATA " + std::to_string(s.bits) +
      "\nDECLARE SERIAL_PARITY " + (s.odd ? "ODD" : "EVEN") +
      "\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM B3 AS BYTE\nDIM OK1 AS BYTE\nDIM OK2 AS BYTE\nDIM S1 AS BYTE\n"
      "S1 = 77 : OK1 = 0 : OK2 = 0\nSYMBOL MODE = " + std::to_string(Mode(baud, s.parity)) +
      "\nBEGIN:\nSEROUT PORTB.0, MODE, [" + items + "]\nSENT:\n"
      "SERIN PORTB.1, MODE, PE1, [B1, B2]\nOK1 = 1\nPE1:\nSERIN PORTB.1, MODE, PE2, [B3]\nOK2 = 1\nPE2:\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", s.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();

  // Frames on the input pin: data bits, then the parity bit (right or, for
  // the third, wrong), then idle. The stimulus sends eight bits a frame: the
  // bits past the frame's are the stop level, and a ninth bit of 1 is the
  // stop bit itself.
  unsigned received[] = {0x35 & dataMask, 0x6A & dataMask, 0x2C & dataMask};
  std::string bytes;
  for (int i = 0; i < 3; ++i) {
    auto parityBit = [&](unsigned v) {
      const unsigned right = static_cast<unsigned>((Ones(v) + (s.odd ? 1 : 0)) & 1);
      return i == 2 ? 1 - right : right;
    };
    // Nine bits with parity: a value whose parity bit is 1.
    if (s.bits == 9 && s.parity && parityBit(received[i]) == 0) received[i] ^= 1;
    unsigned frame = received[i];
    if (s.parity) frame |= parityBit(received[i]) << dataBits;
    // Bits past the frame's own: the stop level; without parity a ninth bit
    // is 1, the 8N1 frame's stop bit.
    frame |= ~((1u << s.bits) - 1) & 0x1FF;
    if (s.bits == 9 && !s.parity) frame |= 1u << 8;
    if (s.bits == 9) {
      ASSERT_EQ(frame >> 8, 1u) << "a ninth bit of 0 is no 8N1 frame";
    }
    bytes += static_cast<char>(frame & 0xFF);
  }
  const double sendCycles = 6 * (s.bits + 3) * bitCycles;
  rig::SerialLine line;
  line.pin = "portb1";
  line.cyclesPerBit = bitCycles;
  const std::uint64_t start = static_cast<std::uint64_t>(sendCycles + 2 * kCyclesPerMs);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = start + static_cast<std::uint64_t>(3 * 40 * bitCycles + 5 * kCyclesPerMs);
  const std::string log = dir.File("pin.log");
  request.setup = rig::SerialStimulus(line, {{start, bytes, 24.0}});
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w portb");
  request.marks = {"BEGIN", "SENT"};
  rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);

  std::vector<rig::RegisterWrite> writes = WritesFrom(rig::RegisterWrites(log, "portb"), sim.markCycles.at("BEGIN"));
  std::erase_if(writes, [&](const rig::RegisterWrite& w) { return w.cycle > sim.markCycles.at("SENT"); });
  const std::vector<Frame> frames = DecodeFrames(writes, 0, s.bits, false, bitCycles);
  ASSERT_EQ(frames.size(), std::size(sentValues));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const unsigned v = sentValues[i];
    unsigned expected = v & dataMask;
    if (s.parity) expected |= static_cast<unsigned>((Ones(v & dataMask) + (s.odd ? 1 : 0)) & 1) << dataBits;
    else if (s.bits == 9) expected |= 1u << 8;  // the ninth bit of a byte: the stop level
    EXPECT_EQ(frames[i].data, expected) << "frame " << i;
  }
  EXPECT_EQ(sim.Byte("B1"), received[0]);
  EXPECT_EQ(sim.Byte("B2"), received[1]);
  EXPECT_EQ(sim.Byte("OK1"), 1) << "a right parity taken for an error";
  EXPECT_EQ(sim.Byte("OK2"), s.parity ? 0 : 1) << "the parity label";
  if (!s.parity) {
    EXPECT_EQ(sim.Byte("B3"), received[2]);
  }
  EXPECT_EQ(sim.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SerialFrameShapes,
                         ::testing::Values(FrameShape{"16F877A", 8, false, true}, FrameShape{"18F452", 8, true, true},
                                           FrameShape{"16F877A", 7, true, true}, FrameShape{"18F452", 5, false, true},
                                           FrameShape{"16F877A", 9, false, true}, FrameShape{"18F452", 9, true, true},
                                           FrameShape{"16F877A", 6, true, false}, FrameShape{"18F452", 9, true, false},
                                           FrameShape{"18F452", 8, true, false}),
                         ShapeName);

// ---- WAITSTR

class WaitStr : public ::testing::TestWithParam<const char*> {};

// The bytes of an array, to its count or its first 0, awaited in order,
// wherever they first stand in a row: also when the start of the text comes
// again inside it.
TEST_P(WaitStr, TheArraysBytesAreAwaitedInOrder) {
  const char* device = GetParam();
  const int baud = 9600;
  const std::string source = std::string("DEVICE ") + device +
                             "\nDECLARE XTAL 20\nDIM KEY[6] AS BYTE\nDIM KEY2[3] AS BYTE\nDIM KEY3[3] AS BYTE\n"
                             "DIM KEY4[6] AS BYTE\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM B3 AS BYTE\nDIM B4 AS BYTE\n"
                             "DIM B5 AS BYTE\nDIM S1 AS BYTE\nS1 = 77\n"
                             "KEY[0] = \"O\" : KEY[1] = \"O\" : KEY[2] = \"K\" : KEY[3] = 0 : KEY[4] = \"Z\"\n"
                             "KEY2[0] = \"A\" : KEY2[1] = \"B\" : KEY2[2] = \"C\"\n"
                             "STR KEY3 = \"AAB\"\nSTR KEY4 = \"AABAAC\"\n"
                             "SYMBOL MODE = " + std::to_string(Mode(baud)) +
                             "\nSERIN PORTB.1, MODE, [WAITSTR KEY, B1, WAITSTR KEY2\\2, B2]\n"
                             "SERIN PORTB.1, MODE, [WAITSTR KEY3, B3, WAITSTR KEY4, B4, WAITSTR KEY4\\4, B5]\n"
                             "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SerialLine line;
  line.pin = "portb1";
  line.cyclesPerBit = rig::CyclesPerBit(kXtal, baud);
  const std::string bytes = std::string("xOKOOK1AxABC2") + "AAAB3" + "AABAABAAC4" + "AABBAAABA5";
  const std::uint64_t start = static_cast<std::uint64_t>(2 * kCyclesPerMs);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = start + static_cast<std::uint64_t>(bytes.size() * 40 * line.cyclesPerBit + kCyclesPerMs);
  request.setup = rig::SerialStimulus(line, {{start, bytes, 24.0}});
  rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);
  EXPECT_EQ(sim.Byte("B1"), '1');
  EXPECT_EQ(sim.Byte("B2"), 'C');
  EXPECT_EQ(sim.Byte("B3"), '3');
  EXPECT_EQ(sim.Byte("B4"), '4');
  EXPECT_EQ(sim.Byte("B5"), '5');
  EXPECT_EQ(sim.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Devices, WaitStr, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

TEST(SerialFlowMessages, RefusedWithTheirMessages) {
  const serialtest::Refusal kRefusals[] = {
      {"16F877A", "SEROUT PORTB.0, 84, 500, T, [65]\nT:",
       "TIMEOUT can only be used in conjunction with a FLOW control pin"},
      {"16F877A", "DIM A[2] AS BYTE\nSEROUT PORTB.0\\A, 84, [65]", "Arrays or Strings not allowed as a PIN declaration"},
      {"16F877A", "DIM A[2] AS BYTE\nSERIN PORTB.0\\A, 84, [A]", "Arrays or Strings not allowed as a PIN declaration"},
      {"16F877A", "DIM W AS WORD\nSERIN PORTB.1, 84, [WAITSTR W]", "Must be a BYTE ARRAY variable for STR"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

} // namespace
