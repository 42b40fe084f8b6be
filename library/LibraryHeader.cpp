/*
 * Turns the library context into assembler text: comment lists of files and variables, the banner,
 * defines, equates and EEPROM data, sent line by line through the LibraryWriter. The caller sets
 * the order of the writers and passes in what differs, such as the variable kinds or the data
 * directive. Most only read the context, but WriteHardwareSerialValues also changes it, so it must
 * run before StoreLibraryResults copies the divisors to the state.
 */
#include "library/LibraryHeader.h"
#include "state/LibraryFlags.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "state/Types.h"
#include "core/SerialTiming.h"

namespace {

// The digit count is a minimum: with 4, 0x1F gives 001F, while 0x12345 keeps all five digits.
std::string Hex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// The type and size text of a listing entry; empty when the row is not listed.
std::string ListingSuffix(const LibraryVariable& row, bool arrays) {
  // An empty result makes WriteVariableListing leave the row out; other types give one, and so do
  // arrays unless asked for. A word array doubles the row's size, so 10 is listed as 20.
  switch (row.type) {
  case TC_BYTE: return ",DT_BYTE,1";
  case TC_WORD: return ",DT_WORD,2";
  case TC_DWORD: return ",DT_DWORD,4";
  case TC_FLOAT: return ",DT_MCHP_FLOAT,4";
  case TC_BYTE_ARRAY: return arrays ? ",DT_BYTE," + std::to_string(row.size) : "";
  case TC_WORD_ARRAY: return arrays ? ",DT_WORD," + std::to_string(2u * row.size) : "";
  default: return "";
  }
}

bool IsOneOf(std::uint8_t kind, std::initializer_list<std::uint8_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

void Define(LibraryWriter& w, const std::string& name, long long value) {
  w.Text(" #define " + name + " " + std::to_string(value));
}

// PORTB bit 4 with "RS" writes LCD#RSPORT PORTB and LCD#RSPIN 4; an empty pin writes neither.
void PinDefines(LibraryWriter& w, const std::optional<LibraryPin>& pin, const char* what) {
  if (!pin) return;
  w.Text(std::string(" #define LCD#") + what + "PORT " + pin->port);
  w.Text(std::string(" #define LCD#") + what + "PIN " + std::to_string(pin->bit));
}

// Tests presence and not the value, so a declared 0 is still written.
void OptionalDefine(LibraryWriter& w, const char* name, const std::optional<int>& value) {
  if (value) Define(w, name, *value);
}

} // namespace

void WriteFileList(LibraryWriter& w) {
  w.Text("\tLIST");
  w.Text(";{");
  const auto& files = w.Context().sourceFiles;
  for (std::size_t n = 0; n < files.size(); ++n)
    w.Text(";FILE F" + std::to_string(n + 1) + " = " + files[n]);
  w.Text(";}");
}

void WriteVariableListing(LibraryWriter& w, std::initializer_list<std::uint8_t> systemKinds) {
  const LibraryContext& ctx = w.Context();
  w.Text(";[Variable Listing]");
  for (const LibraryVariable& row : ctx.variables) {
    const std::string entry = ";" + row.name + "," + Hex(row.address, 4);
    if (ctx.showSystemVariables && IsOneOf(row.kind, systemKinds)) {
      std::string suffix = ListingSuffix(row, false);
      if (!suffix.empty()) w.Text(entry + suffix);
    }
    if (row.user) {
      std::string suffix = ListingSuffix(row, true);
      if (!suffix.empty()) w.Text(entry + suffix);
    }
  }
  w.Text(";[End Listing]");
}

void WriteBanner(LibraryWriter& w, const char* nolist, const char* list) {
  w.Text(nolist);
  std::string banner = w.Context().banner;
  // Only one newline is dropped from the end, so a banner of a lone newline counts as empty. The
  // nolist and list lines are written in either case.
  if (!banner.empty() && banner.back() == '\n') banner.pop_back();
  if (!banner.empty()) w.Text(banner);
  w.Text(list);
}

void WriteBankDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  for (int n = 0; n < 4; ++n) {
    // Bank 0 may start at 0 and is written regardless; for banks 1 to 3 a start of 0 means there
    // is nothing to define.
    if (n > 0 && ctx.bankStart[n] == 0) continue;
    Define(w, "BANK" + std::to_string(n) + "_START", ctx.bankStart[n]);
    Define(w, "BANK" + std::to_string(n) + "_END", ctx.bankEnd[n]);
  }
}

