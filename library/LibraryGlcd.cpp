#include "library/LibraryGlcd.h"
#include "state/LibraryFlags.h"

#include <cctype>
#include <string>
#include <utility>

#include "library/LibraryBlocks.h"


namespace {

std::string PinText(const LibraryPin& pin) { return pin.port + "," + std::to_string(pin.bit); }

// Two ports are one when their registers have one address (or, for a name
// the device does not list, one name).
bool SamePort(const LibraryContext& ctx, const std::string& a, const std::string& b) {
  const LibraryVariable* ra = ctx.Find(a);
  const LibraryVariable* rb = ctx.Find(b);
  if (ra && rb) return ra->address == rb->address;
  return a == b;
}

struct GlcdLines {
  std::string en, rs, rw, dt, ent, rst, rwt, cs1t, cs2t, dtt, tris1, tris0, dtin;
  std::string left, right, both, pulse, wd, clrwdt, ypos, rbx, el, eh;
  // PRINT's character: the font's offset, the modifiers, the carry set for
  // the time-out forms, and the 14-bit core's program memory registers.
  std::string fontsel, mods, setc, eeadr, eeadrh, eecon1, eedata;
};

// The lines of the print routine that depend on the program.
void PrintLines(LibraryWriter& w, GlcdLines& l, bool eeprom) {
  const LibraryRequestSet& r = w.Requests();
  const std::string bra = "\t{bra} ", rcall = "\t{rcall} ";
  const std::string zq2 = w.Addr("ZQ2");
  if (r.Requested("FONT")) {
    l.fontsel = "\tmovfw _GLCD_FONT\n\tmovwf " + w.Addr("ZQ0") + "\n\tskpnz\n" + bra + "prt@f0\nprt@fl movlw 3\n" +
                "\taddwf " + (w.Record().Can(Capability::Multiply) ? std::string("PRODH") : w.Addr("ZQ6H")) +
                ",f\n\tdecfsz " + w.Addr("ZQ0") + ",f\n" + bra + "prt@fl\nprt@f0";
  }
  if (r.Requested("MODIFIERS")) {
    std::string m;
    if (r.Requested("INVERSE_MOD")) m += "\tbtfsc _GLCD_FLAG,0\n\tcomf " + zq2 + ",f\n";
    if (r.Requested("XOR_MOD"))
      m += "\tbtfss _GLCD_FLAG,1\n" + bra + "mr@sk1\n" + rcall + "readbyte@xpos\n\txorwf " + zq2 + ",f\nmr@sk1\n";
    if (r.Requested("OR_MOD"))
      m += "\tbtfss _GLCD_FLAG,2\n" + bra + "mo@sk1\n" + rcall + "readbyte@xpos\n\tiorwf " + zq2 + ",f\nmo@sk1\n";
    if (!m.empty()) m.pop_back();
    l.mods = m;
  }
  if (r.Requested("sro@t")) l.setc = "\tsetc";
  // The font table in program memory, read through EEADR where no table
  // pointer reads it.
  if (w.Record().tablePointer.empty() && !eeprom) {
    l.eeadr = w.Addr("EEADR");
    l.eeadrh = w.Addr("EEADRH");
    l.eecon1 = w.Addr("EECON1");
    l.eedata = w.Addr(w.Context().Find("EEDATA") ? "EEDATA" : "EEDAT");
  }
}

GlcdLines LinesFor(LibraryWriter& w, bool strobe) {
  const LibraryContext& ctx = w.Context();
  const LibraryContext::GlcdDriver& g = ctx.glcd;
  GlcdLines l;
  l.wd = ctx.watchdog ? "clrwdt" : "nop";
  l.clrwdt = ctx.watchdog ? "\tclrwdt" : "";
  l.en = PinText(g.en);
  l.rs = PinText(g.rs);
  l.rw = PinText(g.rw);
  l.dt = g.dataPort;
  auto tris = [&](const LibraryPin& pin) { return w.DirectionRegister(pin.port) + "," + std::to_string(pin.bit); };
  l.ent = tris(g.en);
  l.rst = tris(g.rs);
  l.rwt = tris(g.rw);
  l.cs1t = tris(g.cs1);
  l.cs2t = tris(g.cs2);
  l.dtt = w.DirectionRegister(g.dataPort);
  l.tris1 = w.DirectionBankLine(true);
  l.tris0 = w.DirectionBankLine(false);
  // The data port made an input; W is kept: the busy wait must not change it.
  l.dtin = w.Record().Can(Capability::Setf) ? "\tsetf " + l.dtt : "\tclrf " + l.dtt + "\n\tdecf " + l.dtt + ",f";
  if (!l.tris1.empty()) l.dtin = l.tris1 + "\n" + l.dtin + "\n" + l.tris0;
  // Chip selects: active low, or high with GLCD_CS_INVERT; two writes to one
  // port are kept an instruction apart.
  const std::string on = g.csInvert ? "\tbsf " : "\tbcf ", off = g.csInvert ? "\tbcf " : "\tbsf ";
  const std::string gap = SamePort(ctx, g.cs1.port, g.cs2.port) ? "\t" + l.wd + "\n" : "";
  const std::string cs1 = PinText(g.cs1), cs2 = PinText(g.cs2);
  l.left = on + cs1 + "\n" + gap + off + cs2;
  l.right = off + cs1 + "\n" + gap + on + cs2;
  l.both = on + cs1 + "\n" + gap + on + cs2;
  // The enable pulse: the declared microseconds, else one instruction cycle
  // (two above 20 MHz).
  if (g.strobeDelay > 255) {
    // dl@us waits up to 255 microseconds.
    if (strobe) w.Fail("GLCD_STROBE_DELAY " + std::to_string(g.strobeDelay) + " is more than 255 microseconds");
  } else if (g.strobeDelay != 0) {
    if (strobe) w.Request("dl@us");
    l.pulse = "\tmovlw " + std::to_string(g.strobeDelay) + "\n\tcall dl@us";
  } else if (ctx.xtal > 20) {
    l.pulse = ctx.watchdog ? "\tclrwdt\n\tnop" : TwoCycleLine(w.Core());
  } else {
    l.pulse = "\t" + l.wd;
  }
  if (ctx.Find("_GLCD_YPOS")) l.ypos = "\tclrf _GLCD_YPOS";
  if (w.Requested("MODIFIERS")) l.rbx = "readByte@Xpos movfw _GLCD_XPOS";
  // The product of the hardware multiplier, or the software multiply's.
  if (w.Record().Can(Capability::Multiply)) {
    l.el = "PRODL";
    l.eh = "PRODH";
  } else if (w.Requested("l@ne")) {
    l.el = w.Addr("ZQ8");
    l.eh = w.Addr("ZQ8H");
  }
  return l;
}

} // namespace


