#include "library/Library_12.h"
#include "state/LibraryFlags.h"

#include <cstdio>
#include <string>
#include <vector>

#include "state/Types.h"
#include "library/BlockOrder.h"
#include "library/RequestKeys.h"
#include "library/Library12Parts.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryHeader.h"
#include "library/LibraryInterface.h"
#include "library/LibraryBuses.h"
#include "library/LibraryOneWire.h"
#include "library/LibraryIo.h"
#include "library/LibraryLcd.h"
#include "library/LibraryPulses.h"
#include "library/LibrarySerial.h"
#include "library/LibrarySound.h"

namespace {

using R = LibraryRequestSet;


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

using Row12 = BlockOrderRow<Library12Frame>;
template <void (*F)(LibraryWriter&)> constexpr auto P = Plain<Library12Frame, F>;

// MIN and MAX call the comparisons, whose blocks stand ahead of theirs.
void RequestGreaterForMin(LibraryWriter& w, Library12Frame&) {
  R& r = w.Requests();
  if (r.Requested("mi@n") || r.Requested("min@b") || r.Requested("min@w")) r.Request("t@gt");
}
void RequestLessForMax(LibraryWriter& w, Library12Frame&) {
  R& r = w.Requests();
  if (r.Requested("ma@x") || r.Requested("max@b") || r.Requested("max@w")) r.Request("t@lt");
}

// The quarter-wave table's 65 retlw words.
void WriteSine(LibraryWriter& w, Library12Frame&) {
  if (WriteLibraryBlock(w, "sin") == BlockState::Write) w.AddWords(65);
}

void WriteSnooze(LibraryWriter& w, Library12Frame& frame) {
  if (WriteLibraryBlock(w, "sn@ze") == BlockState::Write) frame.needEsleep = true;
}
void WriteSleep(LibraryWriter& w, Library12Frame& frame) {
  if (WriteLibraryBlock(w, "dl@s") == BlockState::Write) frame.needEsleep = true;
}

void WriteDelayMs(LibraryWriter& w, Library12Frame&) {
  const unsigned ms = MillisecondCount12(w.Context().xtal);
  WriteLibraryBlock(w, "dl@ms", {{"HI", std::to_string(ms >> 8)}, {"LO", std::to_string(ms & 255)}});
}

// Crystals without a form get none; the compiler accepts none of them here.
void WriteDelayUs(LibraryWriter& w, Library12Frame&) {
  const std::string form = "dl@us/" + std::to_string(w.Context().xtal);
  if (w.Requested("dl@us") && FindLibraryBlock(form, kLibraryCore12))
    WriteLibraryBlockText(w, form, {{"WD", w.Context().watchdog ? "clrwdt" : "nop"}});
}

// ma@x falls into max@min unless the MIN blocks stand between them.
void WriteMax(LibraryWriter& w, Library12Frame&) {
  R& r = w.Requests();
  const bool link = r.Requested("min@b") || r.Requested("min@w") || r.Requested("mi@n");
  if (WriteLibraryBlock(w, "ma@x", {{"LINK", link ? "\n\tgoto max@min" : ""}}) == BlockState::Write && link)
    r.Request("MaxMinLink");
}

void WriteFindAddress(LibraryWriter& w, Library12Frame&) {
  const R& r = w.Requests();
  const std::string zq4 = Value(w, "ZQ4");
  const std::string word = r.Requested("find@addressw") ? "find@addressw\n\tbcf " + Value(w, "STATUS") + ",0\n\trlf " + zq4 + ",f\n" : "";
  std::string fix;
  for (int boundary = 32; boundary < 32 * w.Context().ramBanks; boundary += 32)
    fix += LibraryText(w.Core(), "\tmovlw " + std::to_string(boundary) + "\n\tsubwf " + zq4 + ",w\n\tbtfss " +
                                     Value(w, "STATUS") + ",0\n\tgoto {after}\n\tmovlw 16\n\taddwf " + zq4 + ",f\n");
  if (!fix.empty()) fix.pop_back();
  WriteLibraryBlock(w, "find@address", {{"WORD", word}, {"FIX", fix}});
}

void WriteSquareRootWord(LibraryWriter& w, Library12Frame&) {
  WriteLibraryBlock(w, "sqr@w", {{"CLRWDT", w.Context().watchdog ? "\n\tclrwdt" : ""}});
}

void WriteLookupL(LibraryWriter& w, Library12Frame&) {
  const bool banked = w.Context().ramBanks > 1;
  WriteLibraryBlock(w, "l@kl", {{"BANK0", banked ? "\n\tclrf " + Value(w, "FSR") : ""}});
}

void WritePinNumber(LibraryWriter& w, Library12Frame&) {
  WriteLibraryBlock(w, "c@pin", {{"LO", w.Context().lowPinPort}, {"HI", w.Context().highPinPort}});
}

// i@bi and o@bi set or clear the pin's bit in the TRIS copy of its port and
// write the copy to the port's TRIS.
void WritePinDirection(LibraryWriter& w, const Library12Frame& frame, bool in) {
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
  WriteLibraryBlock(w, in ? "i@bi" : "o@bi", {{"ABRANCH", a}, {"CBRANCH", c}, {"AENTRY", entry}});
}
void WriteInputBit(LibraryWriter& w, Library12Frame& frame) { WritePinDirection(w, frame, true); }
void WriteOutputBit(LibraryWriter& w, Library12Frame& frame) { WritePinDirection(w, frame, false); }

// The routine blocks in the order they stand in the file. Labels without a
// row belong to statements not built yet.
constexpr Row12 kBlockOrder12[] = {
    {"cos", nullptr}, {"sin", WriteSine}, {"t@eb", nullptr}, {"t@ew", nullptr}, {"t@e", nullptr},
    {"t@geb", nullptr}, {"t@gew", nullptr}, {"t@ge", nullptr}, {"-mi@n", RequestGreaterForMin},
    {"t@gtb", nullptr}, {"t@gtw", nullptr}, {"t@gt", nullptr}, {"t@leb", nullptr}, {"t@lew", nullptr},
    {"t@le", nullptr}, {"-ma@x", RequestLessForMax}, {"t@ltb", nullptr}, {"t@ltw", nullptr}, {"t@lt", nullptr},
    {"t@st", nullptr}, {"a@bit", nullptr}, {"c2@fb", nullptr}, {"find@address", WriteFindAddress},
    {"inkey", P<WriteKeypad12>}, {"c@ntn", nullptr}, {"c@nt", P<WriteCounter12>}, {"go@sub", nullptr},
    {"but@n", P<WriteButton12>}, {"businb", P<WriteSoftI2c>},
    {"r@dec2b", P<WriteDecimalSerial12>}, {"r@dec", nullptr},
    {"rsout", P<WriteSoftSerialOutput12>}, {"rsin2", P<WriteSoftSerialInput12>}, {"rsin", nullptr},
    {"rsin@st", nullptr}, {"sr@dly", P<WriteBitDelay12>}, {"ow@out", P<WriteOneWire>},
    {"pr@dec2b", nullptr},
    {"pr@dec", nullptr}, {"print", P<WriteTextLcd12>}, {"potn", nullptr}, {"pot", nullptr}, {"p@inn", nullptr},
    {"p@in", nullptr}, {"p@outn", nullptr}, {"p@out", nullptr}, {"rc@inn", nullptr}, {"rc@in", nullptr},
    {"fl@st", P<WriteEdgeCounter>}, {"pwm@n", nullptr}, {"pwm", nullptr}, {"rd@ad", P<WriteAdin12>},
    {"sn@ze", WriteSnooze}, {"dl@s", WriteSleep}, {"sh@in", nullptr}, {"ab@s", nullptr}, {"abs@w", nullptr},
    {"dc@d", nullptr}, {"nc@d", nullptr}, {"ncd@w", nullptr}, {"max@b", nullptr}, {"max@w", nullptr},
    {"ma@x", WriteMax}, {"min@b", nullptr}, {"min@w", nullptr}, {"mi@n", nullptr}, {"max@min", nullptr},
    {"sq@r", nullptr}, {"sqr@w", WriteSquareRootWord}, {"sh@ot", nullptr}, {"s@tg", P<WriteClockPulse12>},
    {"noise", P<WriteSound>}, {"cl@r", nullptr}, {"rn@dm", nullptr}, {"dl@ms", WriteDelayMs},
    {"dl@us", WriteDelayUs}, {"l@kl", WriteLookupL}, {"p@gen", nullptr}, {"p@gen2", nullptr}, {"t@gl", nullptr},
    {"c@pin", WritePinNumber}, {"c@bt", nullptr}, {"dig", nullptr}, {"dv@32", nullptr}, {"dv@32w", nullptr},
    {"d@vd", nullptr}, {"d@vd8", nullptr}, {"m@py", nullptr}, {"m@py8", nullptr}, {"r@bs", nullptr}, {"l@sh", nullptr}, {"r@sh", nullptr},
    {"n@gt", nullptr}, {"i@zq0", nullptr}, {"v@g", nullptr}, {"high@n", nullptr}, {"b@hi", nullptr},
    {"low@n", nullptr}, {"b@lo", nullptr}, {"input", nullptr}, {"i@bi", WriteInputBit}, {"output", nullptr},
    {"out@t", nullptr}, {"o@bi", WriteOutputBit}, {"i@nt", nullptr},
};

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
  if (ctx.requests.Requested("go@sub") || ctx.Find("S@STP"))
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

void ListBlockOrder12(std::vector<std::string_view>& keys) { ListBlockOrderLabels<Library12Frame>(kBlockOrder12, keys); }

std::uint32_t WriteLibrary12Bit(LibraryContext& ctx) {
  Library12Frame frame = FrameOf(ctx);
  LibraryWriter w(ctx, kLibraryCore12);
  if (!w.Open()) return 0;
  WriteHeader12(w);
  WriteMacros12(w, frame);
  w.SetWordCount(0);
  WriteResetVector12(w);
  WriteBlockOrder<Library12Frame>(w, frame, kBlockOrder12);
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindNoListConstant) w.Equate(row.name, row.address);
  // The sleep stands last, right before the start-up code: where a wake-up
  // does not restart the device (a simulator that runs on after the sleep)
  // it still arrives there.
  frame.needEsleep = frame.needEsleep || ctx.requests.Requested("e@sleep");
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
