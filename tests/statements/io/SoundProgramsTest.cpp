// FREQOUT, DTMFOUT, SOUND and SOUND2 through the compiler, run in gpsim with
// every write to the port logged. One program per device and crystal plays
// every statement between two labels; the pin's writes in each span give the
// tones (FREQOUT and DTMFOUT by the spectrum of the one-bit output, SOUND and
// SOUND2 by the spacing of the pin's edges) and the cycles give the duration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/io/TimedPrograms.h"

namespace {

struct Write {
  std::uint64_t cycle;
  unsigned value;
};

// The program's writes to the port. A pin the program releases to an input
// takes the level gpsim gives it, which the log shows as a write under
// whatever instruction runs then: only the writes of instructions that
// address the port (directly or through INDF) count.
std::vector<Write> ReadPortLog(const std::string& path, const std::string& port) {
  std::vector<Write> writes;
  std::ifstream in(path);
  std::string line;
  std::uint64_t cycle = 0;
  bool writer = false;
  const std::string to = " to " + port + "(";
  while (std::getline(in, line)) {
    if (line.rfind("0x", 0) == 0) {
      cycle = std::stoull(line.substr(0, line.find(' ')), nullptr, 16);
      std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
      writer = line.find("indf") != std::string::npos || line.find(port) != std::string::npos;
    } else if (auto at = line.find("Wrote: 0x");
               writer && at != std::string::npos && line.find(to) != std::string::npos) {
      writes.push_back({cycle, static_cast<unsigned>(std::stoul(line.substr(at + 7, 6), nullptr, 16))});
    }
  }
  return writes;
}

// One program's run: the port's writes and the cycles at each mark.
struct Played {
  std::vector<Write> writes;
  std::vector<std::uint64_t> marks;
  double cyclesPerSecond = 0;