namespace {

bool FontInEeprom(const LibraryWriter& w) { return w.Context().internalFont.value_or(0) == 0; }

// The software bus, or the MSSP when the program drives it (an H-form bus
// statement) on its own pins, SCL on PORTC.3 and SDA on PORTC.4.
bool FontOnMssp(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  auto portc = [](const LibraryPin& pin, int bit) {
    std::string port = pin.port;
    for (char& c : port) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return port == "PORTC" && pin.bit == bit;
  };
  return w.Requested("MsspInit") && ctx.msspType == 2 && portc(ctx.sclPin, 3) && portc(ctx.sdaPin, 4);
}

// PRINT's character routine: the program's own (GLCD_EXTERNAL_PRINT, which
// its include defines, given the settings it reads and the driver routines
// it may call), or the library's from the font table or the font EEPROM.
void WriteGraphicPrint(LibraryWriter& w, const GlcdLines& l, std::initializer_list<TemplateValue> values) {
  LibraryRequestSet& r = w.Requests();
  const LibraryContext& ctx = w.Context();
  const bool disabled = w.Disabled("PRINT");
  if (ctx.glcdExternalPrint) {
    r.Request("i@nt");
    if (disabled) {
      w.Text("PRINT#REQ = 1");
      return;
    }
    r.Request("read@Byte"); r.Request("glcd@p"); r.Request("glcd@g"); r.Request("setup@lcd"); r.Request("check@page"); r.Request("tg@l");
    r.Request("read@status");
    if (!w.Record().Can(Capability::Multiply)) r.Request("mul@8x8");
    const std::pair<const char*, int> defines[] = {
        {"INTERNAL@FONT", ctx.internalFont.value_or(0)}, {"FONT_SLAVE@ADDR", ctx.fontAddr.value_or(0)},
        {"FONT@REQ", r.Requested("FONT")},                         {"MODIFIERS@REQ", r.Requested("MODIFIERS")},
        {"INVERSE_MOD@REQ", r.Requested("INVERSE_MOD")},           {"XOR_MOD@REQ", r.Requested("XOR_MOD")},
        {"OR_MOD@REQ", r.Requested("OR_MOD")}};
    for (auto [name, value] : defines) w.Text(std::string("\t#define ") + name + " " + std::to_string(value));
    return;
  }
  if (disabled && r.Requested("print")) {
    // The modifiers the program's own print routine is asked to handle.
    for (auto [flag, line] : {std::pair{r.Requested("MODIFIERS"), "MODIFIERS#REQ = 1"}, {r.Requested("INVERSE_MOD"), "INVERSE_MOD#REQ = 1"},
                              {r.Requested("XOR_MOD"), "XOR_MOD#REQ = 1"}, {r.Requested("OR_MOD"), "OR_MOD#REQ = 1"}})
      if (flag) w.Text(line);
  }
  const bool eeprom = FontInEeprom(w);
  std::string bus;
  if (!disabled) {
    r.Request("setup@lcd"); r.Request("check@page"); r.Request("tg@l");
    r.Request("read@status");
    if (!w.Record().Can(Capability::Multiply)) r.Request("mul@8x8");
    if (r.Requested("MODIFIERS")) r.Request("read@Byte");
    if (eeprom) {
      bus = FontOnMssp(w) ? "hbus" : "bus";
      if (bus == "hbus") { r.Request("hbusin"); r.Request("hbusout"); }
      else { r.Request("busin"); r.Request("busout"); }
    }
  }
  if (WriteLibraryBlock(w, "print/graphic", values) != BlockState::Write) return;
  // Its column, where #ENABLE PRINT brings it in without a graphic statement.
  w.Uses("_GLCD_XPOS");
  const int control = static_cast<int>((ctx.fontAddr.value_or(0) * 2) | 161);
  WriteLibraryBlockText(w, eeprom ? "glcd@fee" : "glcd@ftbl",
                        {{"MODS", l.mods}, {"EEADR", l.eeadr}, {"EEADRH", l.eeadrh}, {"EECON1", l.eecon1},
                         {"EEDATA", l.eedata}, {"BUS", bus}, {"CTRL", std::to_string(control & 255)}});
  WriteLibraryBlockText(w, "glcd@fend",
                        {{"PRTRST", eeprom ? "prt@rst" : ""}, {"RS", l.rs}, {"EN", l.en}, {"DT", l.dt},
                         {"SETC", l.setc}});
}

} // namespace

