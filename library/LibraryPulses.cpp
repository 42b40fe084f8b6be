// The pulse, PWM and counting blocks of the 14-bit library: the rows are in
// LibraryBlocksPulses.cpp; here their values are worked out.
#include "library/LibraryPulses.h"
#include "state/LibraryFlags.h"

#include <string>

#include "library/LibraryPins.h"
#include "library/LibraryBlocks.h"
#include "state/DeclareSettings.h"

namespace {

std::string Text(std::uint32_t value) { return std::to_string(value); }

// A statement's pair of blocks: the disable test comes first and, when it is
// set, writes the request symbol even where the statement is not used.
struct PulseFamily {
  std::string_view disable;
  const char* keyword;
  const char* numberEntry;
  const char* routine;
};

constexpr PulseFamily kPwm{"PWM", "PWM", "pwm@n", "pwm"};
constexpr PulseFamily kPulsout{"PULSOUT", "PULSOUT", "p@outn", "p@out"};
constexpr PulseFamily kPulsin{"PULSIN", "PULSIN", "p@inn", "p@in"};
constexpr PulseFamily kPot{"POT", "POT", "potn", "pot"};
constexpr PulseFamily kRcin{"RCIN", "RCIN", "rc@inn", "rc@in"};

void WriteFamily(LibraryWriter& w, const PulseFamily& f, std::initializer_list<TemplateValue> values) {
  if (w.Disabled(f.disable)) {
    w.Request("i@nt");
    if (f.disable == kPulsin.disable) w.TextTemplate("PULSIN#MAX = {MAX}", {{"MAX", Text(w.Context().pulsinMaximum)}});
    w.TextTemplate("{KEYWORD}#REQ = 1", {{"KEYWORD", f.keyword}});
    return;
  }
  WriteLibraryBlock(w, f.numberEntry);
  WriteLibraryBlock(w, f.routine, values);
}

// The discharge of POT lasts about 2 us: the cycles the crystal needs beyond
// the loop's own two.
// twoCycles: the core's two-cycle do-nothing line. The 14-bit routine has
// one more at 64 MHz.
std::string PotFiller(int xtal, const std::string& twoCycles, bool core14) {
  static constexpr int kFrom[] = {8, 10, 12, 16, 20, 25, 32, 32, 40, 40, 64};
  std::string lines;
  for (int from : kFrom) {
    // The nop belongs to XTAL 10 alone.
    const bool holds = from == 10 ? xtal == 10 : xtal >= from && (from != 64 || core14);
    if (!holds) continue;
    if (!lines.empty()) lines += '\n';
    lines += from == 10 ? "\tnop" : twoCycles;
  }
  return lines;
}

// The direction bit of a CCP pin, with the direction registers' bank
// selected.
std::string PinText(const LibraryWriter& w, const LibraryPin& pin) {
  return w.DirectionRegister(pin.port) + "," + Text(static_cast<std::uint32_t>(pin.bit));
}

} // namespace

// fl@st's counter start and its leaving line: with PULSIN_MAXIMUM M the
// counter starts at 65537 - M, so that it runs out after M - 1 passes, and
// the lines after the loop add M back to a measured count.
void WriteEdgeCounter(LibraryWriter& w) {
  if (!w.Requested("fl@st")) return;
  const std::uint32_t limit = w.Context().pulsinMaximum;
  const CoreSet core = w.Core();
  const char* leave = core == k12 ? "retlw 0" : "return";
  if (limit == 0) {
    WriteLibraryBlock(w, "fl@st", {{"START_LO", "1"}, {"LEAVE", leave}});
    return;
  }
  const std::uint32_t start = (65537u - limit) & 0xFFFFu;
  const std::string startLo = Text(start & 255), startHi = Text(start >> 8);
  const std::string low = Text(limit & 255), high = Text(limit >> 8);
  if (core == k12) {
    WriteLibraryBlock(w, "fl@st", {{"START_LO", startLo}, {"START_HI", startHi}, {"LIMIT", "1"}, {"LEAVE", "goto {after}"}});
    WriteLibraryBlockText(w, "fl@st/limit", {{"LOW", low}, {"HIGH", high}, {"HIGHPLUS", Text((limit >> 8) + 1)}});
  } else if (core == k16) {
    WriteLibraryBlock(w, "fl@st", {{"START_LO", startLo}, {"START_HI", startHi}, {"LIMIT", "1"}, {"LEAVE", "bra fl@ex"}});
    WriteLibraryBlockText(w, "fl@ex", {{"LOW", low}, {"HIGH", high}});
  } else {
    WriteLibraryBlock(w, "fl@st", {{"START_LO", startLo}, {"START_HI", startHi}, {"LIMIT", "1"}, {"LEAVE", "goto fl@stext"}});
    WriteLibraryBlockText(w, "fl@stext", {{"LOW", low}, {"HIGH", high}});
  }
}

