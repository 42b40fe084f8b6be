#include "library/LibrarySound.h"
#include "state/LibraryFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/LibraryBlocks.h"

namespace {

// The crystal in Hz: XTAL 3 and 14 stand for the colour-burst crystals.
double CrystalHz(int xtal) {
  if (xtal == 3) return 3579545.0;
  if (xtal == 14) return 14318180.0;
  return xtal * 1e6;
}

std::string Number(long long value) { return std::to_string(value); }

// The shifts through the carry, as the library's dialect words the reader
// spells for the core; a two-cycle line of one word.
struct Ops {
  const char* rl = "{rlf}";
  const char* rr = "{rrf}";
  std::string skip2;
};
Ops OpsOf(const LibraryWriter& w) { return Ops{.skip2 = TwoCycleLine(w.Core()).substr(1)}; }

// One frequency pair (low and high byte) and its scratch copy, as addresses.
struct Pair {
  std::string lo, hi, slo, shi;
};

// pair times q / 2^fraction, by shifts and additions.
void ScalePair(const LibraryWriter& w, const Pair& p, unsigned q, int fraction, std::string& out) {
  const Ops ops = OpsOf(w);
  auto line = [&](const std::string& text) { out += "\t" + text + "\n"; };
  auto left = [&](const std::string& lo, const std::string& hi) {
    line("clrc");
    line(std::string(ops.rl) + " " + lo + ",f");
    line(std::string(ops.rl) + " " + hi + ",f");
  };
  auto right = [&] {
    line(std::string(ops.rr) + " " + p.hi + ",f");
    line(std::string(ops.rr) + " " + p.lo + ",f");
  };
  // A power of two is shifts alone.
  if ((q & (q - 1)) == 0) {
    int k = 0;
    while ((1u << k) < q) ++k;
    for (int i = k; i < fraction; ++i) {
      line("clrc");
      right();
    }
    for (int i = fraction; i < k; ++i) left(p.lo, p.hi);
    return;
  }
  // The sum's carry is its 17th bit, which the shift right takes in.
  const std::initializer_list<TemplateValue> pair = {{"LO", p.lo}, {"HI", p.hi}, {"SLO", p.slo}, {"SHI", p.shi}};
  auto add = [&] { out += LibraryRowText("fr@out/add", w.Core(), pair) + "\n"; };
  out += LibraryRowText("fr@out/keep", w.Core(), pair) + "\n";
  line("clrf " + p.lo);
  line("clrf " + p.hi);
  int low = 0;
  while (!(q >> low & 1)) ++low;
  int high = 0;
  while (q >> (high + 1)) ++high;
  for (int b = low; b < fraction; ++b) {
    if (q >> b & 1)
      add();
    else
      line("clrc");
    right();
  }
  if (q >> fraction & 1) add();
  for (int b = fraction + 1; b <= high; ++b) {
    left(p.slo, p.shi);
    if (q >> b & 1) add();
  }
}

} // namespace

std::uint32_t FreqoutDelay(int xtal) {
  if (xtal == 3) return 12;
  if (xtal == 14) return 47;
  return static_cast<std::uint32_t>(xtal) * 250u / 76u;
}

std::int32_t SoundDelay(int xtal) {
  if (xtal == 3) return 86;
  if (xtal <= 0) return 0;
  // 50 - 224 / 14.318, rounded down as the others are.
  if (xtal == 14) return 34;
  return 50 - 224 / xtal;
}

