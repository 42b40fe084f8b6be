#include "library/Library_12.h"
#include "state/LibraryFlags.h"

#include <cstdio>
#include <string>
#include <vector>

#include "state/Types.h"
#include "library/Library12Parts.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryHeader.h"
#include "library/LibraryInterface.h"
#include "library/LibraryIo.h"
#include "library/LibraryPulses.h"
#include "library/LibrarySound.h"

namespace {

using R = LibraryRequestFlags;

// The routine blocks in the order they stand in the file, by entry label.
// Names without a row belong to statements not built yet; two rows only
// request, in advance, a comparison that a later routine calls.
constexpr std::string_view kBlockOrder12[] = {
    "cos", "sin", "t@eb", "t@ew", "t@e", "t@geb", "t@gew", "t@ge",
    "min requests t@gt", "t@gtb", "t@gtw", "t@gt", "t@leb", "t@lew", "t@le",
    "max requests t@lt", "t@ltb", "t@ltw", "t@lt", "t@st", "a@bit", "c2@fb",
    "find@address", "inkey", "c@ntn", "c@nt", "go@sub", "but@n",
    "businb", "busin", "busoutb", "bus@strt", "busout",
    "r@dec2b", "r@dec", "rsout", "rsin2", "rsin", "rsin@st", "sr@dly",
    "ow@out", "ow@in", "ow@rst1", "ow@rst2", "ow@rst",
    "pr@dec2b", "pr@dec", "print",
    "potn", "pot", "p@inn", "p@in", "p@outn", "p@out", "rc@inn", "rc@in", "fl@st", "pwm@n", "pwm",
    "rd@ad",
    "sn@ze", "dl@s", "sh@in",
    "ab@s", "abs@w", "dc@d", "nc@d", "ncd@w", "max@b", "max@w", "ma@x", "min@b", "min@w", "mi@n",
    "max@min", "sq@r", "sqr@w",
    "sh@ot", "s@tg", "noise", "cl@r", "rn@dm",
    "dl@ms", "dl@us",
    "l@kl", "p@gen", "p@gen2", "t@gl", "c@pin", "c@bt",
    "dig", "dv@32", "dv@32w", "d@vd", "m@py", "r@bs", "l@sh", "r@sh", "n@gt", "i@zq0",
    "v@g", "high@n", "b@hi", "low@n", "b@lo", "input", "i@bi", "output", "out@t", "o@bi", "i@nt",
};

std::string Hex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

bool IsSystemKind(std::uint8_t kind) {
  return kind == kKindSystemVariable || kind == kKindSystemVariable2 || kind == kKindNoListVariable;
}

// The variable listing: arrays count bytes in hexadecimal (a WORD array as
// twice its elements), a BIT names its byte and bit.
void WriteVariableListing12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  w.Text(";[Variable Listing]");
  for (const LibraryVariable& row : ctx.variables) {
    const std::string entry = ";" + row.name + "," + Hex(row.address, 4);
    const char* scalar = row.type == TC_BYTE ? ",DT_BYTE,1" : row.type == TC_WORD ? ",DT_WORD,2" : nullptr;
    if (ctx.showSystemVariables && IsSystemKind(row.kind) && scalar) w.Text(entry + scalar);
    if (!row.user) continue;
    if (row.type == TC_BYTE_ARRAY) w.Text(entry + ",DT_BYTE," + Hex(row.size, 2));
    else if (row.type == TC_WORD_ARRAY) w.Text(entry + ",DT_BYTE," + Hex(2u * row.size, 2));
    else if (scalar) w.Text(entry + scalar);
    else if (row.type == TC_BIT) w.Text(entry + "." + std::to_string(row.size) + ",DT_BIT");
  }
  w.Text(";[End Listing]");
}

