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

// The debounce wait of the 14- and 16-bit routines: dl@ms for up to 255 ms,
// its 16-bit entry dly@w (ZQ1H:W milliseconds) beyond, so that the setting is
// never cut to its low byte. The jumps over it are counted from its lines.
std::string MillisecondDebounce(const LibraryWriter& w, const char* call) {
  const std::uint32_t ms = w.Context().buttonDelay;
  if (ms <= 255) return "\tmovlw " + Text(ms) + "\n\t" + call + " dl@ms";
  return "\tmovlw " + Text(ms >> 8) + "\n\tmovwf " + w.Addr("ZQ1H") + "\n\tmovlw " + Text(ms & 255) + "\n\t" + call +
         " dly@w";
}

// The 12-bit routine may call only a routine that calls nothing: it counts
// the milliseconds itself in ZQ1 (ZQ1H) around calls of dlus@w, which waits
// one millisecond less the loop's own cycles each pass.
std::string LoopDebounce(LibraryWriter& w) {
  const std::uint32_t ms = w.Context().buttonDelay;
  if (ms == 0) return {};
  w.Request("dl@us");
  const unsigned pass = DelayMsCount(k12, w.Context().xtal);
  const std::string wait = "{at:pass}\tmovlw " + Text(pass >> 8) + "\n\tmovwf " + w.Addr("ZQ0H") + "\n\tmovlw " +
                           Text(pass & 255) + "\n\tcall dlus@w\n\tdecfsz " + w.Addr("ZQ1") + ",f\n\tgoto {to:pass}";
  if (ms <= 255) return LibraryText(w.Core(), "\tmovlw " + Text(ms) + "\n\tmovwf " + w.Addr("ZQ1") + "\n" + wait);
  // The low byte's count runs first (256 when it is 0), then 256 for each
  // further count of the high byte.
  const std::uint32_t high = (ms >> 8) + ((ms & 255) != 0 ? 1 : 0);
  return LibraryText(w.Core(), "\tmovlw " + Text(ms & 255) + "\n\tmovwf " + w.Addr("ZQ1") + "\n\tmovlw " + Text(high) +
                                    "\n\tmovwf " + w.Addr("ZQ1H") + "\n" + wait + "\n\tdecfsz " + w.Addr("ZQ1H") +
                                    ",f\n\tgoto {to:pass}");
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
    w.Text("BUTTON#DELAY = " + Text(w.Context().buttonDelay));
    return false;
  }
  return ButtonDelayFits(w);
}

// The acquisition wait: dl@us up to 255 µs, dlus@w (ZQ0H:W) beyond, none for 0.
std::string Acquisition(LibraryWriter& w, const char* call) {
  const std::uint32_t us = w.Context().adinStime;
  if (us == 0) return {};
  if (us > kLongestWait) {
    w.Fail("\t*** ADIN_STIME above " + Text(kLongestWait) + " microseconds is not supported ***");
    return {};
  }
  w.Request("dl@us");
  if (us <= 255) return "\tmovlw " + Text(us) + "\n\t" + call + " dl@us";
  return "\tmovlw " + Text(us >> 8) + "\n\tmovwf " + w.Addr("ZQ0H") + "\n\tmovlw " + Text(us & 255) + "\n\t" + call +
         " dlus@w";
}

std::string ConversionWait(const LibraryWriter& w, const std::string& adcon0) {
  const std::string test = "\tbtfsc " + adcon0 + ",GO_DONE\n";
  return LibraryText(w.Core(), "{at:wait}" + (w.Context().watchdog ? "\tclrwdt\n" + test : test) + "\t{bra} {to:wait}");
}

// The equates the program's own routine reads when ADIN is disabled; they
// are written whenever the routine is requested.
bool AdinWanted(LibraryWriter& w, const char* equals) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requested("rd@ad")) return false;
  w.Text(std::string("ADIN_STIME") + equals + Text(ctx.adinStime));
  w.Text(std::string("ADIN_TAD") + equals + Text(ctx.adinTad));
  w.Text(std::string("ADIN_RES") + equals + Text(ctx.adinRes));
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

// The lines that select the bank of a register of bank 0 or 1 and return to
// bank 0 (none for bank 0), each line ending in a newline.
struct BankLines {
  std::string select, back;
};

BankLines Bank1Lines(const LibraryWriter& w, const std::string& reg) {
  if (w.Context().Address(reg) < 128) return {};
  const std::string status = w.Addr("STATUS");
  return {"\tbsf " + status + ",5\n", "\tbcf " + status + ",5\n"};
}