void WriteGlcdBlock(LibraryWriter& w, std::string_view label) {
  const LibraryBlockRow* row = FindLibraryBlock(label, w.Core());
  if (!row || !w.Requested(row->guard)) return;
  LibraryRequestSet& r = w.Requests();
  const bool print = label == "print/graphic";
  // The graphic print routine serves PRINT on a graphic display alone.
  if (print && w.Context().lcdType != 1) return;
  GlcdLines l = LinesFor(w, label == "tg@l" && !w.Disabled("GLCD_STROBE"));
  // With a print routine of the program's own, the cursor only keeps the
  // text position for it.
  const bool external = w.Context().glcdExternalPrint.has_value();
  if (label == "glcd_cur" && external) {
    WriteLibraryBlock(w, "glcd_cur/external");
    return;
  }
  if (label == "glcd_cur" && !w.Disabled("GLCD_CURSOR")) {
    r.Request("read@status");
    if (!w.Record().Can(Capability::Multiply)) r.Request("mul@8x8");
  }
  if (print && !external && !w.Disabled("PRINT")) PrintLines(w, l, FontInEeprom(w));
  const std::initializer_list<TemplateValue> values = {
      {"EN", l.en},         {"RS", l.rs},       {"RW", l.rw},         {"DT", l.dt},       {"ENT", l.ent},
      {"RST", l.rst},       {"RWT", l.rwt},     {"CS1T", l.cs1t},     {"CS2T", l.cs2t},   {"DTT", l.dtt},
      {"TRIS1", l.tris1},   {"TRIS0", l.tris0}, {"DTIN", l.dtin},     {"LEFT", l.left},   {"RIGHT", l.right},
      {"BOTH", l.both},     {"PULSE", l.pulse}, {"WD", l.wd},         {"CLRWDT", l.clrwdt}, {"YPOS", l.ypos},
      {"RBX", l.rbx},       {"EL", l.el},       {"EH", l.eh},         {"FONTSEL", l.fontsel}, {"SETC", l.setc}};
  if (print) {
    WriteGraphicPrint(w, l, values);
    return;
  }
  WriteLibraryBlock(w, label, values);
}
