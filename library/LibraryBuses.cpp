// The software I2C blocks of the three libraries: the rows are in
// LibraryBlocksBuses.cpp; here the line drivers and the pads are worked out.
#include "library/LibraryBuses.h"
#include "state/LibraryFlags.h"

#include <string>

#include "library/LibraryBlocks.h"

namespace {

std::string Text(int value) { return std::to_string(value); }

std::string Pin(const LibraryPin& pin) { return pin.port + "," + Text(pin.bit); }

// Cycles of a line change that must pass before the next change: the
// standard-mode minimum of 4.7 us, rounded up with a margin (1.2 x XTAL).
int ChangeCycles(int xtal) { return (12 * xtal + 9) / 10; }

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

// The drivers of the 14- and 16-bit cores, called and ending at b@rst (the
// 14-bit core writes a TRIS register with bank 1 selected, the 16-bit core
// names it 18 above its port). The soonest next change comes 6 cycles after
// a change on the 14-bit core (b@dal's return into b@ckl in a START: bank 0,
// return, latch, bank 1, TRIS), 4 on the 16-bit core; b@rst pads the rest.
void WriteBlocks14And16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const bool core16 = w.Core() == k16;
  const std::string sda = Pin(ctx.sdaPin), scl = Pin(ctx.sclPin);
  const std::string sdaTris = core16 ? ctx.sdaPin.port + " + 18," + Text(ctx.sdaPin.bit) : sda;
  const std::string sclTris = core16 ? ctx.sclPin.port + " + 18," + Text(ctx.sclPin.bit) : scl;
  const std::string bank1 = core16 ? "" : "\tbsf " + w.Addr("STATUS") + ",5\n";
  const std::string toRest = core16 ? "\tbra b@rst" : "\tgoto b@rst";
  std::string ckl, ckh, dah, dal;
  if (ctx.internalBus) {
    ckl = "\tbcf " + scl + "\n" + toRest;
    dah = "\tbsf " + sda + "\n" + toRest;
    dal = "\tbcf " + sda;
  } else {
    ckl = "\tbcf " + scl + "\n" + bank1 + "\tbcf " + sclTris + "\n" + toRest;
    dah = bank1 + "\tbsf " + sdaTris + "\n" + toRest;
    dal = "\tbcf " + sda + "\n" + bank1 + "\tbcf " + sdaTris;
  }
  if (ctx.busScl) ckh = "\tbsf " + scl + "\n" + bank1 + "\tbcf " + sclTris + "\n" + toRest;
  else if (ctx.internalBus) ckh = "\tbsf " + scl + "\n" + toRest;
  else ckh = bank1 + "\tbsf " + sclTris + "\n" + toRest;
  int pad = ChangeCycles(ctx.xtal) - (core16 ? 4 : 6);
  if (pad < 0) pad = 0;
  const std::string padLines = Pad(pad + SlowBusCycles(ctx), TwoCycleLine(w.Core()));
  const char* wd = ctx.watchdog ? "clrwdt" : "nop";

  WriteLibraryBlock(w, "businb");
  WriteLibraryBlock(w, "busin2");
  WriteLibraryBlock(w, "busoutb");
  WriteLibraryBlock(w, "busout2",
                    {{"SDA", sda}, {"CKL", ckl}, {"CKH", ckh}, {"DAH", dah}, {"DAL", dal}, {"PAD", padLines}, {"WD", wd}});
}

// The 12-bit core writes its line actions in place; each is followed by the
// pad that keeps it 4.7 us from the next change (the next action's change
// comes three cycles after its start at the soonest).
void WriteBlocks12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string sda = Pin(ctx.sdaPin), scl = Pin(ctx.sclPin);
  int cycles = ChangeCycles(ctx.xtal) - 3;
  if (cycles < 0) cycles = 0;
  // The library must fit the first 256 words: a longer pad is a counted
  // loop on ZQ4H (3 x N + 1 cycles; W is free and the carry kept there).
  std::string pad = Pad(cycles, TwoCycleLine(w.Core()));
  if (cycles > 6) {
    const int n = (cycles - 1 + 2) / 3;
    pad = LibraryText(w.Core(), "\tmovlw " + Text(n) + "\n\tmovwf " + w.Addr("ZQ4H") + "\n{at:pass}\tdecfsz " +
                                    w.Addr("ZQ4H") + ",f\n\tgoto {to:pass}");
  }
  auto then = [&](std::string lines) { return pad.empty() ? lines : lines + "\n" + pad; };
  std::string rda, lda, hcl, lcl;
  if (ctx.internalBus) {
    rda = "\tbsf " + sda;
    lda = "\tbcf " + sda;
    lcl = "\tbcf " + scl;
    hcl = "\tbsf " + scl;
  } else {
    rda = "\ttris_num_bit 1," + sda;
    lda = "\tbcf " + sda + "\n\ttris_num_bit 0," + sda;
    lcl = "\tbcf " + scl + "\n\ttris_num_bit 0," + scl;
    hcl = "\ttris_num_bit 1," + scl;
  }
  if (ctx.busScl) hcl = "\tbsf " + scl + "\n\ttris_num_bit 0," + scl;
  const std::initializer_list<TemplateValue> values = {
      {"SDA", sda},          {"RDA", then(rda)}, {"LDA", then(lda)}, {"HCL", then(hcl)}, {"LCL", then(lcl)},
      {"WD", ctx.watchdog ? "clrwdt" : "nop"}};
  WriteLibraryBlock(w, "businb", values);
  WriteLibraryBlock(w, "busin", values);
  WriteLibraryBlock(w, "busoutb", values);
  WriteLibraryBlock(w, "bus@strt", values);
  WriteLibraryBlock(w, "busout", values);
}

}  // namespace

