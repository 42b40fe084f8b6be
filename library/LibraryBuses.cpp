// The software I2C blocks of the three libraries: the rows are in
// LibraryBlocksBuses.cpp; here the line drivers and the pads are worked out.
#include "library/LibraryBuses.h"
#include "state/LibraryFlags.h"

#include <algorithm>
#include <string>
#include <vector>

#include "library/LibraryBlocks.h"

namespace {

std::string Text(int value) { return std::to_string(value); }

std::string Pin(const LibraryPin& pin) { return pin.port + "," + Text(pin.bit); }

// do-nothing lines that take at least the cycles given.
std::string Pad(int cycles, const std::string& twoCycles) {
  std::string lines;
  for (; cycles >= 2; cycles -= 2) lines += std::string(lines.empty() ? "" : "\n") + twoCycles;
  if (cycles == 1) lines += std::string(lines.empty() ? "" : "\n") + "\tnop";
  return lines;
}

// SLOW_BUS lengthens every line change by two cycles for each crystal
// threshold passed.
int SlowBusCycles(const LibraryContext& ctx) {
  if (!ctx.slowBus) return 0;
  int cycles = 0;
  for (int from : {12, 16, 20, 30})
    if (ctx.xtal > from) cycles += 2;
  return cycles;
}

void WriteEquates(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  w.Text("SDA_PORT = " + ctx.sdaPin.port);
  w.Text("SDA_PIN = " + Text(ctx.sdaPin.bit));
  w.Text("SCL_PORT = " + ctx.sclPin.port);
  w.Text("SCL_PIN = " + Text(ctx.sclPin.bit));
}

// Standard-mode minimums in instruction cycles at the crystal (MHz / 4
// cycles a microsecond), rounded up: the clock low and the bus free time
// (4.7 us), the clock high and the STOP set-up (4.0 us), the data set-up
// (250 ns).
int LowCycles(int xtal) { return (47 * xtal + 39) / 40; }
int HighCycles(int xtal) { return xtal; }
int SetupCycles(int xtal) { return (xtal + 15) / 16; }

// One line driver of the 14- and 16-bit cores: its lines, the cycles from
// its entry to the change and from its last line to the start of its pad
// (the jump to the pad, and the pad's return from the direction registers'
// bank where they have one of their own).
// The change is the last line, the TRIS write, unless the latch drives the
// line (`first`): then it may be the first, and the counts take the
// earliest change before and the latest after, the shorter ways round.
struct Driver {
  std::string text;
  int before = 0, after = 0;
};

Driver MakeDriver(std::vector<std::string> lines, const std::string& pad, int bankReturn, bool first = false) {
  Driver d;
  d.before = first ? 0 : static_cast<int>(lines.size()) - 1;
  d.after = bankReturn;
  if (!pad.empty()) {
    lines.push_back("\t{bra} " + pad);
    d.after += 2;
  }
  for (const std::string& line : lines) d.text += (d.text.empty() ? "" : "\n") + line;
  return d;
}

// The drivers of the 14- and 16-bit cores (a direction register as the
// writer names it, with its bank selected where it has one of its own). The pads are worked out from the shortest path of the routine text
// between the changes each one guards (see LibraryBlocksBuses.cpp): a clock
// rise to the next fall, and a fall to the next rise through the sending
// loop (either bit value), the reading loop, or any other path with its
// data driver.
void WriteBlocks14And16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string sda = Pin(ctx.sdaPin), scl = Pin(ctx.sclPin);
  const std::string sdaTris = w.DirectionRegister(ctx.sdaPin.port) + "," + Text(ctx.sdaPin.bit);
  const std::string sclTris = w.DirectionRegister(ctx.sclPin.port) + "," + Text(ctx.sclPin.bit);
  const std::string bankLine = w.DirectionBankLine(true);
  const std::vector<std::string> bank1 = bankLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{bankLine};
  const int bankReturn = bankLine.empty() ? 0 : 1;
  auto with = [&](std::vector<std::string> first, std::vector<std::string> rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  std::vector<std::string> ckl, ckh, dah, dal;
  if (ctx.internalBus) {
    ckl = {"\tbcf " + scl};
    dah = {"\tbsf " + sda};
    dal = {"\tbcf " + sda};
  } else {
    ckl = with({"\tbcf " + scl}, with(bank1, {"\tbcf " + sclTris}));
    dah = with(bank1, {"\tbsf " + sdaTris});
    dal = with({"\tbcf " + sda}, with(bank1, {"\tbcf " + sdaTris}));
  }
  if (ctx.busScl) ckh = with({"\tbsf " + scl}, with(bank1, {"\tbcf " + sclTris}));
  else if (ctx.internalBus) ckh = {"\tbsf " + scl};
  else ckh = with(bank1, {"\tbsf " + sclTris});
  // With BUS_SCL the clock pin stays an output after its first fall, so its
  // latch moves the line.
  const Driver fall = MakeDriver(ckl, "", bankReturn, ctx.busScl);
  const Driver rise = MakeDriver(ckh, "b@rsh", bankReturn, ctx.busScl);
  const Driver riseRead = MakeDriver(ckh, "b@rsr", bankReturn, ctx.busScl);
  const Driver high = MakeDriver(dah, "b@rst", bankReturn), low = MakeDriver(dal, "", bankReturn);
  const Driver highW = MakeDriver(dah, "b@rsw", bankReturn), lowW = MakeDriver(dal, "b@rsw", bankReturn);

  const int xtal = ctx.xtal;
  // A rise to the next fall: the return, the call of b@ckl.
  const int padH = HighCycles(xtal) - (rise.after + 4 + fall.before);
  // A rise that reads a bit: the return, the watchdog line, clrc, the test
  // of SDA and setc (two cycles either way), the call of b@ckl.
  const int padR = HighCycles(xtal) - (riseRead.after + 2 + 1 + 1 + 2 + 2 + fall.before);
  // A fall to the next rise in the sending loop: the return, decfsz, the
  // jump back, rlcf, then skpc and the call of b@dah, its return and the jump
  // to bso@ch (a 1), or skpc, the jump and the call of b@dal and its return
  // (a 0); then the call of b@ckh.
  const int loopOne = fall.after + 2 + 1 + 2 + 1 + 2 + 2 + high.before + high.after + 2 + 2 + 2 + rise.before;
  const int loopZero = fall.after + 2 + 1 + 2 + 1 + 1 + 2 + 2 + low.before + low.after + 2 + 2 + rise.before;
  // The reading loop: the returns of b@ckl and b@gb, rlcf, decfsz, the jump
  // back, the calls of b@gb and b@dah; its return and the call of b@ckh.
  const int loopRead = fall.after + 2 + 2 + 1 + 1 + 2 + 2 + 2 + high.before + high.after + 2 + 2 + rise.before;
  // Any other path: at least the return of b@ckl, two more cycles (a skip
  // or a return) and the call of the data driver; its return and the call
  // of b@ckh.
  const int other = fall.after + 2 + 2 + 2 + std::min(highW.before, lowW.before) +
                    std::min(highW.after, lowW.after) + 2 + 2 + rise.before;
  const int setup = SetupCycles(xtal) - (std::min(high.after, low.after) + 4 + rise.before);
  const int padD = std::max({LowCycles(xtal) - std::min({loopOne, loopZero, loopRead}), setup, 0});
  const int padW = std::max({LowCycles(xtal) - other, setup, 0});
  // b@wt: its call and return, and the rest of 4.7 us.
  const int padT = LowCycles(xtal) - 4;
  const std::string& two = TwoCycleLine(w.Core());
  const int slow = SlowBusCycles(ctx);
  const char* wd = ctx.watchdog ? "clrwdt" : "nop";

  WriteLibraryBlock(w, "businb");
  WriteLibraryBlock(w, "busin2");
  WriteLibraryBlock(w, "busoutb");
  WriteLibraryBlock(w, "busout2",
                    {{"SDA", sda},
                     {"CKL", fall.text},
                     {"CKH", rise.text},
                     {"CKR", riseRead.text},
                     {"DHW", highW.text},
                     {"DLW", lowW.text},
                     {"DAH", high.text},
                     {"DAL", low.text},
                     {"PADL", Pad(slow, two)},
                     {"PADH", Pad(std::max(padH, 0) + slow, two)},
                     {"PADR", Pad(std::max(padR, 0) + slow, two)},
                     {"PADD", Pad(padD + slow, two)},
                     {"PADW", Pad(padW + slow, two)},
                     {"PADT", Pad(std::max(padT, 0), two)},
                     {"WD", wd}});
}

// The 12-bit core writes its line actions in place, each with its pad, by
// the same minimums as the other cores (LowCycles ...): the counts below are
// the cycles between the changes on the shortest path of the routine text.
struct Action {
  std::string lines;
  int before = 0, after = 0;  // instructions before the change and after it
};

void WriteBlocks12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string sda = Pin(ctx.sdaPin), scl = Pin(ctx.sclPin);
  // The library must fit the first 256 words: a longer pad is a counted
  // loop on ZQ4H (3 x N + 1 cycles, then a line for the rest; W is free and
  // the carry kept there).
  auto pad = [&](int cycles) {
    if (cycles <= 6) return Pad(cycles, TwoCycleLine(w.Core()));
    const int n = (cycles - 1) / 3;
    const std::string loop = LibraryText(w.Core(), "\tmovlw " + Text(n) + "\n\tmovwf " + w.Addr("ZQ4H") +
                                                       "\n{at:pass}\tdecfsz " + w.Addr("ZQ4H") + ",f\n\tgoto {to:pass}");
    const std::string rest = Pad(cycles - (3 * n + 1), TwoCycleLine(w.Core()));
    return rest.empty() ? loop : loop + "\n" + rest;
  };
  auto then = [&](const Action& a, int cycles) {
    const std::string lines = pad(std::max(cycles, 0));
    return lines.empty() ? a.lines : a.lines + "\n" + lines;
  };
  // tris_num_bit is three instructions, the tris the change; with BUS_SCL
  // the clock's latch moves it, the first of four.
  Action rda, lda, hcl, lcl;
  if (ctx.internalBus) {
    rda = {"\tbsf " + sda};
    lda = {"\tbcf " + sda};
    lcl = {"\tbcf " + scl};
    hcl = {"\tbsf " + scl};
  } else {
    rda = {"\ttris_num_bit 1," + sda, 2, 0};
    lda = {"\tbcf " + sda + "\n\ttris_num_bit 0," + sda, 3, 0};
    lcl = {"\tbcf " + scl + "\n\ttris_num_bit 0," + scl, 3, 0};
    hcl = {"\ttris_num_bit 1," + scl, 2, 0};
  }
  if (ctx.busScl) {
    hcl = {"\tbsf " + scl + "\n\ttris_num_bit 0," + scl, 0, 3};
    lcl.before = 0;
    lcl.after = 3;
  }
  const int low = LowCycles(ctx.xtal), high = HighCycles(ctx.xtal);
  // A fall to the next rise: the sending loop (decfsz, the jump back, rlf,
  // btfss and the jump to b@cw0 or the skip, then the jump to i2@cwl after
  // a 1) and the reading loop (retlw, rlf, decfsz, the jump back, the call
  // of b@gb); any other path at least a skip and a jump.
  const int loopOne = lcl.after + 6 + rda.before + rda.after + 2 + hcl.before;
  const int loopZero = lcl.after + 7 + lda.before + lda.after + hcl.before;
  const int loopRead = lcl.after + 8 + rda.before + rda.after + hcl.before;
  const int other = lcl.after + 4 + std::min(rda.before, lda.before) + std::min(rda.after, lda.after) + hcl.before;
  const int setup = SetupCycles(ctx.xtal) - (std::min(rda.after, lda.after) + hcl.before);
  const int padD = std::max({low - std::min({loopOne, loopZero, loopRead}), setup, 0});
  const int padW = std::max({low - other, setup, 0});
  // A rise to the next fall; one that reads a bit has the watchdog line,
  // bcf, and the test of SDA with bsf (two cycles either way) between.
  const int padH = high - (hcl.after + lcl.before);
  const int padR = high - (hcl.after + 4 + lcl.before);
  const std::initializer_list<TemplateValue> values = {
      {"SDA", sda},
      {"RDA", then(rda, padD)},
      {"LDA", then(lda, padD)},
      {"RDW", then(rda, padW)},
      {"LDW", then(lda, padW)},
      {"HCL", then(hcl, padH)},
      {"HCR", then(hcl, padR)},
      {"LCL", lcl.lines},
      {"HCS", then(hcl, std::max(padH, low))},
      {"LDS", then(lda, std::max(padW, high))},
      {"RDP", then(rda, std::max(padW, low))},
      {"WD", ctx.watchdog ? "clrwdt" : "nop"}};
  WriteLibraryBlock(w, "businb", values);
  WriteLibraryBlock(w, "busin", values);
  WriteLibraryBlock(w, "busoutb", values);
  WriteLibraryBlock(w, "bus@strt", values);
  WriteLibraryBlock(w, "busout", values);
}

}  // namespace

