// The BUTTON and ADIN blocks of the three libraries: the rows are in
// LibraryBlocksIo.cpp; here their values are worked out.
#include "library/LibraryIo.h"

#include <string>

#include "library/Library12Parts.h"
#include "library/LibraryBlocks.h"

namespace {

// The longest wait the routines' 16-bit counters hold.
constexpr std::uint32_t kLongestWait = 65535;

std::string Text(std::uint32_t value) { return std::to_string(value); }

// The debounce wait of the 14- and 16-bit routines: dl@ms for up to 255 ms,
// its 16-bit entry dly@w (ZQ1H:W milliseconds) beyond, so that the setting is
// never cut to its low byte.
struct Debounce {
  std::string lines;
  int words = 0;
};

Debounce MillisecondDebounce(const LibraryWriter& w, const char* call) {
  const std::uint32_t ms = w.Context().buttonDelay;
  if (ms <= 255) return {"\tmovlw " + Text(ms) + "\n\t" + call + " dl@ms", 2};
  return {"\tmovlw " + Text(ms >> 8) + "\n\tmovwf " + w.Addr("ZQ1H") + "\n\tmovlw " + Text(ms & 255) + "\n\t" + call +
              " dly@w",
          4};
}

// The 12-bit routine may call only a routine that calls nothing: it counts
// the milliseconds itself in ZQ1 (ZQ1H) around calls of dlus@w, which waits
// one millisecond less the loop's own cycles each pass.
Debounce LoopDebounce(LibraryWriter& w) {
  const std::uint32_t ms = w.Context().buttonDelay;
  if (ms == 0) return {};
  w.Requests().NeedDl_us = true;
  const unsigned pass = MillisecondCount12(w.Context().xtal);
  const std::string wait = "\tmovlw " + Text(pass >> 8) + "\n\tmovwf " + w.Addr("ZQ0H") + "\n\tmovlw " +
                           Text(pass & 255) + "\n\tcall dlus@w\n\tdecfsz " + w.Addr("ZQ1") + ",f\n\tgoto $ - 5";
  if (ms <= 255) return {"\tmovlw " + Text(ms) + "\n\tmovwf " + w.Addr("ZQ1") + "\n" + wait, 8};
  // The low byte's count runs first (256 when it is 0), then 256 for each
  // further count of the high byte.
  const std::uint32_t high = (ms >> 8) + ((ms & 255) != 0 ? 1 : 0);
  return {"\tmovlw " + Text(ms & 255) + "\n\tmovwf " + w.Addr("ZQ1") + "\n\tmovlw " + Text(high) + "\n\tmovwf " +
              w.Addr("ZQ1H") + "\n" + wait + "\n\tdecfsz " + w.Addr("ZQ1H") + ",f\n\tgoto $ - 7",
          12};
}

bool ButtonDelayFits(LibraryWriter& w) {
  if (w.Context().buttonDelay <= kLongestWait) return true;
  w.Fail("\t*** BUTTON_DELAY above " + Text(kLongestWait) + " milliseconds is not supported ***");
  return false;
}

// The relative jumps over the debounce, as the 14- and 12-bit rows need them.
void WriteCountedButton(LibraryWriter& w, const Debounce& debounce) {
  const int extra = debounce.words - 2;
  WriteLibraryBlock(w, "but@n",
                    {{"RELEASED", Text(static_cast<std::uint32_t>(20 + extra))},
                     {"PRESSED", Text(static_cast<std::uint32_t>(9 + extra))},
                     {"NODELAY", Text(static_cast<std::uint32_t>(14 + extra))},
                     {"DEBOUNCE", debounce.lines}});
}

// The disabled form keeps the setting for the program's own routine.
bool ButtonWanted(LibraryWriter& w) {
  if (!w.Requests().NeedBut_n) return false;
  if (w.Disables().DisableBUTTON) {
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
  w.Requests().NeedDl_us = true;
  if (us <= 255) return "\tmovlw " + Text(us) + "\n\t" + call + " dl@us";
  return "\tmovlw " + Text(us >> 8) + "\n\tmovwf " + w.Addr("ZQ0H") + "\n\tmovlw " + Text(us & 255) + "\n\t" + call +
         " dlus@w";
}

std::string ConversionWait(const LibraryWriter& w, const std::string& adcon0, const char* back, const char* backWatchdog) {
  const std::string test = "\tbtfsc " + adcon0 + ",GO_DONE\n";
  return w.Context().watchdog ? "\tclrwdt\n" + test + backWatchdog : test + back;
}

// The equates the program's own routine reads when ADIN is disabled; they
// are written whenever the routine is requested.
bool AdinWanted(LibraryWriter& w, const char* equals) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requests().NeedRd_ad) return false;
  w.Text(std::string("ADIN_STIME") + equals + Text(ctx.adinStime));
  w.Text(std::string("ADIN_TAD") + equals + Text(ctx.adinTad));
  w.Text(std::string("ADIN_RES") + equals + Text(ctx.adinRes));
  if (w.Disables().DisableADIN) {
    WriteLibraryBlock(w, "rd@ad");
    return false;
  }
  return true;
}