// ADCON0's new value in W, by the layout the device's bits call for: the
// channel into its CHS bits, ADIN_TAD into the ADCS bits, every other bit of
// ADCON0 (justification, references) as the program left it. A device file
// without converter bits gets the layout its registers suggest.
std::string Adin14Select(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::uint32_t tad = ctx.adinTad;
  const std::string zq3 = w.Addr("ZQ3");
  const std::optional<ConverterFields> bits = ReadConverterFields(ctx);
  const bool ansel145 = ctx.Find("ADCON1") && ctx.Find("ANSEL") && ctx.Address("ANSEL") == 145;
  if (!bits) {
    if (!ctx.Find("ADCON1")) {
      const BankLines bank = Bank1Lines(w, "ANSEL");
      return Expanded(w, "rd@ad/C", {{"CHANNELS", "3"}, {"ROTATE", "\trlf\t" + zq3 + ",f\n\trlf\t" + zq3 + ",f\n"},
                                     {"CLOCKBANK", bank.select}, {"CLOCKREG", w.Addr("ANSEL")},
                                     {"CLOCKKEEP", "143"}, {"CLOCK", Text((tad & 7) << 4)},
                                     {"CLOCKBACK", bank.back}, {"KEEP", "243"}});
    }
    if (ansel145) return Expanded(w, "rd@ad/A", {{"CHANNELS", "7"}, {"CLOCK", Text((tad & 7) << 4)}, {"KEEP", "227"}});
    return Expanded(w, "rd@ad/B", {{"ROTATE", "\trlf " + zq3 + ",f\n\trlf " + zq3 + ",f\n\trlf " + zq3 + ",w\n"},
                                   {"CHANNELS", "56"}, {"CLOCK", Text((tad & 3) * 64 + 1)}, {"HIGHCHANNEL", ""}});
  }
  const ConverterFields& f = *bits;
  const std::uint32_t field = f.channels << f.channelShift;
  const std::string clock = Text((tad & f.clocks) << f.clockShift);
  if (f.clockRegister == "ADCON0") {
    // ADCON0 holds nothing but the converter's own fields: written whole.
    std::string rotate;
    for (int n = 1; n < f.channelShift; ++n) rotate += "\trlf " + zq3 + ",f\n";
    rotate += "\trlf " + zq3 + ",w\n";
    std::string high;
    if (f.highChannelBit >= 0)
      high = "\n\tbtfsc " + zq3 + "," + Text(static_cast<std::uint32_t>(f.highChannelFrom + f.channelShift - 1)) +
             "\n\tiorlw " + Text(1u << f.highChannelBit);
    return Expanded(w, "rd@ad/B", {{"ROTATE", rotate}, {"CHANNELS", Text(field)},
                                   {"CLOCK", Text(((tad & f.clocks) << f.clockShift) | 1)}, {"HIGHCHANNEL", high}});
  }
  const std::string keep = Text(~field & 255);
  if (ansel145 && f.clockRegister == "ADCON1" && !f.clockRegisterShared && f.channelShift == 2)
    return Expanded(w, "rd@ad/A", {{"CHANNELS", Text(f.channels)}, {"CLOCK", clock}, {"KEEP", keep}});
  std::string rotate;
  for (int n = 0; n < f.channelShift; ++n) rotate += "\trlf\t" + zq3 + ",f\n";
  const BankLines bank = Bank1Lines(w, f.clockRegister);
  return Expanded(w, "rd@ad/C", {{"CHANNELS", Text(f.channels)}, {"ROTATE", rotate}, {"CLOCKBANK", bank.select},
                                 {"CLOCKREG", w.Addr(f.clockRegister)},
                                 {"CLOCKKEEP", Text(~(f.clocks << f.clockShift) & 255)}, {"CLOCK", clock},
                                 {"CLOCKBACK", bank.back}, {"KEEP", keep}});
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
  WriteLibraryBlock(w, "but@n", {{"DEBOUNCE", MillisecondDebounce(w, "call")}});
}

void WriteButton16(LibraryWriter& w) {
  if (!ButtonWanted(w)) return;
  w.Request("dl@ms");
  WriteLibraryBlock(w, "but@n", {{"DEBOUNCE", MillisecondDebounce(w, "call")}});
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
  std::string fetch;
  if (wide) {
    const BankLines low = Bank1Lines(w, "ADRESL");
    fetch = "\tmovfw " + w.Addr("ADRESH") + "\n\tmovwf " + w.Addr("ZQ7H") + "\n" + low.select + "\tmovfw " +
            w.Addr("ADRESL") + "\n" + low.back;
  } else {
    fetch = "\tclrf " + w.Addr("ZQ7H") + "\n\tmovfw " + w.Addr(ctx.Find("ADRES") ? "ADRES" : "ADRESH") + "\n";
  }
  fetch.pop_back();
  WriteLibraryBlock(w, "rd@ad",
                    {{"SELECT", select},
                     {"ACQUIRE", Acquisition(w, "call")},
                     {"WAIT", ConversionWait(w, w.Addr("ADCON0"))},
                     {"FETCH", fetch}});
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
  const std::string fetch = ctx.adinRes > 8 && ctx.Find("ADRESL")
                                ? "\tmovff " + w.Addr("ADRESH") + "," + w.Addr("ZQ7H") + "\n\tmovfw " + w.Addr("ADRESL")
                                : "\tclrf " + w.Addr("ZQ7H") + "\n\tmovfw " + w.Addr("ADRESH");
  WriteLibraryBlock(w, "rd@ad",
                    {{"SELECT", select},
                     {"ACQUIRE", Acquisition(w, "call")},
                     {"WAIT", ConversionWait(w, w.Addr("ADCON0"))},
                     {"FETCH", fetch}});
}

void WriteAdin12(LibraryWriter& w) {
  if (!w.Requested("rd@ad")) return;
  WriteLibraryBlock(w, "rd@ad",
                    {{"CLOCK", Text(((w.Context().adinTad & 3) << 4) | 1)},
                     {"ACQUIRE", Acquisition(w, "call")},
                     {"WAIT", ConversionWait(w, w.Addr("ADCON0"))}});
}