std::string FreqoutScaling(const LibraryWriter& w) {
  const int xtal = w.Context().xtal;
  // After the 1/256 the step is the frequency times 20 MHz / XTAL.
  const double g = 65536.0 * 304.0 * 256.0 / (255.0 * CrystalHz(xtal));
  std::string out;
  const Pair pairs[] = {{w.Addr("ZQ2"), w.Addr("ZQ2H"), w.Addr("ZQ5"), w.Addr("ZQ5H")},
                        {w.Addr("ZQ7"), w.Addr("ZQ7H"), w.Addr("ZQ6"), w.Addr("ZQ6H")}};
  if (xtal == 4) {
    // Times 5: four times the pair plus the pair kept in W and ZQ0.
    const Ops ops = OpsOf(w);
    for (const Pair& p : pairs) {
      out += "\tmovfw " + p.hi + "\n\tmovwf " + w.Addr("ZQ0") + "\n\tmovfw " + p.lo + "\n\tclrc\n";
      for (int i = 0; i < 2; ++i)
        out += std::string("\t") + ops.rl + " " + p.lo + ",f\n\t" + ops.rl + " " + p.hi + ",f\n";
      out += "\taddwf " + p.lo + ",f\n\tskpnc\n\tincf " + p.hi + ",f\n\tmovfw " + w.Addr("ZQ0") + "\n\taddwf " + p.hi +
             ",f\n";
    }
  } else {
    // The fewest fraction bits that come within half a percent.
    int fraction = 0;
    unsigned q = 1;
    for (; fraction <= 7; ++fraction) {
      q = static_cast<unsigned>(std::lround(g * (1 << fraction)));
      if (std::fabs(q / double(1 << fraction) - g) / g < 0.005) break;
    }
    if (fraction > 7) fraction = 7;
    for (const Pair& p : pairs) ScalePair(w, p, q, fraction, out);
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::uint32_t Sound2PassCycles(const LibraryWriter& w) {
  const int xtal = w.Context().xtal;
  const double rate = xtal > 4 ? 66666.0 : 33333.0;
  const double cyclesPerSecond = CrystalHz(xtal) / 4.0;
  auto cycles = static_cast<std::uint32_t>(cyclesPerSecond / rate);
  if (std::fabs(rate - cyclesPerSecond / (cycles + 1)) < std::fabs(rate - cyclesPerSecond / cycles)) ++cycles;
  return cycles;
}

// The SOUND2 sample loop without its filler and its clrwdt line, in cycles.
constexpr ByCore<int> kSound2LoopCycles{27, 27, 30};

std::string Sound2Filler(const LibraryWriter& w) {
  const Ops ops = OpsOf(w);
  // The sample loop without its filler (its clrwdt line only with the
  // watchdog), so that a pass lasts the cycles asked for either way.
  const int loop = kSound2LoopCycles.On(w.Record()) + (w.Context().watchdog ? 1 : 0);
  int p = static_cast<int>(Sound2PassCycles(w)) - loop;
  std::string out;
  auto line = [&](const std::string& text) { out += "\t" + text + "\n"; };
  if (p > 5) {
    p -= 6;
    const int count = p / 6;
    line(ops.skip2);
    line("movlw " + Number(count & 255));
    line("movwf " + w.Addr("ZQ7"));
    line("movlw " + Number(count >> 8));
    line("movwf " + w.Addr("ZQ7H"));
    line(w.Context().watchdog ? "clrwdt" : "nop");
    line("{at:count}nop");
    // Six cycles a count: back to the nop above.
    if (p > 5) {
      line(ops.skip2);
      line("decfsz " + w.Addr("ZQ7") + ",f");
      line("{bra} {to:count}");
    }
  }
  if (p > 0) {
    for (int i = 0; i < (p % 6) / 2; ++i) line(ops.skip2);
    if (p % 2) line("nop");
  }
  if (!out.empty()) out.pop_back();
  return LibraryText(w.Core(), out);
}

void WriteFreqout(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("fr@out")) return;
  r.Request("i@nt");
  const std::uint32_t delay = FreqoutDelay(w.Context().xtal);
  if (w.Disabled("FREQOUT")) {
    w.Equate("FREQOUT#DELAY", delay);
    w.Text("FREQOUT#REQ = 1");
    return;
  }
  RequestRowRoutines(w, *FindLibraryBlock("fr@out", w.Core()));
  const std::string single =
      r.Requested("fr@out1") ? "fr@out1 clrf " + w.Addr("ZQ7") + "\n\tclrf " + w.Addr("ZQ7H") + "\n\t{bra} {to:common}" : "";
  WriteLibraryBlockText(w, "fr@out",
                        {{"FR1", single},
                         {"SCALE", FreqoutScaling(w)},
                         {"D", Number(delay)},
                         {"WD", w.Context().watchdog ? "clrwdt" : "nop"}});
}

namespace {

// The retlw words the dt lines of a row's text make: one a value.
std::uint32_t DtWords(std::string_view text) {
  std::uint32_t words = 0;
  for (std::size_t at = text.find("\tdt "); at != std::string_view::npos; at = text.find("\tdt ", at + 1)) {
    const std::string_view line = text.substr(at, text.find('\n', at) - at);
    words += 1 + static_cast<std::uint32_t>(std::count(line.begin(), line.end(), ','));
  }
  return words;
}

}  // namespace

void WriteDtmfout(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("dtmf@o")) return;
  if (w.Disabled("DTMFOUT")) {
    w.Text("DTMFOUT#REQ = 1");
    return;
  }
  r.Request("fr@out"); r.Request("dl@ms");
  WriteLibraryBlockText(w, "dtmf@o");
  WriteLibraryBlockText(w, "dtmf@l");
  // The two tables' retlw words of their dt lines, which the reader does not
  // count.
  w.AddWords(DtWords(FindLibraryBlock("dtmf@l", w.Core())->text));
}

