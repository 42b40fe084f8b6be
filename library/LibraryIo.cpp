// The BUTTON and ADIN blocks of the three libraries: the rows are in
// LibraryBlocksIo.cpp; here their values are worked out.
#include "library/LibraryIo.h"
#include "state/LibraryFlags.h"

#include <optional>
#include <string>

#include "library/LibraryDelays.h"
#include "library/LibraryBlocks.h"

namespace {

// The longest wait the routines' 16-bit counters hold.
constexpr std::uint32_t kLongestWait = 65535;

std::string Text(std::uint32_t value) { return std::to_string(value); }

// The debounce wait (but@n/debounce), its count of milliseconds never cut to
// its low byte.
std::string MillisecondDebounce(const LibraryWriter& w) {
  const std::uint32_t ms = w.Context().buttonDelay;
  return LibraryRowText("but@n/debounce", w.Core(), {{"WIDE", ms > 255 ? "1" : ""}, {"MS", Text(ms)},
                                                     {"MS_HI", Text(ms >> 8)}, {"MS_LO", Text(ms & 255)}});
}

// The 12-bit wait counts the milliseconds itself around calls of dlus@w,
// each a millisecond less the loop's own cycles. Its jumps are counted here:
// the routine's own rows jump over it.
std::string LoopDebounce(LibraryWriter& w) {
  const std::uint32_t ms = w.Context().buttonDelay;
  if (ms == 0) return {};
  w.Request("dl@us");
  const unsigned pass = DelayMsCount(k12, w.Context().xtal);
  // The low byte's count runs first (256 when it is 0), then 256 for each
  // further count of the high byte.
  const std::uint32_t high = (ms >> 8) + ((ms & 255) != 0 ? 1 : 0);
  return LibraryText(w.Core(), LibraryRowText("but@n/debounce", w.Core(),
                                              {{"WIDE", ms > 255 ? "1" : ""}, {"MS_LO", Text(ms & 255)},
                                               {"HIGH", Text(high)}, {"PASS_HI", Text(pass >> 8)},
                                               {"PASS_LO", Text(pass & 255)}}));
}

bool ButtonDelayFits(LibraryWriter& w) {
  if (w.Context().buttonDelay <= kLongestWait) return true;
  w.Fail("\t*** BUTTON_DELAY above " + Text(kLongestWait) + " milliseconds is not supported ***");
  return false;
}

// The relative jumps over the debounce, as the 14- and 12-bit rows need them.

// The disabled form keeps the setting for the program's own routine.
bool ButtonWanted(LibraryWriter& w) {
  if (!w.Requested("but@n")) return false;
  if (w.Disabled("BUTTON")) {
    WriteLibraryBlock(w, "but@n");
    WriteLibraryBlockText(w, "but@n/disabled", {{"DELAY", Text(w.Context().buttonDelay)}});
    return false;
  }
  return ButtonDelayFits(w);
}

// The acquisition wait (rd@ad/acquire), none for 0.
std::string Acquisition(LibraryWriter& w) {
  const std::uint32_t us = w.Context().adinStime;
  if (us == 0) return {};
  if (us > kLongestWait) {
    w.Fail("\t*** ADIN_STIME above " + Text(kLongestWait) + " microseconds is not supported ***");
    return {};
  }
  w.Request("dl@us");
  return LibraryRowText("rd@ad/acquire", w.Core(), {{"WIDE", us > 255 ? "1" : ""}, {"US", Text(us)},
                                                    {"US_HI", Text(us >> 8)}, {"US_LO", Text(us & 255)}});
}

std::string ConversionWait(const LibraryWriter& w) {
  return LibraryRowText("rd@ad/wait", w.Core(), {{"WDT", w.Context().watchdog ? "1" : ""}});
}

// The equates the program's own routine reads when ADIN is disabled; they
// are written whenever the routine is requested.
bool AdinWanted(LibraryWriter& w, const char* equals) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requested("rd@ad")) return false;
  WriteLibraryBlockText(w, "rd@ad/equates", {{"EQ", equals}, {"STIME", Text(ctx.adinStime)},
                                             {"TAD", Text(ctx.adinTad)}, {"RES", Text(ctx.adinRes)}});
  if (w.Disabled("ADIN")) {
    WriteLibraryBlock(w, "rd@ad");
    return false;
  }
  return true;
}

