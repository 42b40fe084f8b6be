// The text LCD and keypad routines of the 14- and 16-bit libraries: print,
// which drives an HD44780 display over a 4- or 8-bit bus (it sets the
// display up on its first use, takes 254 as the prefix of a command and
// gives the clear and home commands their longer wait), the clear and
// cursor routines that send through ch@snd, and the keypad scan inkey.
//
// Timing: every wait is at least the controller's data-sheet minimum at
// every crystal: 16 ms after power-up (15 ms needed; the delay routine may
// run a little short at some crystals), 4.1 ms and 100 us between
// the first three set-up writes, 50 us after every write (37 us needed),
// 1.5 ms more after a clear or home command (1.52 ms needed with the 50 us
// before it) and an enable pulse of at least 450 ns with the data set up
// 195 ns before its falling edge, counted in instruction cycles by XTAL.
// The data lines are written by clearing and then setting their half of
// the port, so the other half's pins keep their levels.
#include <string>

#include "library/LibraryBlocks.h"
#include "library/LibraryLcd.h"
#include "state/LibraryFlags.h"

namespace {


// {EN} {RS}: the pins ("address,bit"); {DT}: the data port's address;
// {DIR}: the lines that make the data pins outputs; {START} {BYTE} {NIBBLE}:
// the set-up's extra nibble (4-bit bus); {FUNCTION}: the function set;
// {SEND}: the transfer; {SETC}: the carry set on return where a caller tests
// it; {DECIMAL}: the 12-bit entry printd of the decimal numbers.
constexpr LibraryBlockRow kRows[] = {
    {.name = "print", .cores = k14, .guard = "print", .helpers = {"i@nt", "ch@snd", "dl@us"}, .disable = "PRINT",
     .text = "print movwf {ZQ3H}\n\tbcf {EN}\n\tbcf {RS}\n\t{bank1}\n\tbcf {EN}\n\tbcf {RS}\n{DIR}\n"
     "\t{bank0}\n\tmovf {ZQ3H},w\n\tbtfsc {BPF},1\n\tgoto prt@1\n"
     "\tmovlw 62\n\tmovwf {ZQ0H}\n\tmovlw 128\n\tcall dlus@w\n\tmovlw 51\n\tmovwf {ZQ3}\n\tcall pr@lp\n"
     "\tmovlw 19\n\tmovwf {ZQ0H}\n\tmovlw 136\n\tcall dlus@w\n\tcall pr@lp\n"
     "\tmovlw 100\n\tcall dl@us\n\tcall pr@lp\n\tmovlw 100\n\tcall dl@us\n{NIBBLE}\n"
     "\tmovlw {FUNCTION}\n\tcall prt@c\n\tmovlw 12\n\tcall prt@c\n\tmovlw 6\n\tcall prt@c\n"
     "\tbsf {BPF},1\n\tmovf {ZQ3H},w\n\tgoto prt@1\n"
     "prt@c bsf {BPF},0\nprt@1 movwf {ZQ3}\n\tbtfss {BPF},0\n\tgoto pr@cc\n"
     "\tbcf {RS}\n\tsublw 3\n\tskpc\n\tgoto prt@s\n\tcall prt@s\n"
     "\tmovlw 5\n\tmovwf {ZQ0H}\n\tmovlw 220\n\tcall dlus@w\n\tsetc\n\tgoto pr@ex\n"
     "pr@cc bsf {BPF},0\n\tsublw 254\n\tskpnz\n\tgoto pr@ex\n\tbsf {RS}\nprt@s\n{SEND}\n"
     "\tmovlw 50\n\tcall dl@us\npr@ex movf {ZQ3H},w\n{SETC}\n\tgoto i@nt",
     .outputs = "pr@lp: ZQ3 BPF,0 prt@c: BPF,0"},
    {.name = "print/text", .cores = k16, .guard = "print", .helpers = {"i@nt", "ch@snd", "dl@us"}, .disable = "PRINT",
     .text = "print movwf {ZQ3H}\n\tbcf {EN}\n\tbcf {RS}\n\tbcf {ENTRIS}\n\tbcf {RSTRIS}\n{DIR}\n"
     "\tbtfsc {BPF},1\n\tbra prt@1\n"
     "\tmovlw 62\n\tmovwf {ZQ0H}\n\tmovlw 128\n\tcall dlus@w\n\tmovlw 51\n\tmovwf {ZQ3}\n\trcall pr@lp\n"
     "\tmovlw 19\n\tmovwf {ZQ0H}\n\tmovlw 136\n\tcall dlus@w\n\trcall pr@lp\n"
     "\tmovlw 100\n\tcall dl@us\n\trcall pr@lp\n\tmovlw 100\n\tcall dl@us\n{NIBBLE}\n"
     "\tmovlw {FUNCTION}\n\trcall pr@cm\n\tmovlw 12\n\trcall pr@cm\n\tmovlw 6\n\trcall pr@cm\n"
     "\tbsf {BPF},1\n\tmovfw {ZQ3H}\n\tbra prt@1\n"
     "pr@cm bsf {BPF},0\nprt@1 movwf {ZQ3}\n\tbtfss {BPF},0\n\tbra pr@cc\n"
     "\tbcf {RS}\n\tsublw 3\n\tbnc pr@sd\n\trcall pr@sd\n"
     "\tmovlw 7\n\tmovwf {ZQ0H}\n\tmovlw 208\n\tcall dlus@w\n\tsetc\n\tbra pr@ex\n"
     "pr@cc bsf {BPF},0\n\tsublw 254\n\tskpnz\n\tbra pr@ex\n\tbsf {RS}\npr@sd\n{SEND}\n"
     "\tmovlw 50\n\tcall dl@us\n\tsetc\npr@ex movfw {ZQ3H}\n\tgoto i@nt",
     .outputs = "pr@lp: ZQ3 BPF,0 pr@cm: BPF,0", .registers = "PRODH PRODL"},
    // The clear routine: lcd@cls for the LCD, cls for the device BPFH names.
    {.name = "lcd@cls", .cores = k14 | k16, .guard = "cls", .helpers = {"ch@snd", "dl@us"}, .disable = "LCD_CLS",
     .text = "lcd@cls movlw 128\n\tmovwf {BPFH}\ncls movlw 254\n\tcall ch@snd\n\tmovlw 1\n\tcall ch@snd\n"
     "\tmovlw 117\n\tmovwf {ZQ0H}\n\tmovlw 48\n\tgoto dlus@w"},
    // The cursor at a line in GEN and a column in W (columns from 1; 0 is
    // taken as 1). One- and two-line displays: line 1 at 128, line 2 at 192.
    {.name = "lcd@cur/2", .cores = k14 | k16, .guard = "lcd@cur", .helpers = {"ch@snd"}, .disable = "LCD_CURSOR",
     .text = "lcd@cur clrf {BPFH}\n\tbsf {BPFH},7\ncursor movwf {ZQ5}\n\tmovf {ZQ5},f\n\tskpz\n\tdecf {ZQ5},f\n"
     "14: \tclrc\n14: \trrf {GEN},f\n14: \trrf {GEN},f\n14: \trrf {GEN},f\n14: \tmovf {GEN},w\n14: \tandlw 192\n"
     "16: \tmovlw 64\n16: \tmulwf {GEN}\n16: \tmovfw PRODL\n"
     "\taddlw 64\n\taddwf {ZQ5},f\n\tmovlw 254\n\tcall ch@snd\n\tmovf {ZQ5},w\n\tgoto ch@snd", .registers = "PRODH PRODL"},
    // Four-line displays: lines 1 to 4 at 128, 192, 148 and 212 (line 0 as 1);
    // another line number stands as its own base.
    {.name = "lcd@cur/4", .cores = k14 | k16, .guard = "lcd@cur", .helpers = {"ch@snd"}, .disable = "LCD_CURSOR",
     .text = "lcd@cur clrf {BPFH}\n\tbsf {BPFH},7\ncursor movwf {ZQ5}\n\tmovf {ZQ5},f\n\tskpz\n\tdecf {ZQ5},f\n"
     "\tmovlw 254\n\tcall ch@snd\n\tmovf {GEN},w\n\tskpnz\n\tgoto lcur@1\n\txorlw 1\n\tskpnz\n\tgoto lcur@1\n"
     "\txorlw 3\n\tskpnz\n\tgoto lcur@2\n\txorlw 1\n\tskpnz\n\tgoto lcur@3\n\txorlw 7\n\tskpnz\n\tgoto lcur@4\n"
     "\tgoto lcur@ad\nlcur@1 movlw 128\n\tgoto ld@gen\nlcur@2 movlw 192\n\tgoto ld@gen\n"
     "lcur@3 movlw 148\n\tgoto ld@gen\nlcur@4 movlw 212\nld@gen movwf {GEN}\n"
     "lcur@ad movf {ZQ5},w\n\taddwf {GEN},w\n\tgoto ch@snd", .registers = "PRODH PRODL"},
    // The cursor command the compiler worked out, in W.
    {.name = "lcd@crs", .cores = k14 | k16, .guard = "lcd@crs", .helpers = {"ch@snd"}, .disable = "CURSOR",
     .text = "lcd@crs clrf {BPFH}\n\tbsf {BPFH},7\ncurs@ movwf {ZQ5}\n\tmovlw 254\n\tcall ch@snd\n\tmovf {ZQ5},w\n"
     "\tgoto ch@snd"},
    // ---- the 12-bit core: two stack levels. The program's call is the
    // first; the transfers and waits are called from there and call
    // nothing, and return through the delays, which they reach by jumps.
    {.name = "print", .cores = k12, .guard = "print", .helpers = {"i@nt", "dl@us"},
     .text = "print\n{if:DECIMAL}\tbcf {GPR},5\n{if:DECIMAL}printd\n\tmovwf {ZQ3H}\nprintb bcf {EN}\n\tbcf {RS}\n\ttris_num_bit 0,{EN}\n\ttris_num_bit 0,{RS}\n{DIR}\n"
     "\tmovf {ZQ3H},w\n\tbtfsc {BPF},1\n\tgoto lcd@1\n"
     "\tmovlw 62\n\tmovwf {ZQ0H}\n\tmovlw 128\n\tcall dlus@w\n\tmovlw 51\n\tmovwf {ZQ3}\n\tcall lcd@l\n"
     "\tmovlw 19\n\tmovwf {ZQ0H}\n\tmovlw 136\n\tcall dlus@w\n\tcall lcd@l\n"
     "\tmovlw 100\n\tcall dl@us\n\tcall lcd@l\n\tmovlw 100\n\tcall dl@us\n{NIBBLE}\n"
     "\tmovlw {FUNCTION}\n\tcall lcd@cm\n\tmovlw 12\n\tcall lcd@cm\n\tmovlw 6\n\tcall lcd@cm\n"
     "\tbsf {BPF},1\n\tmovf {ZQ3H},w\n\tgoto lcd@1\n"
     "lcd@cm bsf {BPF},0\nlcd@1 movwf {ZQ3}\n\tbcf {RS}\n\tbtfsc {BPF},0\n\tgoto lcd@tx\n"
     "lcd@ch bsf {BPF},0\n\tmovlw 254\n\tsubwf {ZQ3},w\n\tbtfsc {STATUS},2\n\tgoto i@nt\n\tbsf {RS}\nlcd@tx\n{SEND}\n"
     "\tbtfss {RS}\n\tgoto lcd@lg\n\tmovlw 50\n{if:DECIMAL}\tbtfss {GPR},5\n\tgoto dl@us\n"
     "{if:DECIMAL}\tcall dl@us\n{if:DECIMAL}\tgoto pr@g\n"
     "lcd@lg movlw 7\n\tmovwf {ZQ0H}\n\tmovlw 208\n\tgoto dlus@w",
     .outputs = "lcd@l: ZQ3 BPF,0 lcd@cm: BPF,0"},
    // A number in ZQ2:ZQ2H (pr@dec2b: a byte in ZQ2) in decimal without
    // leading zeros: the five digits from bcd@16, each printed by a jump into
    // print, which comes back to pr@g; ZQ4 counts the digits left.
    {.name = "pr@dec2b", .cores = k12, .guard = "pr@dec2b", .helpers = {"pr@dec"}, .text = "pr@dec2b clrf {ZQ2H}"},
    {.name = "pr@dec", .cores = k12, .guard = "pr@dec", .helpers = {"bcd@16", "print"},
     .text = "pr@dec bsf {GPR},7\npr@decb movlw 5\n\tmovwf {ZQ4}\n\tcall bcd@16\n\tmovf {ZQ3},w\n\tgoto pr@dd\n"
     "pr@d3 swapf {ZQ2H},w\n\tgoto pr@dm\npr@d2 movf {ZQ2H},w\n\tgoto pr@dm\npr@d1 swapf {ZQ2},w\n"
     "pr@dm andlw 15\npr@dd movwf {ZQ0}\n\tbtfss {STATUS},2\n\tbcf {GPR},7\n\tbtfsc {GPR},7\n\tgoto pr@g\n"
     "pr@pt movlw '0'\n\taddwf {ZQ0},w\n\tbsf {GPR},5\n\tgoto printd\n"
     "pr@d0 movf {ZQ2},w\n\tandlw 15\n\tmovwf {ZQ0}\n\tbcf {GPR},7\n\tgoto pr@pt\n"
     "pr@g decf {ZQ4},f\n\tmovf {ZQ4},w\n\tbtfsc {STATUS},2\n\tretlw 0\n"
     "\txorlw 1\n\tbtfsc {STATUS},2\n\tgoto pr@d0\n\txorlw 3\n\tbtfsc {STATUS},2\n\tgoto pr@d1\n"
     "\txorlw 1\n\tbtfsc {STATUS},2\n\tgoto pr@d2\n\tgoto pr@d3"},
    // The keypad: rows on bits 0-3 driven low one at a time, columns read on
    // bits 4-7; the key number (row x 4 + column) in ZQ7 and W, 16 for none.
    {.name = "inkey", .cores = k14 | k16, .guard = "inkey", .helpers = {"i@nt"}, .disable = "INKEY",
     .text = "inkey\n14: \t{bank1}\n14: \tmovlw B'11110000'\n14: \tmovwf {KP}\n{PULLUP}\n14: \t{bank0}\n"
     "16: \tmovlw B'11110000'\n16: \tmovwf {KPTRIS}\n"
     "\tclrf {ZQ7}\n\tmovlw B'00001110'\n\tcall scan@row\n\tskpnc\n\tgoto ink@ex\n"
     "\tmovlw B'00001101'\n\tcall scan@row\n\tskpnc\n\tgoto ink@ex\n"
     "\tmovlw B'00001011'\n\tcall scan@row\n\tskpnc\n\tgoto ink@ex\n"
     "\tmovlw B'00000111'\n\tcall scan@row\nink@ex movf {ZQ7},w\n\tgoto i@nt\n"
     "scan@row\n{CLRWDT}\n\tmovwf {KP}\n"
     "\tbtfss {KP},4\n\tgoto setc@ret\n\tincf {ZQ7},f\n\tbtfss {KP},5\n\tgoto setc@ret\n\tincf {ZQ7},f\n"
     "\tbtfss {KP},6\n\tgoto setc@ret\n\tincf {ZQ7},f\n\tbtfss {KP},7\n\tgoto setc@ret\n\tincf {ZQ7},f\n"
     "\tclrc\n\treturn\nsetc@ret setc\n\treturn",
     .outputs = "scan@row: ZQ7"},
    {.name = "inkey/12", .cores = k12, .guard = "inkey", .helpers = {"i@nt"},
     .text = "inkey\n\ttris_num_byte 240,{KP}\n\tclrf {ZQ0}\n\tmovlw B'00001110'\n\tcall scan@row\n\tbtfsc {STATUS},0\n\tgoto i@nt\n"
     "\tmovlw B'00001101'\n\tcall scan@row\n\tbtfsc {STATUS},0\n\tgoto i@nt\n"
     "\tmovlw B'00001011'\n\tcall scan@row\n\tbtfsc {STATUS},0\n\tgoto i@nt\n"
     "\tmovlw B'00000111'\n\tcall scan@row\n\tgoto i@nt\n"
     "scan@row\n{CLRWDT}\n\tbsf {STATUS},0\n\tmovwf {KP}\n"
     "\tbtfss {KP},4\n\tretlw 0\n\tincf {ZQ0},f\n\tbtfss {KP},5\n\tretlw 0\n\tincf {ZQ0},f\n"
     "\tbtfss {KP},6\n\tretlw 0\n\tincf {ZQ0},f\n\tbtfss {KP},7\n\tretlw 0\n\tincf {ZQ0},f\n"
     "\tbcf {STATUS},0\n\tretlw 0",
     .outputs = "scan@row: ZQ0"},
    // The parts of the text LCD's print by its bus: {DIR} the data pins
    // made outputs ({DT} the data port, {DTDIR} its direction register;
    // the 12-bit core through the TRIS copies), {NIBBLE} the switch to the
    // 4-bit interface, {SEND} the transfer of ZQ3 through the enable pin
    // ({L} the transfer's label, {SEP} what follows it; {KEEP}, {DATA}: the port's other bits and
    // the data bits of a 4-bit bus; {STRETCH} the enable pulse lengthened
    // for the crystal).
    {.name = "print/dir", .cores = k12 | k14 | k16,
     .text = "12: {if:EIGHT}\ttris_num_byte 0,{DT}\n"
     "12: {if:!EIGHT}\ttris_byte_wreg {DT}\n"
     "12: {if:!EIGHT}\tandlw {KEEP}\n"
     "12: {if:!EIGHT}\ttris_wreg_byte {DT}\n"
     "14/16: {if:EIGHT}\tclrf {DTDIR}\n"
     "14/16: {if:!EIGHT}\tmovlw {KEEP}\n"
     "14/16: {if:!EIGHT}\tandwf {DTDIR},f\n"
     "16: {if:!EIGHT}\tmovfw {ZQ3H}"},
    {.name = "print/nibble", .cores = k12 | k14 | k16,
     .text = "\tmovlw 34\n"
     "\tmovwf {ZQ3}\n"
     "\t{rcall} {L}"},
    {.name = "print/send8", .cores = k12 | k14 | k16,
     .text = "{L}{SEP}bsf {EN}\n"
     "16: \tmovfw {ZQ3}\n"
     "12/14: \tmovf {ZQ3},w\n"
     "\tmovwf {DT}\n"
     "{STRETCH}\n"
     "\tbcf {BPF},0\n"
     "\tbcf {EN}"},
    {.name = "print/send4", .cores = k12 | k14 | k16,
     .text = "{if:LOW}\tswapf {ZQ3},f\n"
     "\tbtfss {BPF},0\n"
     "{L} bcf {BPF},0\n"
     "\tbsf {EN}\n"
     "\tmovlw {KEEP}\n"
     "\tandwf {DT},f\n"
     "16: \tmovfw {ZQ3}\n"
     "12/14: \tmovf {ZQ3},w\n"
     "\tandlw {DATA}\n"
     "\tiorwf {DT},f\n"
     "{STRETCH}\n"
     "\tbcf {EN}\n"
     "\tswapf {ZQ3},f\n"
     "{STRETCH}\n"
     "\tbtfsc {BPF},0\n"
     "\t{bra} {L}"},
};

// "address,bit" of a pin's level, or (offset 18, 16-bit core) of its
// direction bit.
std::string PinText(const LibraryWriter& w, const LibraryPin& pin, int offset = 0) {
  const std::uint32_t address = w.Context().Address(pin.port) + static_cast<std::uint32_t>(offset);
  const auto operand = w.Core() == k14 ? w.Record().OffsetInBank(static_cast<std::int32_t>(address)) : address;
  return std::to_string(operand) + "," + std::to_string(pin.bit);
}

// The enable pulse's stretch lines, by the crystal: on the 8-bit bus the
// pulse holds 3 cycles besides them, on the 4-bit bus 5 (and the gap
// between the nibbles 5 besides them as well).
std::string Stretch(const LibraryWriter& w, bool eightBit) {
  const int x = w.Context().xtal;
  const std::string nop = w.Context().watchdog ? "\tclrwdt" : "\tnop";
  const std::string& pause = TwoCycleLine(w.Core());
  std::string lines;
  auto add = [&](const std::string& line) { lines += (lines.empty() ? "" : "\n") + line; };
  if (eightBit) {
    if (x > 16) add(nop);
    if (x > 20) add(pause);
    if (x > 25) add(pause);
    if (x > 33) add("\tnop");
  } else {
    if (x > 20) add(nop);
    if (x > 25) add(pause);
    if (x > 33) add("\tnop");
  }
  return lines;
}

} // namespace