void WriteHeader12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteFileList(w);
  WriteVariableListing12(w);
  WriteBanner(w, "\tNOLIST", "\n\tLIST");
  if (ctx.configGiven || ctx.ProgramConfigures()) w.Text(" #define CONFIG_REQ 1");
  if (ctx.watchdog) w.Text(" #define WATCHDOG_REQ 1");
  w.Text(" LIST  P = " + ctx.deviceName + ", f = INHX8M, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255");
  const bool bare = ctx.deviceName == "RF509AG" || ctx.deviceName == "RF509AF";
  w.Text(" #include \"" + w.IncPath((bare ? "" : "P") + ctx.deviceName + ".kqd") + "\"");
  const std::pair<const char*, std::string> defines[] = {
      {"XTAL", std::to_string(ctx.xtal)},        {"_CORE", "12"},
      {"_MAXRAM", std::to_string(ctx.maxRam)},   {"_MAXMEM", std::to_string(ctx.codeSize)},
      {"_EEPROM", std::to_string(ctx.eepromSize)}, {"_PAGES", std::to_string(ctx.pages)},
      {"_BANKS", std::to_string(ctx.actualBanks)}, {"_USART", "0"},
      {"_USB", "0"},                             {"_FLASH", std::to_string(ctx.flash)},
      {"RAM_BANKS", std::to_string(ctx.ramBanks)}};
  for (const auto& [name, value] : defines) w.Text(std::string(" #define ") + name + " " + value);
  WriteBankDefines(w);
  w.Text(" #define _SYSTEM_VARIABLE_COUNT " + std::to_string(ctx.systemVariableCount));
  w.Text("ram_bank = 0");
  w.Text("G@C = 0");
  WriteMacroRequests(w);
  if (ctx.configGiven) w.Text(ctx.configLine);
  WriteSystemEquates(w, {kKindSystemVariable, kKindSystemVariable2, kKindNoListVariable});
  w.Text(" #define  TRISIO TRISB");
}

// The device starts at its last word, which holds the calibration movlw or a
// nop, and runs on from 0. The last word is written for every code space, so
// that on a 256-word part the nop never lands on address 0 under the jump.
void WriteResetVector12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string top = "\torg\t" + std::to_string(ctx.codeSize - 1);
  if (ctx.osccalRequested) {
    if (ctx.osccalValueGiven) {
      w.Text(top);
      w.Text("\tmovlw " + std::to_string(ctx.osccalValue));
    }
    w.Text("\torg 0");
    w.Line("\tmovwf OSCCAL");
  } else {
    w.Text(top);
    w.Text("\tnop");
    w.Text("\torg\t0");
  }
  w.Line("\tgoto Start@");
}

// The values a block's text names besides the registers.
std::string Value(const LibraryWriter& w, const char* name) { return w.Addr(name); }