std::string Expanded(const LibraryWriter& w, std::string_view block, std::initializer_list<TemplateValue> values) {
  return w.Expand(LibraryBlockText(*FindLibraryBlock(block, w.Core()), w.Core()), values);
}

// Where the device keeps the converter's channel and clock, read from its
// own register bits.
struct ConverterFields {
  int channelShift = 0;      // CHS0's bit in ADCON0
  std::uint32_t channels = 0; // mask of the channel field before the shift
  int highChannelBit = -1;   // a CHS bit of ADCON0 apart from the others
  int highChannelFrom = 0;   // the channel bit it takes
  std::string clockRegister; // where ADCS0 lies
  int clockShift = 0;
  std::uint32_t clocks = 0;  // mask of the clock field before the shift
  bool clockRegisterShared = false; // the clock register holds other bits
};

std::optional<int> ConverterBit(const LibraryContext& ctx, const std::string& reg, const std::string& name) {
  const auto found = ctx.converterBits.find(reg + "." + name);
  if (found == ctx.converterBits.end()) return std::nullopt;
  return found->second;
}

// A field of numbered bits (CHS0, CHS1 ...) from bit `from` up, as long as
// the bits follow each other: its mask before the shift.
std::uint32_t Field(const LibraryContext& ctx, const std::string& reg, const std::string& stem, int from, int& count) {
  count = 0;
  while (ConverterBit(ctx, reg, stem + std::to_string(count)) == from + count) ++count;
  return (1u << count) - 1;
}

// Empty when the device file gives no converter bits.
std::optional<ConverterFields> ReadConverterFields(const LibraryContext& ctx) {
  const std::optional<int> chs0 = ConverterBit(ctx, "ADCON0", "CHS0");
  if (!chs0) return std::nullopt;
  ConverterFields f;
  int count = 0;
  f.channelShift = *chs0;
  f.channels = Field(ctx, "ADCON0", "CHS", *chs0, count);
  if (const std::optional<int> apart = ConverterBit(ctx, "ADCON0", "CHS" + std::to_string(count))) {
    f.highChannelBit = *apart;
    f.highChannelFrom = count;
  }
  for (const char* reg : {"ADCON0", "ADCON1", "ANSEL", "ADCON2"}) {
    const std::optional<int> adcs0 = ConverterBit(ctx, reg, "ADCS0");
    if (!adcs0) continue;
    f.clockRegister = reg;
    f.clockShift = *adcs0;
    f.clocks = Field(ctx, reg, "ADCS", *adcs0, count);
    const std::string prefix = std::string(reg) + ".";
    for (const auto& [name, bit] : ctx.converterBits)
      if (name.rfind(prefix, 0) == 0 && name.compare(prefix.size(), 4, "ADCS") != 0) f.clockRegisterShared = true;
    return f;
  }
  return std::nullopt;
}

// A register of bank 1 (one of bank 0 needs no bank selection).
bool InBank1(const LibraryWriter& w, const std::string& reg) { return w.Context().Address(reg) >= 128; }

// n shifts of the channel, in the form of the row named.
std::string Shifts(const LibraryWriter& w, const char* row, int n) {
  std::string lines;
  for (int i = 0; i < n; ++i) lines += (lines.empty() ? "" : "\n") + LibraryRowText(row, w.Core());
  return lines;
}