void WriteLcdDefines(LibraryWriter& w, int externalPrintValue) {
  const LibraryContext& ctx = w.Context();
  OptionalDefine(w, "GLCD_X#SIZE", ctx.glcdXSize);
  OptionalDefine(w, "GLCD_Y#SIZE", ctx.glcdYSize);
  OptionalDefine(w, "GLCD_CHAR#WIDTH", ctx.glcdCharWidth);
  OptionalDefine(w, "GLCD_CHAR#HEIGHT", ctx.glcdCharHeight);
  PinDefines(w, ctx.lcdData, "DT");
  PinDefines(w, ctx.lcdRs, "RS");
  PinDefines(w, ctx.lcdEn, "EN");
  PinDefines(w, ctx.lcdRw, "RW");
  PinDefines(w, ctx.lcdCs1, "CS1");
  PinDefines(w, ctx.lcdCs2, "CS2");
  OptionalDefine(w, "LCD#INTERFACE", ctx.lcdInterface);
  OptionalDefine(w, "LCD#LINES", ctx.lcdLines);
  Define(w, "LCD#TYPE", ctx.lcdType);
  OptionalDefine(w, "INTERNAL#FONT", ctx.internalFont);
  OptionalDefine(w, "FONT_SLAVE#ADDR", ctx.fontAddr);
  OptionalDefine(w, "LCD_CS#INVERTED", ctx.glcdCsInvert);
  // The context decides only whether the line appears; the number written is the caller's.
  if (ctx.glcdExternalPrint) Define(w, "GLCD_EXTERNAL#PRINT", externalPrintValue);
}

void WriteMacroRequests(LibraryWriter& w) {
  for (const std::string& name : w.Context().calledMacros) w.Text(" #define " + name + "#REQ 1");
}

void WriteSystemEquates(LibraryWriter& w, std::initializer_list<std::uint8_t> kinds) {
  for (const LibraryVariable& row : w.Context().variables)
    if (IsOneOf(row.kind, kinds)) w.Equate(row.name, row.address);
}

// 3 and 14 stand for crystals that are not whole megahertz; other numbers are taken as megahertz,
// so 20 gives 20000000.
std::uint32_t OscillatorHz(int xtal) {
  if (xtal == 3) return 3579545u;
  if (xtal == 14) return 14320000u;
  return static_cast<std::uint32_t>(xtal) * 1000000u;
}

void WriteUsartValues(LibraryWriter& w, const UsartValues& u) {
  // A declared divisor or a zero rate skips the choice, and the values go out as given. The choice
  // comes first so that the equates below carry its divisor and TXSTA.
  if (!u.spbrgDeclared && u.baud != 0) {
    // The divisor and BRGH nearest the rate; the compiler refuses a rate
    // they do not bring within the tolerance.
    const UsartSetting s = ChooseUsartSetting(w.Context().xtal, u.baud, u.txsta, u.txstaDeclared);
    u.spbrg = static_cast<std::uint32_t>(s.spbrg);
    u.txsta = s.txsta;
  }
  const std::string prefix = u.prefix;
  if (u.parityDeclared) {
    w.Request(u.parityRequest);
    w.Equate(prefix + "_PARITY", 1);
  }
  if (u.used) {
    w.Equate(prefix + "_SPBRG", u.spbrg);
    w.Equate(prefix + "_TXSTA", u.txsta);
    w.Equate(prefix + "_RCSTA", u.rcsta);
    w.Equate(prefix + "_BAUD", u.baud);
  }
}

// A declared bus rate is replaced in the context by its divisor: at crystal 20, a rate of 100
// gives 20000 / 400 - 1 = 49. A second run would take that 49 for the rate, so call this once per
// context.
void WriteHardwareSerialValues(LibraryWriter& w) {
  LibraryContext& ctx = w.Context();
  WriteUsartValues(w, {"HSERIAL", ctx.hserialSpbrg, ctx.hserialBaud, ctx.hserialTxsta, ctx.hserialRcsta,
                       ctx.hserialSpbrgDeclared, ctx.hserialTxstaDeclared, ctx.hserialParityDeclared, "hs@par",
                       ctx.requests.Requested("hrsout") || ctx.requests.Requested("hrsin")});
  // The divisor is formed in 64 bits: four times a large declared rate must
  // not wrap to zero.
  if (ctx.hbusBitrateDeclared && ctx.hbusBitrate != 0)
    ctx.hbusBitrate = static_cast<std::uint32_t>(static_cast<std::uint32_t>(ctx.xtal) * 1000u /
                                                 (std::uint64_t{ctx.hbusBitrate} * 4u)) - 1u;
}

void WriteEepromData(LibraryWriter& w, const char* directive) {
  const LibraryContext& ctx = w.Context();
  if (!ctx.requests.Requested("EdataBlock")) return;
  w.Text("");
  w.Text("\tOrg 0X" + Hex(ctx.eepromDataAddress, 4));
  const auto& items = ctx.edataItems;
  // Ten items go on a line: 23 items give lines of 10, 10 and 3, and an empty list gives none
  // after the Org.
  for (std::size_t i = 0; i < items.size(); i += 10) {
    std::string line = std::string("\t") + directive + " ";
    for (std::size_t j = i; j < std::min(items.size(), i + 10); ++j) {
      if (j > i) line += ",";
      line += items[j];
    }
    w.Text(line);
  }
  w.Text("");
}