void WriteBlock(LibraryWriter& w, Library12Frame& frame, std::string_view name) {
  const LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  const std::string wd = ctx.watchdog ? "clrwdt" : "nop";
  if (name == "min requests t@gt") {
    if (r.NeedMi_n || r.NeedMin_b || r.NeedMin_w) r.NeedT_gt = true;
  } else if (name == "max requests t@lt") {
    if (r.NeedMa_x || r.NeedMax_b || r.NeedMax_w) r.NeedT_lt = true;
  } else if (name == "sin") {
    // The quarter-wave table's 65 retlw words.
    if (WriteLibraryBlock(w, name) == BlockState::Write) w.AddWords(65);
  } else if (name == "sn@ze" || name == "dl@s") {
    if (WriteLibraryBlock(w, name) == BlockState::Write) frame.needEsleep = true;
  } else if (name == "but@n") {
    WriteButton12(w);
  } else if (name == "fl@st") {
    WriteEdgeCounter(w);
  } else if (name == "c@nt") {
    WriteCounter12(w);
  } else if (name == "rd@ad") {
    WriteAdin12(w);
  } else if (name == "noise") {
    WriteSound(w);
  } else if (name == "dl@ms") {
    const unsigned ms = MillisecondCount12(ctx.xtal);
    WriteLibraryBlock(w, name, {{"HI", std::to_string(ms >> 8)}, {"LO", std::to_string(ms & 255)}});
  } else if (name == "dl@us") {
    // Crystals without a form get none; the compiler accepts none of them here.
    const std::string form = "dl@us/" + std::to_string(ctx.xtal);
    if (r.NeedDl_us && FindLibraryBlock(form, kLibraryCore12)) WriteLibraryBlockText(w, form, {{"WD", wd}});
  } else if (name == "ma@x") {
    // ma@x falls into max@min unless the MIN blocks stand between them.
    const bool link = r.NeedMin_b || r.NeedMin_w || r.NeedMi_n;
    if (WriteLibraryBlock(w, name, {{"LINK", link ? "\n\tgoto max@min" : ""}}) == BlockState::Write && link)
      r.NeedMaxMinLink = true;
  } else if (name == "find@address") {
    const std::string zq4 = Value(w, "ZQ4");
    const std::string word = r.NeedFind_addressw ? "find@addressw\n\tbcf " + Value(w, "STATUS") + ",0\n\trlf " + zq4 + ",f\n" : "";
    std::string fix;
    for (int boundary = 32; boundary < 32 * ctx.ramBanks; boundary += 32)
      fix += "\tmovlw " + std::to_string(boundary) + "\n\tsubwf " + zq4 + ",w\n\tbtfss " + Value(w, "STATUS") +
             ",0\n\tgoto $ + 3\n\tmovlw 16\n\taddwf " + zq4 + ",f\n";
    if (!fix.empty()) fix.pop_back();
    WriteLibraryBlock(w, name, {{"WORD", word}, {"FIX", fix}});
  } else if (name == "sqr@w") {
    WriteLibraryBlock(w, name, {{"CLRWDT", ctx.watchdog ? "\n\tclrwdt" : ""}});
  } else if (name == "l@kl") {
    const bool banked = ctx.ramBanks > 1;
    WriteLibraryBlock(w, name, {{"SKIP", banked ? "13" : "11"}, {"BANK0", banked ? "\n\tclrf " + Value(w, "FSR") : ""}});
  } else if (name == "c@pin") {
    WriteLibraryBlock(w, name, {{"LO", ctx.lowPinPort}, {"HI", ctx.highPinPort}});
  } else if (name == "i@bi" || name == "o@bi") {
    const bool in = name == "i@bi";
    const std::string op = in ? "iorwf " : "andwf ", label = in ? "in@" : "out@", fsr = Value(w, "FSR");
    auto branch = [&](const char* port, const char* copy) {
      return op + Value(w, copy) + ",w\n\tmovwf " + Value(w, copy) + "\n\ttris " + Value(w, port);
    };
    const std::string a = frame.portA ? (in ? "\n\tbtfss\t" : "\n\tbtfss ") + fsr + ",1\n\tgoto " + label + "a" : "";
    const std::string c = frame.portC ? "\n\tbtfss " + fsr + ",0\n\tgoto " + label + "b\n\t" +
                                            branch("PORTC", "TRISC") + "\n\tgoto i@nt"
                                      : "";
    // o@bi's last branch falls into i@nt, which follows it.
    const std::string entry = !frame.portA ? ""
                              : in         ? "\nin@a " + branch("PORTA", "TRISA") + "\n\tgoto i@nt"
                                           : "\n\tgoto i@nt\nout@a " + branch("PORTA", "TRISA");
    WriteLibraryBlock(w, name, {{"ABRANCH", a}, {"CBRANCH", c}, {"AENTRY", entry}});
  } else if (FindLibraryBlock(name, kLibraryCore12)) {
    WriteLibraryBlock(w, name, {{"WD", wd}});
  }
}

void WriteBlocks12(LibraryWriter& w, Library12Frame& frame) {
  for (std::string_view name : kBlockOrder12) WriteBlock(w, frame, name);
}