// ADCON0's new value in W, by the layout the device's bits call for: the
// channel into its CHS bits, ADIN_TAD into the ADCS bits, every other bit of
// ADCON0 (justification, references) as the program left it. A device file
// without converter bits gets the layout its registers suggest.
std::string Adin14Select(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::uint32_t tad = ctx.adinTad;
  const std::optional<ConverterFields> bits = ReadConverterFields(ctx);
  const bool ansel145 = ctx.Find("ADCON1") && ctx.Find("ANSEL") && ctx.Address("ANSEL") == 145;
  if (!bits) {
    if (!ctx.Find("ADCON1"))
      return LibraryRowText("rd@ad/C", k14, {{"CHANNELS", "3"}, {"SHIFTS", Shifts(w, "rd@ad/tabshift", 2)},
                                             {"CLOCKBANK", InBank1(w, "ANSEL") ? "1" : ""}, {"CLOCKREG", w.Addr("ANSEL")},
                                             {"CLOCKKEEP", "143"}, {"CLOCK", Text((tad & 7) << 4)}, {"KEEP", "243"}});
    if (ansel145)
      return LibraryRowText("rd@ad/A", k14, {{"CHANNELS", "7"}, {"CLOCK", Text((tad & 7) << 4)}, {"KEEP", "227"}});
    return LibraryRowText("rd@ad/B", k14, {{"SHIFTS", Shifts(w, "rd@ad/shift", 2)}, {"CHANNELS", "56"},
                                           {"CLOCK", Text((tad & 3) * 64 + 1)}});
  }
  const ConverterFields& f = *bits;
  const std::uint32_t field = f.channels << f.channelShift;
  const std::string clock = Text((tad & f.clocks) << f.clockShift);
  if (f.clockRegister == "ADCON0") {
    // ADCON0 holds nothing but the converter's own fields: written whole.
    const bool high = f.highChannelBit >= 0;
    return LibraryRowText(
        "rd@ad/B", k14,
        {{"SHIFTS", Shifts(w, "rd@ad/shift", f.channelShift - 1)}, {"CHANNELS", Text(field)},
         {"CLOCK", Text(((tad & f.clocks) << f.clockShift) | 1)}, {"HIGH", high ? "1" : ""},
         {"HIGHBIT", high ? Text(static_cast<std::uint32_t>(f.highChannelFrom + f.channelShift - 1)) : ""},
         {"HIGHMASK", high ? Text(1u << f.highChannelBit) : ""}});
  }
  const std::string keep = Text(~field & 255);
  if (ansel145 && f.clockRegister == "ADCON1" && !f.clockRegisterShared && f.channelShift == 2)
    return LibraryRowText("rd@ad/A", k14, {{"CHANNELS", Text(f.channels)}, {"CLOCK", clock}, {"KEEP", keep}});
  return LibraryRowText("rd@ad/C", k14,
                        {{"CHANNELS", Text(f.channels)}, {"SHIFTS", Shifts(w, "rd@ad/tabshift", f.channelShift)},
                         {"CLOCKBANK", InBank1(w, f.clockRegister) ? "1" : ""}, {"CLOCKREG", w.Addr(f.clockRegister)},
                         {"CLOCKKEEP", Text(~(f.clocks << f.clockShift) & 255)}, {"CLOCK", clock}, {"KEEP", keep}});
}

} // namespace

namespace {

// A device with a port whose direction register is not at the port's
// address with bit 7 set (the 16F946's PORTF and PORTG, the 10F32x's PORTA):
// BUTTON on such a port makes the pin an input itself and calls but@nd.
bool HasPortWithDirectionElsewhere(const LibraryContext& ctx) {
  for (const LibraryVariable& port : ctx.variables) {
    if (port.user || port.name.size() != 5 || port.name.rfind("PORT", 0) != 0) continue;
    const std::string tris = "TRIS" + port.name.substr(4);
    if (ctx.Find(tris) && ((port.address & 0x80) != 0 || ctx.Address(tris) != (port.address | 0x80))) return true;
  }
  return false;
}

} // namespace

void WriteButton14(LibraryWriter& w) {
  if (!ButtonWanted(w)) return;
  w.Request("dl@ms");
  if (HasPortWithDirectionElsewhere(w.Context())) WriteLibraryBlockText(w, "but@nd");
  WriteLibraryBlock(w, "but@n", {{"DEBOUNCE", MillisecondDebounce(w)}});
}