LibraryBlockTable LibraryBlocksLcd() { return {kRows, std::size(kRows)}; }

void WriteTextLcd(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (ctx.lcdType != 0) return;
  const bool core16 = w.Core() == k16;
  const char* block = core16 ? "print/text" : "print";
  if (!w.Requested("print") || w.Disabled("PRINT")) {
    WriteLibraryBlock(w, block);
    return;
  }
  const bool eightBit = ctx.lcdBus == 8;
  const bool lowNibble = ctx.lcdDataPin.bit == 0;
  const std::string keep = lowNibble ? "240" : "15", data = lowNibble ? "15" : "240";
  const bool oneLine = ctx.lcdLineCount == 1;
  const std::string function = eightBit ? (oneLine ? "48" : "56") : (oneLine ? "32" : "40");
  const std::uint32_t port = ctx.Address(ctx.lcdDataPin.port);
  const std::string dt = std::to_string(port);
  const std::string dtDir = std::to_string(w.Record().DirectionOperand(static_cast<std::int32_t>(port)));
  const std::string en = PinText(w, ctx.lcdEnPin), rs = PinText(w, ctx.lcdRsPin);
  const CoreSet core = w.Core();
  const std::string dir = LibraryRowText("print/dir", core, {{"EIGHT", eightBit ? "1" : ""}, {"DTDIR", dtDir}, {"KEEP", keep}});
  const std::string nibble = eightBit ? "" : LibraryRowText("print/nibble", core, {{"L", "pr@lp"}});
  const std::string send =
      LibraryRowText(eightBit ? "print/send8" : "print/send4", core,
                     {{"L", "pr@lp"}, {"SEP", "\t"}, {"EN", en}, {"DT", dt}, {"STRETCH", Stretch(w, eightBit)},
                      {"LOW", lowNibble ? "1" : ""}, {"KEEP", keep}, {"DATA", data}});
  WriteLibraryBlock(w, block,
                    {{"EN", en},
                     {"RS", rs},
                     {"ENTRIS", PinText(w, ctx.lcdEnPin, 18)},
                     {"RSTRIS", PinText(w, ctx.lcdRsPin, 18)},
                     {"DIR", dir},
                     {"NIBBLE", nibble},
                     {"FUNCTION", function},
                     {"SEND", send},
                     {"SETC", w.Requested("sro@t") ? "\tsetc" : ""}});
}