namespace {

// The routines of the software bus that the ones asked for call, and its
// pin equates; false when none is asked for.
bool RequestSoftI2c(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (r.Requested("businb")) r.Request("busin");
  if (r.Requested("busoutb") || r.Requested("bus@chr")) r.Request("busout");
  if (r.Requested("busin") && !w.LeftToProgram("BUSIN")) r.Request("busout");
  // Where bus@strt has no block of its own, it lies in busout's.
  if (r.Requested("bus@strt") && !FindLibraryBlock("bus@strt", w.Core())) r.Request("busout");
  if (!r.Requested("busin") && !r.Requested("busout") && !r.Requested("bus@strt")) return false;
  if (r.Requested("busin") || r.Requested("busout")) WriteEquates(w);
  return true;
}

// The settings a disabled BUSOUT leaves to the program's own routines, as
// each core's routines name them ("": the core's have none).
constexpr ByCore<const char*> kInternalBusLine{"", "INTERNAL#BUS = 1", ""};
constexpr ByCore<const char*> kBusSclLine{"", "BUS_#SCL = 1", "BUS#SCL = 1"};

}  // namespace

void WriteSoftI2c12(LibraryWriter& w) {
  if (RequestSoftI2c(w)) WriteBlocks12(w);
}

void WriteSoftI2c(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  if (!RequestSoftI2c(w)) return;
  if (r.Requested("busout") && d.Disabled("BUSOUT")) {
    const LibraryContext& ctx = w.Context();
    if (ctx.internalBus && *kInternalBusLine.On(w.Record())) w.Text(kInternalBusLine.On(w.Record()));
    if (ctx.slowBus) w.Text("SLOW#BUS = 1");
    if (ctx.busScl) w.Text(kBusSclLine.On(w.Record()));
  }
  WriteBlocks14And16(w);
  if (r.Requested("bus@chr") && r.Requested("sro@t")) WriteLibraryBlockText(w, "bus@chr/carry");
  else WriteLibraryBlock(w, "bus@chr");
}