std::string Expanded(const LibraryWriter& w, std::string_view block, std::initializer_list<TemplateValue> values) {
  return w.Expand(FindLibraryBlock(block, w.Core())->text, values);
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
  w.Requests().NeedDl_ms = true;
  if (HasPortWithDirectionElsewhere(w.Context())) WriteLibraryBlockText(w, "but@nd");
  WriteCountedButton(w, MillisecondDebounce(w, "call"));
}

void WriteButton16(LibraryWriter& w) {
  if (!ButtonWanted(w)) return;
  w.Requests().NeedDl_ms = true;
  WriteLibraryBlock(w, "but@n", {{"DEBOUNCE", MillisecondDebounce(w, "call").lines}});
}

void WriteButton12(LibraryWriter& w) {
  if (!w.Requests().NeedBut_n || !ButtonDelayFits(w)) return;
  WriteCountedButton(w, LoopDebounce(w));
}

void WriteAdin14(LibraryWriter& w) {
  if (!AdinWanted(w, " = ")) return;
  const LibraryContext& ctx = w.Context();
  const std::uint32_t tad = ctx.adinTad;
  std::string select;
  if (!ctx.Find("ADCON1"))
    select = Expanded(w, "rd@ad/C", {{"CLOCK", Text((tad & 7) << 4)}});
  else if (ctx.Address("ANSEL") == 145)
    select = Expanded(w, "rd@ad/A", {{"CLOCK", Text((tad & 7) << 4)}});
  else
    select = Expanded(w, "rd@ad/B", {{"CLOCK", Text((tad & 3) * 64 + 1)}});
  const std::string status = w.Addr("STATUS");
  const std::string fetch = ctx.adinRes > 8 ? "\tmovfw " + w.Addr("ADRESH") + "\n\tmovwf " + w.Addr("ZQ7H") +
                                                  "\n\tbsf " + status + ",5\n\tmovfw " + w.Addr("ADRESL") +
                                                  "\n\tbcf " + status + ",5"
                                            : "\tclrf " + w.Addr("ZQ7H") + "\n\tmovfw " + w.Addr("ADRES");
  WriteLibraryBlock(w, "rd@ad",
                    {{"SELECT", select},
                     {"ACQUIRE", Acquisition(w, "call")},
                     {"WAIT", ConversionWait(w, w.Addr("ADCON0"), "\tgoto $ - 1", "\tgoto $ - 2")},
                     {"FETCH", fetch}});
}

void WriteAdin16(LibraryWriter& w) {
  if (!AdinWanted(w, "=")) return;
  const LibraryContext& ctx = w.Context();
  const std::uint32_t tad = ctx.adinTad;
  // With ADCON2 the whole clock code goes to its low four bits.
  const std::string select = ctx.Find("ADCON2") ? Expanded(w, "rd@ad/ADCON2", {{"CLOCK", Text(tad & 15)}})
                                                : Expanded(w, "rd@ad/ADCON0", {{"CLOCK", Text((tad & 3) * 64 + 1)}});
  const std::string fetch = ctx.adinRes > 8
                                ? "\tmovff " + w.Addr("ADRESH") + "," + w.Addr("ZQ7H") + "\n\tmovfw " + w.Addr("ADRESL")
                                : "\tclrf " + w.Addr("ZQ7H") + "\n\tmovfw " + w.Addr("ADRESH");
  WriteLibraryBlock(w, "rd@ad",
                    {{"SELECT", select},
                     {"ACQUIRE", Acquisition(w, "call")},
                     {"WAIT", ConversionWait(w, w.Addr("ADCON0"), "\tbra $ - 2", "\tbra $ - 4")},
                     {"FETCH", fetch}});
}

void WriteAdin12(LibraryWriter& w) {
  if (!w.Requests().NeedRd_ad) return;
  WriteLibraryBlock(w, "rd@ad",
                    {{"CLOCK", Text(((w.Context().adinTad & 3) << 4) | 1)},
                     {"ACQUIRE", Acquisition(w, "call")},
                     {"WAIT", ConversionWait(w, w.Addr("ADCON0"), "\tgoto $ - 1", "\tgoto $ - 2")}});
}