void WriteLcdClearAndCursor(LibraryWriter& w) {
  WriteLibraryBlock(w, "lcd@cls");
  WriteLibraryBlock(w, w.Context().lcdLineCount < 3 ? "lcd@cur/2" : "lcd@cur/4");
}

void WriteKeypad(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const bool core16 = w.Core() == k16;
  const bool writing = w.Requested("inkey") && !w.Disabled("INKEY");
  std::string kp, kpTris, pullUp;
  if (writing) {
    const std::uint32_t port = ctx.Address(ctx.keypadPort);
    kp = std::to_string(port);
    kpTris = std::to_string(w.Record().DirectionOperand(static_cast<std::int32_t>(port)));
    if (ctx.keypadPort == "PORTB")
      pullUp = core16 ? "\tbcf " + w.Addr("INTCON2") + ",7"
                      : "\tbcf " + std::to_string(w.Record().OffsetInBank(static_cast<std::int32_t>(ctx.Address("OPTION_REG")))) + ",7";
  }
  const BlockState state = WriteLibraryBlock(
      w, "inkey",
      {{"KP", kp}, {"KPTRIS", kpTris}, {"PULLUP", pullUp}, {"CLRWDT", ctx.watchdog ? "\tclrwdt" : ""}});
  if (state == BlockState::Disabled) {
    // The replacement routine finds the keypad's port here.
    w.Text("KEYPAD#PORT = " + ctx.keypadPort);
  }
}