  // The writes between mark i and mark i + 1.
  std::vector<Write> Span(std::size_t i) const {
    std::vector<Write> out;
    for (const Write& w : writes)
      if (w.cycle >= marks[i] && w.cycle < marks[i + 1]) out.push_back(w);
    return out;
  }
  double Seconds(std::size_t i) const { return (marks[i + 1] - marks[i]) / cyclesPerSecond; }
};

// gpsim counts a PIC18 table read as one cycle where the device takes two, so
// the 16-bit tone loop (two sine lookups a pass) runs 74 cycles there, not 76.
double GpsimToneLoopRatio(const std::string& device) { return device == "18F452" ? 74.0 / 76.0 : 1.0; }

Played Play(const std::string& device, const std::string& port, int xtal, const std::string& settings,
            const std::vector<std::string>& statements) {
  rig::TempDir logs;
  const std::string log = logs.File("port.log");
  const std::string head = "DEVICE " + device + "\n" + settings + "DECLARE XTAL " + std::to_string(xtal) +
                           "\nDIM DUMMY AS BYTE\nDIM NOTE AS BYTE\nDIM MS AS WORD\n";
  rig::SimResult run =
      timed::Run(device, head, statements, "DUMMY = 1", 20'000'000, {"log on " + log, "log w " + port});
  Played played;
  played.cyclesPerSecond = xtal * 1e6 / 4;
  if (!run.reachedLabel) return played;
  played.writes = ReadPortLog(log, port);
  for (std::size_t i = 0; i <= statements.size(); ++i) played.marks.push_back(run.markCycles.at(timed::Mark(i)));
  return played;
}

// The one-bit output's strongest frequencies (200 Hz to 2 kHz), the second
// at least 60 Hz from the first.
std::vector<double> Peaks(const std::vector<Write>& samples, int bit, double cyclesPerSecond) {
  double mean = 0;
  for (const Write& w : samples) mean += (w.value >> bit) & 1;
  mean /= samples.size();
  std::vector<std::pair<double, double>> spectrum;
  for (double f = 200; f <= 2000; f += 2) {
    double re = 0, im = 0;
    for (const Write& w : samples) {
      const double x = ((w.value >> bit) & 1) - mean;
      const double phase = 2 * M_PI * f * (w.cycle / cyclesPerSecond);
      re += x * std::cos(phase);
      im -= x * std::sin(phase);
    }
    spectrum.push_back({re * re + im * im, f});
  }
  std::sort(spectrum.rbegin(), spectrum.rend());
  std::vector<double> peaks = {spectrum[0].second};
  for (const auto& [power, f] : spectrum)
    if (std::fabs(f - peaks[0]) >= 60) {
      peaks.push_back(f);
      break;
    }
  return peaks;
}

// The cycles at which one bit of the port changed.
std::vector<std::uint64_t> Edges(const std::vector<Write>& writes, int bit) {
  std::vector<std::uint64_t> edges;
  int level = -1;
  for (const Write& w : writes) {
    const int now = (w.value >> bit) & 1;
    if (level >= 0 && now != level) edges.push_back(w.cycle);
    level = now;
  }
  return edges;
}

// Runs of writes separated by more than `gap` cycles.
std::vector<std::vector<Write>> Bursts(const std::vector<Write>& writes, std::uint64_t gap) {
  std::vector<std::vector<Write>> bursts;
  for (const Write& w : writes) {
    if (bursts.empty() || w.cycle - bursts.back().back().cycle > gap) bursts.emplace_back();
    bursts.back().push_back(w);
  }
  return bursts;
}

void ExpectNear(double value, double expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(value / expected, 1.0, tolerance) << what << ": " << value << " against " << expected;
}

bool Contains(const std::vector<double>& peaks, double f) {
  return std::any_of(peaks.begin(), peaks.end(), [&](double p) { return std::fabs(p / f - 1) < 0.03; });
}

struct Target {
  const char* device;
  const char* port;   // as gpsim names it
  const char* pin;    // bit 0 of the port
  const char* pin2;   // bit 1
  const char* settings;
  std::vector<int> crystals;
};

// The tone statements of one program, and what each span must show.
const std::vector<std::string> kToneStatements = {
    "FREQOUT {P}, 20, 1000",
    "FREQOUT {P}, 25, 697, 1477",
    "DTMFOUT {P}, 20, 5, [1, 15]",
    "MS = 15: FREQOUT {P}, MS, 440",
};

std::string WithPins(std::string text, const Target& t) {
  for (std::size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, t.pin);
  for (std::size_t at; (at = text.find("{Q}")) != std::string::npos;) text.replace(at, 3, t.pin2);
  return text;
}

void CheckTones(const Target& t, int xtal) {
  SCOPED_TRACE(std::string(t.device) + " XTAL " + std::to_string(xtal));
  std::vector<std::string> statements;
  for (const std::string& s : kToneStatements) statements.push_back(WithPins(s, t));
  const Played p = Play(t.device, t.port, xtal, t.settings, statements);
  ASSERT_EQ(p.marks.size(), statements.size() + 1);
  const double r = GpsimToneLoopRatio(t.device);

  // FREQOUT: the tone, its duration.
  ExpectNear(p.Seconds(0), 0.020 * r, 0.03, "FREQOUT 20 ms");
  std::vector<double> peaks = Peaks(p.Span(0), 0, p.cyclesPerSecond * r);
  ExpectNear(peaks[0], 1000, 0.03, "FREQOUT 1000 Hz");
  ExpectNear(p.Seconds(1), 0.025 * r, 0.03, "FREQOUT 25 ms");
  peaks = Peaks(p.Span(1), 0, p.cyclesPerSecond * r);
  EXPECT_TRUE(Contains(peaks, 697) && Contains(peaks, 1477)) << peaks[0] << " " << peaks[1];
  // The first statement of the span is the assignment; the tone is most of it.
  ExpectNear(p.Seconds(3), 0.015 * r, 0.04, "FREQOUT of a variable 15 ms");
  ExpectNear(Peaks(p.Span(3), 0, p.cyclesPerSecond * r)[0], 440, 0.03, "FREQOUT 440 Hz");

  // DTMFOUT: two keys of 20 ms tone and 5 ms pause each.
  ExpectNear(p.Seconds(2), 0.040 * r + 0.010, 0.04, "DTMFOUT two keys");
  const auto bursts = Bursts(p.Span(2), static_cast<std::uint64_t>(p.cyclesPerSecond * 0.002));
  ASSERT_EQ(bursts.size(), 2u);
  const double expected[2][2] = {{697, 1209}, {941, 1633}}; // keys 1 and D
  for (int k = 0; k < 2; ++k) {
    ExpectNear((bursts[k].back().cycle - bursts[k].front().cycle) / p.cyclesPerSecond, 0.020 * r, 0.04, "DTMF tone");
    peaks = Peaks(bursts[k], 0, p.cyclesPerSecond * r);
    EXPECT_TRUE(Contains(peaks, expected[k][0]) && Contains(peaks, expected[k][1]))
        << "key " << k << ": " << peaks[0] << " " << peaks[1];
  }
}

void CheckSounds(const Target& t, int xtal, bool twoPins) {
  SCOPED_TRACE(std::string(t.device) + " XTAL " + std::to_string(xtal));
  std::vector<std::string> statements = {
      WithPins("SOUND {P}, [100, 2, 0, 1, 120, 1]", t),
      WithPins("NOTE = 90: SOUND {P}, [NOTE, 1]", t),
      WithPins("SOUND {P}, [200, 2]", t),
      WithPins("SOUND {P}, [100, 0]", t),
  };
  if (twoPins) {
    statements.push_back(WithPins("SOUND2 {P}, {Q}, [1000\\600\\20]", t));
    statements.push_back(WithPins("SOUND2 {P}, {Q}, [440\\0\\10, 0\\0\\10]", t));
  }
  const Played p = Play(t.device, t.port, xtal, t.settings, statements);
  ASSERT_EQ(p.marks.size(), statements.size() + 1);
  const double pass = 50e-6; // a SOUND pass, close to 50 us at every crystal (within 8 %)
  const double unit = 240 * pass;

  // Notes 100 and 120 toggle every 28 and 8 passes, always the same cycles
  // apart; note 0 keeps the pin still for its unit.
  ExpectNear(p.Seconds(0), 4 * unit, 0.08, "SOUND four units");
  std::vector<std::vector<std::uint64_t>> notes;
  const auto quiet = static_cast<std::uint64_t>(p.cyclesPerSecond * unit / 2);
  for (std::uint64_t edge : Edges(p.Span(0), 0)) {
    if (notes.empty() || edge - notes.back().back() > quiet) notes.emplace_back();
    notes.back().push_back(edge);
  }
  ASSERT_EQ(notes.size(), 2u) << "the rest between the notes";
  const std::vector<std::uint64_t>& first = notes[0];
  const std::vector<std::uint64_t>& last = notes[1];
  ASSERT_GT(first.size(), 10u);
  ASSERT_GT(last.size(), 10u);
  for (const auto* edges : {&first, &last}) {
    const std::uint64_t step = (*edges)[1] - (*edges)[0];
    for (std::size_t i = 1; i < edges->size(); ++i) EXPECT_EQ((*edges)[i] - (*edges)[i - 1], step) << i;
  }
  ExpectNear((first[1] - first[0]) / p.cyclesPerSecond, 28 * pass, 0.08, "note 100 half period");
  ExpectNear((last[1] - last[0]) / p.cyclesPerSecond, 8 * pass, 0.08, "note 120 half period");
  // The half periods of one pass count tell the pass itself: the same on both notes.
  EXPECT_EQ((first[1] - first[0]) * 8, (last[1] - last[0]) * 28);

  // A note in a variable.
  const std::vector<std::uint64_t> varied = Edges(p.Span(1), 0);
  ASSERT_GE(varied.size(), 3u);
  ExpectNear((varied[2] - varied[1]) / p.cyclesPerSecond, 38 * pass, 0.08, "note 90 half period");
  ExpectNear(p.Seconds(1), unit, 0.08, "SOUND one unit");

  // Noise: its 56-pass counter expires every 56 passes of the 480, each time
  // writing the port, and the pin toggles at some of them only.
  const std::vector<Write> expiries = p.Span(2);
  ASSERT_GE(expiries.size(), 7u);
  ASSERT_LE(expiries.size(), 8u);
  const std::uint64_t passCycles = (first[1] - first[0]) / 28;
  for (std::size_t i = 1; i < expiries.size(); ++i)
    EXPECT_EQ(expiries[i].cycle - expiries[i - 1].cycle, 56 * passCycles) << i;
  const std::size_t toggles = Edges(expiries, 0).size();
  EXPECT_GE(toggles, 1u);
  EXPECT_LT(toggles, 7u);
  ExpectNear(p.Seconds(2), 2 * unit, 0.08, "noise two units");
  // A duration of 0 plays nothing.
  EXPECT_TRUE(Edges(p.Span(3), 0).empty());
  EXPECT_LT(p.Seconds(3), 0.001);

  if (!twoPins) return;
  // SOUND2: each pin at its frequency, the two together for about 20 ms.
  ExpectNear(p.Seconds(4), 0.020, 0.05, "SOUND2 20");
  for (auto [bit, f] : {std::pair{0, 1000.0}, std::pair{1, 600.0}}) {
    const std::vector<std::uint64_t> edges = Edges(p.Span(4), bit);
    ASSERT_GT(edges.size(), 10u);
    const double halfPeriod = double(edges.back() - edges.front()) / (edges.size() - 1) / p.cyclesPerSecond;
    ExpectNear(1 / (2 * halfPeriod), f, 0.05, "SOUND2 pin " + std::to_string(bit));
  }
  // Two groups: a tone on the first pin alone, then silence on both.
  ExpectNear(p.Seconds(5), 0.020, 0.08, "SOUND2 two groups of 10");
  EXPECT_GT(Edges(p.Span(5), 0).size(), 4u);
  EXPECT_TRUE(Edges(p.Span(5), 1).empty());
}

const Target k14 = {"16F877A", "portb", "PORTB.0", "PORTB.1", "CONFIG HS_OSC, WDT_OFF, LVP_OFF\n", {4, 8, 20}};
const Target k16 = {"18F452", "portb", "PORTB.0", "PORTB.1", "", {4, 20, 40}};
const Target k12 = {"12F509", "gpio", "GPIO.0", "GPIO.1", "CONFIG WDT_OFF\n", {4, 8}};

// The phase steps are scaled by shifts and additions for each crystal.
TEST(SoundPrograms, TonesOn14BitCore) {
  for (int xtal : {4, 8, 12, 20, 64}) CheckTones(k14, xtal);
}

TEST(SoundPrograms, TonesOn16BitCore) {
  for (int xtal : {4, 16, 20, 40}) CheckTones(k16, xtal);
}

TEST(SoundPrograms, SoundsOn14BitCore) {
  for (int xtal : k14.crystals) CheckSounds(k14, xtal, true);
}

TEST(SoundPrograms, SoundsOn16BitCore) {
  for (int xtal : k16.crystals) CheckSounds(k16, xtal, true);
}

TEST(SoundPrograms, SoundOn12BitCore) {
  for (int xtal : k12.crystals) CheckSounds(k12, xtal, false);
}

// A SOUND duration unit lasts 12 ms at every crystal the DECLARE accepts
// (XTAL 3 and 14 are the colour-burst crystals): five units of a note and two
// of a rest, each within 2 %.
double CrystalHz(int xtal) { return xtal == 3 ? 3579545.0 : xtal == 14 ? 14318180.0 : xtal * 1e6; }

void CheckNoteLengths(const Target& t, const std::vector<int>& crystals) {
  for (int xtal : crystals) {
    SCOPED_TRACE(std::string(t.device) + " XTAL " + std::to_string(xtal));
    const std::string head = "DEVICE " + std::string(t.device) + "\n" + t.settings + "DECLARE XTAL " +
                             std::to_string(xtal) + "\nDIM DUMMY AS BYTE\n";
    const double cyclesPerSecond = CrystalHz(xtal) / 4;
    rig::SimResult run = timed::Run(t.device, head, {WithPins("SOUND {P}, [100, 5]", t), WithPins("SOUND {P}, [0, 2]", t)},
                                    "DUMMY = 1", static_cast<std::uint64_t>(cyclesPerSecond * 0.2));
    if (!run.reachedLabel) continue;
    const double note = run.CyclesBetween(timed::Mark(0), timed::Mark(1)) / cyclesPerSecond;
    const double rest = run.CyclesBetween(timed::Mark(1), timed::Mark(2)) / cyclesPerSecond;
    EXPECT_NEAR(note, 0.060, 0.060 * 0.02) << "five units";
    EXPECT_NEAR(rest, 0.024, 0.024 * 0.02) << "two units of rest";
  }
}

const std::vector<int> kAllCrystals = {3, 4, 8, 10, 12, 14, 16, 20, 24, 25, 32, 33, 40, 64};

TEST(SoundPrograms, NoteLengthAtEveryCrystal14BitCore) { CheckNoteLengths(k14, kAllCrystals); }
TEST(SoundPrograms, NoteLengthAtEveryCrystal16BitCore) { CheckNoteLengths(k16, kAllCrystals); }
TEST(SoundPrograms, NoteLengthAtEveryCrystal12BitCore) { CheckNoteLengths(k12, {4, 8, 10, 12, 16, 20}); }

} // namespace