void WritePulses14(LibraryWriter& w) {
  const std::string wd = WatchdogOrNop(w);
  WriteFamily(w, kPwm, {{"WD", wd}});
  WriteFamily(w, kPulsout, {{"WD", wd}});
  WriteFamily(w, kPulsin, {});
  WriteFamily(w, kPot, {{"WD", wd}, {"FILL", PotFiller(w.Context().xtal, TwoCycleLine(w.Core()), true)}});
  // rc@in runs on into fl@st.
  WriteFamily(w, kRcin, {});
  WriteEdgeCounter(w);
}

void WritePulses16(LibraryWriter& w) {
  const std::string wd = WatchdogOrNop(w);
  WriteFamily(w, kPwm, {});
  WriteFamily(w, kPot, {{"WD", wd}, {"FILL", PotFiller(w.Context().xtal, TwoCycleLine(w.Core()), false)}});
  WriteFamily(w, kPulsin, {});
  WriteFamily(w, kPulsout, {{"WD", wd}});
  WriteFamily(w, kRcin, {});
  WriteEdgeCounter(w);
}

void WriteHpwm(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("h@pwm")) return;
  if (w.Disabled("HPWM")) {
    w.Text("HPWM#REQ = 1");
    return;
  }
  const LibraryContext& ctx = w.Context();
  for (const char* name : {"T2CON", "PR2", "CCP1CON", "CCPR1L"}) {
    if (!ctx.Find(name)) {
      w.Fail(std::string("\t*** HPWM needs the ") + name + " register, which this device lacks ***");
      return;
    }
  }
  const std::uint32_t clock = static_cast<std::uint32_t>(ctx.xtal) * 1000000u;
  const std::uint32_t a = clock >> 10;
  const std::uint32_t b = clock >> 2;
  const std::uint32_t lowest = HpwmLowestFrequency(ctx.xtal);
  const bool second = ctx.Find("CCP2CON") && ctx.Find("CCPR2L");
  std::string channel, ccp2;
  if (second) {
    channel = w.Expand(LibraryBlockText(*FindLibraryBlock("h@pwm/channel", w.Core()), w.Core()), {});
    ccp2 = w.Expand(LibraryBlockText(*FindLibraryBlock("h@pwm/ccp2", w.Core()), w.Core()), {{"PIN2", PinText(w, ctx.ccp2Pin)}});
  }
  WriteLibraryBlock(w, "h@pwm",
                    {{"LOW0", Text(lowest & 255)},
                     {"LOW1", Text(lowest >> 8)},
                     {"A0", Text(a & 255)},
                     {"A1", Text((a >> 8) & 255)},
                     {"B0", Text(b & 255)},
                     {"B1", Text((b >> 8) & 255)},
                     {"B2", Text((b >> 16) & 255)},
                     {"PIN1", PinText(w, ctx.ccp1Pin)},
                     {"CHANNEL", channel},
                     {"CCP2", ccp2}});
}

// The loop constant is loaded whole: above 255 (crystals over 20 MHz) its
// high byte goes into ZQ3H rather than being cut off.
void WriteCounter12(LibraryWriter& w) {
  const std::uint32_t loop = static_cast<std::uint32_t>(w.Context().xtal) * 50u / 4u;
  WriteLibraryBlock(w, "c@nt",
                    {{"WD", WatchdogOrNop(w)}, {"LOOPLOW", Text(loop & 255)}, {"LOOPHIGH", Text((loop >> 8) & 255)}});
}

// Passes of COUNTER's 20-cycle loop in one millisecond at the crystal.
std::uint32_t CounterLoop(int xtal) {
  if (xtal == 3) return 45;
  if (xtal == 14) return 179;
  return xtal > 0 ? static_cast<std::uint32_t>(xtal) * 50u / 4u : 0u;
}

void WriteCounter(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (r.Requested("c@ntn")) r.Request("c@nt");
  if (!r.Requested("c@nt")) return;
  r.Request("i@nt");
  if (w.Disabled("COUNTER")) {
    w.Text("COUNT#REQ = 1");
    return;
  }
  const std::uint32_t loop = CounterLoop(w.Context().xtal);
  WriteLibraryBlock(w, "c@ntn");
  WriteLibraryBlock(w, "c@nt",
                    {{"WD", WatchdogOrNop(w)}, {"LOOPLOW", Text(loop & 255)}, {"LOOPHIGH", Text((loop >> 8) & 255)}});
}