void WriteButton16(LibraryWriter& w) {
  if (!ButtonWanted(w)) return;
  w.Request("dl@ms");
  WriteLibraryBlock(w, "but@n", {{"DEBOUNCE", MillisecondDebounce(w)}});
}

void WriteButton12(LibraryWriter& w) {
  if (!w.Requested("but@n") || !ButtonDelayFits(w)) return;
  WriteLibraryBlock(w, "but@n", {{"DEBOUNCE", LoopDebounce(w)}});
}

void WriteAdin14(LibraryWriter& w) {
  if (!AdinWanted(w, " = ")) return;
  const LibraryContext& ctx = w.Context();
  const std::string select = Adin14Select(w);
  // ADRESL lies in bank 1 on most devices, beside ADRESH on a few.
  // A converter of 8 bits has no ADRESL: its one result register is read
  // whatever resolution the program declared.
  const bool wide = ctx.adinRes > 8 && ctx.Find("ADRESL");
  WriteLibraryBlock(w, "rd@ad",
                    {{"SELECT", select},
                     {"ACQUIRE", Acquisition(w)},
                     {"WAIT", ConversionWait(w)},
                     {"FETCH", LibraryRowText("rd@ad/fetch", k14,
                                              {{"WIDE", wide ? "1" : ""}, {"LOWBANK", wide && InBank1(w, "ADRESL") ? "1" : ""},
                                               {"RESULT", wide ? "" : w.Addr(ctx.Find("ADRES") ? "ADRES" : "ADRESH")}})}});
}

namespace {

// The clock apart from ADCON0: the channel field from bit 2 of ADCON0 and
// the clock field of ADCON2 (ADCON1 on the J parts that lack ADCON2) as the
// device's bits give them; without converter bits, four channel bits and
// the whole clock code in ADCON2's low four bits.
std::string Adin16ClockApartSelect(LibraryWriter& w, const std::optional<ConverterFields>& f) {
  const std::uint32_t tad = w.Context().adinTad;
  std::uint32_t channels = 15, clocks = 15;
  std::string clockRegister = "ADCON2";
  if (f && f->channelShift == 2 && f->clockShift == 0) {
    channels = f->channels;
    clocks = f->clocks;
    clockRegister = f->clockRegister;
  }
  return Expanded(w, "rd@ad/ADCON2", {{"CHANNELS", Text(channels << 2)}, {"KEEP", Text(~(channels << 2) & 252)},
                                      {"CLOCKREG", w.Addr(clockRegister)}, {"CLOCKKEEP", Text(~clocks & 255)},
                                      {"CLOCK", Text(tad & clocks)}});
}

} // namespace

void WriteAdin16(LibraryWriter& w) {
  if (!AdinWanted(w, "=")) return;
  const LibraryContext& ctx = w.Context();
  const std::uint32_t tad = ctx.adinTad;
  const std::optional<ConverterFields> bits = ReadConverterFields(ctx);
  const bool clockApart = bits ? bits->clockRegister != "ADCON0" : ctx.Find("ADCON2") != nullptr;
  const std::string select = clockApart ? Adin16ClockApartSelect(w, bits)
                                        : Expanded(w, "rd@ad/ADCON0", {{"CLOCK", Text((tad & 3) * 64 + 1)}});
  const bool wide = ctx.adinRes > 8 && ctx.Find("ADRESL");
  WriteLibraryBlock(w, "rd@ad",
                    {{"SELECT", select},
                     {"ACQUIRE", Acquisition(w)},
                     {"WAIT", ConversionWait(w)},
                     {"FETCH", LibraryRowText("rd@ad/fetch", k16, {{"WIDE", wide ? "1" : ""}, {"RESULT", w.Addr("ADRESH")}})}});
}

void WriteAdin12(LibraryWriter& w) {
  if (!w.Requested("rd@ad")) return;
  WriteLibraryBlock(w, "rd@ad",
                    {{"CLOCK", Text(((w.Context().adinTad & 3) << 4) | 1)},
                     {"ACQUIRE", Acquisition(w)},
                     {"WAIT", ConversionWait(w)}});
}