void WriteSoftI2c(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  const bool core12 = w.Core() == k12;
  if (r.Requested("businb")) r.Request("busin");
  if (r.Requested("busoutb") || r.Requested("bus@chr")) r.Request("busout");
  if (r.Requested("busin") && !(!core12 && d.Disabled("BUSIN"))) r.Request("busout");
  if (r.Requested("bus@strt") && !core12) r.Request("busout");
  if (!r.Requested("busin") && !r.Requested("busout") && !r.Requested("bus@strt")) return;
  if (r.Requested("busin") || r.Requested("busout")) WriteEquates(w);
  if (core12) {
    WriteBlocks12(w);
    return;
  }
  // A disabled BUSOUT leaves the settings to the program's own routines.
  if (r.Requested("busout") && d.Disabled("BUSOUT")) {
    const LibraryContext& ctx = w.Context();
    const bool core16 = w.Core() == k16;
    if (ctx.internalBus && !core16) w.Text("INTERNAL#BUS = 1");
    if (ctx.slowBus) w.Text("SLOW#BUS = 1");
    if (ctx.busScl) w.Text(core16 ? "BUS#SCL = 1" : "BUS_#SCL = 1");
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

void WriteShift(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  const LibraryContext& ctx = w.Context();
  const bool core16 = w.Core() == k16;
  if (r.Requested("sh@in")) {
    r.Request("i@nt");
    if (d.Disabled("SHIN")) {
      w.Text("SHIFTIN#REQ = 1");
    } else {
      r.Request("r@bs"); r.Request("b@sht");
      if (core16) { r.Request("b@hi"); r.Request("b@lo"); r.Request("i@bi"); }
      WriteLibraryBlock(w, "sh@in8");
    }
  }
  if (r.Requested("sh@ot")) {
    r.Request("i@nt");
    if (d.Disabled("SHOUT")) {
      w.Text("SHIFT#DELAY = " + Text(static_cast<int>(ctx.shiftDelay)));
      w.Text("SHIFTOUT#REQ = 1");
    } else {
      r.Request("b@hi"); r.Request("b@lo"); r.Request("r@bs"); r.Request("b@sht");
      if (core16) r.Request("o@bi");
      WriteLibraryBlock(w, "sh@ot8");
    }
  }
  if (!r.Requested("b@sht")) return;
  std::string hold;
  const std::uint32_t delay = ctx.shiftDelay;
  if (delay != 0) {
    // dlus@w counts in ZQ0:ZQ0H: the value waits in ZQ1:ZQ1H meanwhile.
    r.Request("dl@us");
    const std::string wait = "\tmovlw " + Text(static_cast<int>(delay >> 8)) + "\n\tmovwf " + w.Addr("ZQ0H") + "\n\tmovlw " +
                             Text(static_cast<int>(delay & 255)) + "\n\tcall dlus@w\n";
    if (core16)
      hold = "\tmovff " + w.Addr("ZQ0") + "," + w.Addr("ZQ1") + "\n\tmovff " + w.Addr("ZQ0H") + "," + w.Addr("ZQ1H") + "\n" + wait +
             "\tmovff " + w.Addr("ZQ1") + "," + w.Addr("ZQ0") + "\n\tmovff " + w.Addr("ZQ1H") + "," + w.Addr("ZQ0H") + "\n\tmovfw " + w.Addr("GEN2H") + "";
    else
      hold = "\tmovfw " + w.Addr("ZQ0") + "\n\tmovwf " + w.Addr("ZQ1") + "\n\tmovfw " + w.Addr("ZQ0H") + "\n\tmovwf " + w.Addr("ZQ1H") + "\n" + wait +
             "\tmovfw " + w.Addr("ZQ1") + "\n\tmovwf " + w.Addr("ZQ0") + "\n\tmovfw " + w.Addr("ZQ1H") + "\n\tmovwf " + w.Addr("ZQ0H") + "\n\tmovfw " + w.Addr("GEN2H") + "";
  } else {
    // About 2 us away from the idle level: two-cycle lines by the crystal.
    hold = ctx.watchdog ? "\tclrwdt" : "\tnop";
    int lines = 0;
    for (int above : {4, 8, 12, 16, 20})
      if (ctx.xtal > above) ++lines;
    if (ctx.xtal >= 24) lines += 2;
    if (ctx.xtal >= 32) lines += 2;
    if (!core16 && ctx.xtal >= 64) lines += 2;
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