void WriteStartup12(LibraryWriter& w, const Library12Frame& frame) {
  const LibraryContext& ctx = w.Context();
  std::string lines = "\tclrf {FSR}\n";
  if (frame.needEsleep) {
    // A reset with both the time-out and the power-down bit clear is the
    // watchdog ending a sleep. When e@sleep marked it, the registers get
    // their copies back and e@sleep's call returns; a sleep the program wrote
    // in assembler restarts the program, as on a device without the test.
    lines += "\tbtfsc {STATUS},NOT_TO\n\tgoto W@U\n\tbtfsc {STATUS},NOT_PD\n\tgoto W@U\n"
             "\tbtfss {BPF},7\n\tgoto W@U\n\tbcf {BPF},7\n"
             "\tmovfw {OPTION_REG}\n\toption\n";
    if (frame.portA) lines += "\tmovfw {TRISA}\n\ttris {PORTA}\n";
    if (frame.portB) lines += "\tmovfw {TRISB}\n\ttris {PORTB}\n";
    if (frame.portC) lines += "\tmovfw {TRISC}\n\ttris {PORTC}\n";
    lines += "\tretlw 0\nW@U\n";
  }
  lines += "\tmovlw 255\n";
  if (frame.portA) lines += "\tmovwf {TRISA}\n";
  if (frame.portB) lines += "\tmovwf {TRISB}\n";
  if (frame.portC) lines += "\tmovwf {TRISC}\n";
  lines += "\tmovwf {OPTION_REG}";
  if (frame.needBpfClear) lines += "\n\tclrf {BPF}";
  // GOSUB and CALL share the stack; only GOSUB needs go@sub.
  if (ctx.requests.NeedGo_sub || ctx.Find("S@STP"))
    lines += "\n\tmovlw " + std::to_string(ctx.Address("S@ST")) + "\n\tmovwf " + std::to_string(ctx.Address("S@STP"));
  w.Template(lines);
}

// A port counts when the device has its register and the program its TRIS
// copy (a device with ports B and C keeps a TRISA copy it never needs).
Library12Frame FrameOf(const LibraryContext& ctx) {
  Library12Frame frame;
  auto has = [&](const char* port, const char* copy) { return ctx.Find(port) && ctx.Find(copy); };
  frame.portA = has("PORTA", "TRISA");
  frame.portB = has("PORTB", "TRISB");
  frame.portC = has("PORTC", "TRISC");
  frame.needBpfClear = ctx.Find("BPF") != nullptr;
  return frame;
}

} // namespace

std::uint32_t WriteLibrary12Bit(LibraryContext& ctx) {
  Library12Frame frame = FrameOf(ctx);
  LibraryWriter w(ctx, kLibraryCore12);
  if (!w.Open()) return 0;
  WriteHeader12(w);
  WriteMacros12(w, frame);
  w.SetWordCount(0);
  WriteResetVector12(w);
  WriteBlocks12(w, frame);
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindNoListConstant) w.Equate(row.name, row.address);
  // The sleep stands last, right before the start-up code: where a wake-up
  // does not restart the device (a simulator that runs on after the sleep)
  // it still arrives there.
  frame.needEsleep = frame.needEsleep || ctx.requests.NeedE_sleep;
  if (frame.needEsleep) WriteLibraryBlockText(w, "e@sleep");
  const std::uint32_t words = w.WordCount();
  w.Text("Start@ equ $");
  WriteStartup12(w, frame);
  w.RefuseUnknownNames();
  return words;
}

std::vector<std::string> UndeclaredLibraryNames12() {
  LibraryContext context = LibraryContextFromState();
  context.trial = true;
  WriteLibrary12Bit(context);
  return context.unknownNames;
}

std::uint32_t WriteLibrary12Bit() {
  LibraryContext context = LibraryContextFromState();
  const std::uint32_t words = WriteLibrary12Bit(context);
  StoreLibraryResults(context);
  return words;
}

unsigned MillisecondCount12(int xtal) { return xtal > 0 ? 1000u - 36u / static_cast<unsigned>(xtal) : 0u; }