namespace {

// A SOUND pass without its filler, in cycles (the call of rn@dm included).
constexpr ByCore<int> kSoundPassCycles{48, 49, 48};
int SoundPassCycles(const LibraryWriter& w) { return kSoundPassCycles.On(w.Record()); }

} // namespace

// The SOUND pass: 50 us where the crystal leaves room for it, else its
// shortest; and the passes that make a 12 ms unit at that length.
SoundTiming SoundTimingFor(const LibraryWriter& w) {
  const double cyclesPerSecond = CrystalHz(w.Context().xtal) / 4.0;
  const int shortest = SoundPassCycles(w);
  SoundTiming t;
  t.passCycles = std::max(shortest, static_cast<int>(std::lround(cyclesPerSecond * 50e-6)));
  t.unitPasses = static_cast<int>(std::lround(cyclesPerSecond * 12e-3 / t.passCycles));
  t.unitPasses = std::clamp(t.unitPasses, 1, 255);
  return t;
}

namespace {

// Lines that take exactly `cycles` instruction cycles, counting ZQ0 down
// three cycles a turn for the bulk of them.
std::string SoundFiller(const LibraryWriter& w, int cycles) {
  const Ops ops = OpsOf(w);
  std::string out;
  auto line = [&](const std::string& text) { out += "\t" + text + "\n"; };
  if (cycles >= 4) {
    const int turns = (cycles - 1) / 3;
    line("movlw " + Number(turns));
    line("movwf " + w.Addr("ZQ0"));
    line("{at:turn}decfsz " + w.Addr("ZQ0") + ",f");
    line("{bra} {to:turn}");
    cycles -= 3 * turns + 1;
  }
  for (; cycles >= 2; cycles -= 2) line(ops.skip2);
  if (cycles == 1) line("nop");
  if (!out.empty()) out.pop_back();
  return LibraryText(w.Core(), out);
}

} // namespace

void WriteSound(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("noise")) return;
  r.Request("i@nt");
  const int xtal = w.Context().xtal;
  if (w.LeftToProgram("SOUND")) {
    w.Equate("SOUND#DELAY", SoundDelay(xtal));
    w.Text("SOUND#REQ = 1");
    return;
  }
  RequestRowRoutines(w, *FindLibraryBlock("noise", w.Core()));
  const SoundTiming t = SoundTimingFor(w);
  WriteLibraryBlockText(w, "noise",
                        {{"FILL", SoundFiller(w, t.passCycles - SoundPassCycles(w))},
                         {"UNIT", Number(t.unitPasses)},
                         {"WD", w.Context().watchdog ? "clrwdt" : "nop"}});
}

void WriteSound2(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("snd@2")) return;
  r.Request("i@nt");
  if (w.Disabled("SOUND2")) {
    w.Text("SOUND2#REQ = 1");
    return;
  }
  const Ops ops = OpsOf(w);
  std::string twice;
  if (w.Context().xtal <= 4) {
    for (const char* reg : {"ZQ1", "ZQ2"})
      twice += std::string("\tclrc\n\t") + ops.rl + " " + w.Addr(reg) + ",f\n\t" + ops.rl + " " +
               w.Addr(std::string(reg) + "H") + ",f\n";
    twice.pop_back();
  }
  // 67 passes at 66666 a second, 33 at the half rate of 4 MHz and below.
  WriteLibraryBlockText(w, "snd@2",
                        {{"REPEAT", w.Context().xtal <= 4 ? "33" : "67"},
                         {"DOUBLE", twice},
                         {"CLRWDT", w.Context().watchdog ? "\tclrwdt" : ""},
                         {"FILL", Sound2Filler(w)}});
}