// The 12-bit core's print, for the declared bus and pins; the pin
// directions go through the TRIS copies (the tris_ macros).
void WriteTextLcd12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requested("print") || ctx.lcdType != 0) return;
  const bool decimal = w.Requested("pr@dec");
  const bool eightBit = ctx.lcdBus == 8;
  const bool lowNibble = ctx.lcdDataPin.bit == 0;
  const std::string keep = lowNibble ? "240" : "15", data = lowNibble ? "15" : "240";
  const bool oneLine = ctx.lcdLineCount == 1;
  const std::string function = eightBit ? (oneLine ? "48" : "56") : (oneLine ? "32" : "40");
  const std::string dt = ctx.lcdDataPin.port;
  const auto pin = [](const LibraryPin& p) { return p.port + "," + std::to_string(p.bit); };
  const std::string en = pin(ctx.lcdEnPin), rs = pin(ctx.lcdRsPin);
  // The two tris_num_bit lines take three words each, and the direction
  // macros of the data port theirs.
  const std::uint32_t macroWords = 4 + (eightBit ? 2 : 1);
  const std::string dir = LibraryRowText("print/dir", k12, {{"EIGHT", eightBit ? "1" : ""}, {"DT", dt}, {"KEEP", keep}});
  const std::string send =
      LibraryRowText(eightBit ? "print/send8" : "print/send4", k12,
                     {{"L", "lcd@l"}, {"SEP", " "}, {"EN", en}, {"DT", dt}, {"STRETCH", eightBit && ctx.xtal > 16 ? "\tnop" : ""},
                      {"LOW", lowNibble ? "1" : ""}, {"KEEP", keep}, {"DATA", data}});
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
           {"LCD_DTPORT", dt}, {"LCD_DTPIN", std::to_string(ctx.lcdDataPin.bit)},
           {"LCD_RSPORT", ctx.lcdRsPin.port}, {"LCD_RSPIN", std::to_string(ctx.lcdRsPin.bit)},
           {"LCD_ENPORT", ctx.lcdEnPin.port}, {"LCD_ENPIN", std::to_string(ctx.lcdEnPin.bit)},
           {"LCD_INTERFACE", std::to_string(eightBit ? 8 : 4)}, {"LCD_LINES", std::to_string(ctx.lcdLineCount)}})
    w.Text(std::string(name) + " = " + value);
  const BlockState state = WriteLibraryBlock(
      w, "print",
      {{"DECIMAL", decimal ? "1" : ""},
       {"EN", en},
       {"RS", rs},
       {"DIR", dir},
       {"NIBBLE", eightBit ? "" : LibraryRowText("print/nibble", k12, {{"L", "lcd@l"}})},
       {"FUNCTION", function},
       {"SEND", send}});
  if (state == BlockState::Write) w.SetWordCount(w.WordCount() + macroWords);
}

void WriteKeypad12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requested("inkey")) return;
  if (WriteLibraryBlock(w, "inkey/12", {{"KP", ctx.keypadPort}, {"CLRWDT", ctx.watchdog ? "\tclrwdt" : ""}}) ==
      BlockState::Write)
    w.SetWordCount(w.WordCount() + 2);
}