void WriteMsspI2c(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  if (r.Requested("hbusinb")) r.Request("hbusin");
  if (r.Requested("hbusoutb") || r.Requested("hbus@chr")) r.Request("hbusout");
  if (r.Requested("hbusin") && !d.Disabled("HBUSIN")) r.Request("hbusout");
  const char* wd = w.Context().watchdog ? "clrwdt" : "nop";
  WriteLibraryBlock(w, "hbusinb", {{"WD", wd}});
  WriteLibraryBlock(w, "hbusin2", {{"WD", wd}});
  WriteLibraryBlock(w, "hbusoutb", {{"WD", wd}});
  WriteLibraryBlock(w, "hbusout2", {{"WD", wd}});
  WriteLibraryBlock(w, "hbus@strt", {{"WD", wd}});
  WriteLibraryBlock(w, "hbus@restrt", {{"WD", wd}});
  if (r.Requested("hbus@chr") && r.Requested("sro@t")) WriteLibraryBlockText(w, "hbus@chr/carry");
  else WriteLibraryBlock(w, "hbus@chr");
}

namespace {

// The two-cycle lines the shift clock's hold adds at 64 MHz.
constexpr ByCore<int> kHoldAt64MHz{2, 2, 0};

}  // namespace

void WriteShift(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  const LibraryContext& ctx = w.Context();
  if (r.Requested("sh@in")) {
    r.Request("i@nt");
    if (d.Disabled("SHIN")) w.Text("SHIFTIN#REQ = 1");
    else WriteLibraryBlock(w, "sh@in8");
  }
  if (r.Requested("sh@ot")) {
    r.Request("i@nt");
    if (d.Disabled("SHOUT")) {
      w.Text("SHIFT#DELAY = " + Text(static_cast<int>(ctx.shiftDelay)));
      w.Text("SHIFTOUT#REQ = 1");
    } else {
      WriteLibraryBlock(w, "sh@ot8");
    }
  }
  if (!r.Requested("b@sht")) return;
  std::string hold;
  const std::uint32_t delay = ctx.shiftDelay;
  if (delay != 0) {
    // dlus@w counts in ZQ0:ZQ0H: the value waits in ZQ1:ZQ1H meanwhile.
    r.Request("dl@us");
    hold = LibraryRowText("b@sht/wait", w.Core(),
                          {{"HIGH", Text(static_cast<int>(delay >> 8))}, {"LOW", Text(static_cast<int>(delay & 255))}});
  } else {
    // About 2 us away from the idle level: two-cycle lines by the crystal.
    hold = ctx.watchdog ? "\tclrwdt" : "\tnop";
    int lines = 0;
    for (int above : {4, 8, 12, 16, 20})
      if (ctx.xtal > above) ++lines;
    if (ctx.xtal >= 24) lines += 2;
    if (ctx.xtal >= 32) lines += 2;
    lines += kHoldAt64MHz.On(w.Record()) * (ctx.xtal >= 64);
    for (int i = 0; i < lines; ++i) hold += "\n" + TwoCycleLine(w.Core());
  }
  WriteLibraryBlock(w, "b@sht", {{"HOLD", hold}});
}

void WriteClockPulse12(LibraryWriter& w) {
  const LibraryRequestSet& r = w.Requests();
  if (!r.Requested("sh@in") && !r.Requested("sh@ot")) return;
  const LibraryContext& ctx = w.Context();
  std::string hold = ctx.watchdog ? "\tclrwdt" : "\tnop";
  for (int above : {4, 8, 12, 16})
    if (ctx.xtal > above) hold += "\n" + TwoCycleLine(w.Core());
  WriteLibraryBlock(w, "s@tg", {{"HOLD", hold}});
}
