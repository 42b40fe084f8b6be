#include "library/Library_14.h"
#include "state/LibraryFlags.h"

#include <filesystem>
#include <string>
#include <vector>

#include "library/BlockOrder.h"
#include "library/RequestKeys.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryInterface.h"
#include "library/LibraryEeprom.h"
#include "library/LibraryHeader.h"
#include "library/LibraryBuses.h"
#include "library/LibraryOneWire.h"
#include "library/LibraryX10.h"
#include "library/LibraryIo.h"
#include "library/LibraryLcd.h"
#include "library/Library14Parts.h"
#include "library/LibraryNumberInput.h"
#include "library/LibraryNumberOutput.h"
#include "library/LibraryPulses.h"
#include "library/LibrarySerial.h"
#include "library/LibrarySerin.h"
#include "library/LibrarySound.h"

namespace {

using Frame14 = const Library14Constants;
using Row14 = BlockOrderRow<Frame14>;
template <void (*F)(LibraryWriter&)> constexpr auto P = Plain<Frame14, F>;

void WriteCount(LibraryWriter& w, Frame14& c) { WriteCounter(w, c.loop); }
void WriteSounds(LibraryWriter& w, Frame14&) {
  WriteSound(w);
  WriteSound2(w);
}

// MIN and MAX call the comparisons, and DCD the bit-mask table, whose blocks
// stand ahead of theirs.
void RequestGreaterForMin(LibraryWriter& w, Frame14&) {
  if (w.Requested("mi@n")) w.Request("t@gt");
}
void RequestLessForMax(LibraryWriter& w, Frame14&) {
  if (w.Requested("ma@x")) w.Request("t@lt");
}
void RequestBitTableForDcd(LibraryWriter& w, Frame14&) {
  if (w.Requested("dc@d")) w.Request("c@bt");
}

// The routine blocks in the order they stand in the file. Labels without a
// row belong to statements not built yet; a family writer puts the blocks of
// its family in place (the row names the first). The entries of a
// comparison run into one another and into t@st, and several pin entries
// into the block after them, so the order is part of their function.
constexpr Row14 kBlockOrder14[] = {
    {"cos", P<WriteCosine14>}, {"sin", P<WriteSine14>}, {"fr@out1", P<WriteFreqout>},
    {"dtmf@o", P<WriteDtmfout>}, {"a@bit", nullptr}, {"c2@fb", nullptr},
    {"find@address", P<WriteFindAddress14>}, {"inkey", P<WriteKeypad>},
    {"t@geb", nullptr}, {"t@gew", nullptr}, {"t@ge", nullptr}, {"-mi@n", RequestGreaterForMin},
    {"t@gtb", nullptr}, {"t@gtw", nullptr}, {"t@gt", nullptr}, {"t@leb", nullptr}, {"t@lew", nullptr},
    {"t@le", nullptr}, {"-ma@x", RequestLessForMax}, {"t@ltb", nullptr}, {"t@ltw", nullptr}, {"t@lt", nullptr},
    {"t@st", nullptr}, {"c@ntn", WriteCount}, {"glcd@cls", nullptr}, {"glcd_cur", nullptr},
    {"lcd@cls", P<WriteLcdClearAndCursor>}, {"lcd@crs", nullptr},
    {"in@bin32", P<WriteNumberInput14>}, {"out@sbin32", P<WriteBinHexOutput14>},
    {"out@sdecb", P<WriteDecimalOutput14>}, {"out@float", P<WriteFloatAndDec32Output14>},
    {"sb@strout", P<WriteStringOutput14>}, {"print/graphic", nullptr}, {"print", P<WriteTextLcd>}, {"b@ox", nullptr}, {"cir@cle", nullptr}, {"plot@8", nullptr},
    {"l@ne", nullptr}, {"lcd@plot", nullptr}, {"p@xl", nullptr}, {"getbit@pos", nullptr}, {"glcd@g", nullptr},
    {"glcd@p", nullptr}, {"readByte@Xpos", nullptr}, {"setup@lcd", nullptr}, {"check@page", nullptr},
    {"tg@l", nullptr}, {"read@status", nullptr}, {"mul@8x8", nullptr}, {"but@n", P<WriteButton14>}, {"hbusinb", P<WriteMsspI2c>},
    {"businb", P<WriteSoftI2c>}, {"serin", P<WriteSerinSerout14>}, {"rsout@", P<WriteSoftSerial14>},
    {"hrsout", P<WriteHardwareSerial14>}, {"ch@snd", P<WriteCharSend14>},
    {"ch@rcv", P<WriteCharReceive14>}, {"h@pwm", P<WriteHpwm>}, {"ow@in", P<WriteOneWire>},
    {"pwm@n", P<WritePulses14>}, {"Ee@rd", P<WriteEeprom14>}, {"rd@ad", P<WriteAdin14>},
    {"noise", WriteSounds}, {"cl@r", P<WriteClear14>}, {"rn@dm", nullptr}, {"sh@in8", P<WriteShift>},
    {"x@in2", P<WriteX10>}, {"sn@ze", P<WriteSnooze14>}, {"dl@s", P<WriteSleep14>}, {"dl@ms", WriteDelayMs14},
    {"dl@us", P<WriteDelayUs14>}, {"l@kl", nullptr}, {"p@gen", nullptr}, {"p@gen2", nullptr},
    {"t@gl", nullptr}, {"c@pin", P<WritePinNumber14>}, {"-dc@d", RequestBitTableForDcd},
    {"c@bt", P<WriteBitTable14>}, {"dig", nullptr}, {"dig@32", nullptr}, {"l@div", P<WriteLongDivide14>},
    {"dv@32", nullptr}, {"dv@32w", P<WriteDivide32Word14>}, {"d@vd", nullptr}, {"al@mul", nullptr},
    {"m@py", nullptr}, {"r@bs32", nullptr}, {"r@bs", nullptr}, {"abs@w32", nullptr}, {"ab@s", nullptr},
    {"abs@w", nullptr}, {"n@gt32", nullptr}, {"n@gt", nullptr}, {"i@zq0", nullptr}, {"dc@d", nullptr},
    {"nc@d", nullptr}, {"ncd@w", nullptr}, {"max@b", nullptr}, {"max@w", nullptr}, {"ma@x", P<WriteMax14>},
    {"min@b", nullptr}, {"min@w", nullptr}, {"mi@n", nullptr}, {"max@min", nullptr}, {"sq@r", nullptr},
    {"sqr@w", nullptr}, {"ll@sll", nullptr}, {"ll@slr", nullptr}, {"l@sh", nullptr}, {"r@sh", nullptr},
    {"high@n", nullptr}, {"b@hi", nullptr}, {"low@n", nullptr}, {"b@lo", nullptr}, {"input", nullptr},
    {"i@bi", nullptr}, {"output", nullptr}, {"out@t", nullptr}, {"o@bi", nullptr}, {"i@nt", nullptr},
};

void WriteRequestDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (ctx.configGiven || ctx.ProgramConfigures()) w.Text(" #define CONFIG_REQ 1");
  if (ctx.watchdog) w.Text(" #define WATCHDOG_REQ 1");
  if (ctx.debugReq || ctx.icdReq) w.Text(" #define DEBUG@REQ 1");
}

void WriteDeviceDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  w.Text(" LIST  P = " + ctx.deviceName +
         ",f = INHX8M ,w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255");
  w.Text(" #include \"" + w.IncPath("P" + ctx.deviceName + ".kqd") + "\"");
  const std::pair<const char*, long long> defines[] = {
      {"XTAL", ctx.xtal},          {"_CORE", 14},
      {"_MAXRAM", ctx.maxRam},     {"_RAM_END", ctx.ramEnd},
      {"_MAXMEM", ctx.codeSize},   {"_ADC", ctx.adc},
      {"_ADC_RES", ctx.adcResolution}, {"_EEPROM", ctx.eepromSize},
      {"_PAGES", ctx.pages},       {"_BANKS", ctx.actualBanks},
      {"RAM_BANKS", ctx.ramBanks}, {"_USART", ctx.usart},
      {"_USB", ctx.usb},           {"_FLASH", ctx.flash}};
  for (auto [name, value] : defines) w.Text(std::string(" #define ") + name + " " + std::to_string(value));
  WriteBankDefines(w);
  w.Text(" #define _SYSTEM_VARIABLE_COUNT " + std::to_string(ctx.systemVariableCount));
  w.Text("ram_bank = 0");
}

// USB framework includes; false when a file is missing (reported). A program
// that names no descriptor file uses no USB statement (each of them refuses
// to compile without one) and gets no framework: it runs the device as one
// without USB.
bool WriteUsbIncludes(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (!UsesUsbFirmware(ctx)) return true;
  if (ctx.usbShowEnum) w.Text("#define SHOW#ENUM#STATUS 1");
  if (ctx.usbCountErrors) w.Text("#define COUNT#ERRORS 1");
  w.Text("\torg 1800h");
  auto exists = [&](const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(w.IncFile("USB/" + name), ec);
  };
  auto include = [&](const std::string& name) { w.Text(" #include \"" + w.IncPath("USB/" + name) + "\""); };
  for (const char* name : {"USB_DEFS.INC", "USB_CH9.ASM"}) {
    if (!exists(name)) {
      w.Fail(std::string("Cannot find ") + name + " file. Make sure it's in the INC/USB folder");
      return false;
    }
    include(name);
  }
  if (exists(ctx.usbClassFile)) {
    include(ctx.usbClassFile);
  } else if (exists("HIDCLASS.ASM")) {
    include("HIDCLASS.ASM");
  } else {
    w.Fail("Cannot find HIDCLASS.ASM file. Make sure it's in the INC/USB folder");
    return false;
  }
  if (!exists(ctx.usbDescriptor)) {
    w.Fail("Cannot find USB descriptor file " + ctx.usbDescriptor);
    return false;
  }
  include(ctx.usbDescriptor);
  return true;
}

} // namespace

void ListBlockOrder14(std::vector<std::string_view>& keys) { ListBlockOrderLabels<Frame14>(kBlockOrder14, keys); }

Library14Constants ComputeLibrary14Constants(int xtal, std::uint32_t serialBaud) {
  Library14Constants c;
  const std::uint32_t x = static_cast<std::uint32_t>(xtal);
  const std::uint32_t bitTime = serialBaud ? 1000000u / serialBaud : 0u;
  if (xtal == 3) {
    c = {990, 45, static_cast<std::int32_t>(bitTime - 14)};
  } else if (xtal == 14) {
    c = {990, 179, static_cast<std::int32_t>(bitTime - 4)};
  } else if (xtal > 0) {
    c.msLoop = static_cast<std::int32_t>(1000u - 36u / x);
    c.loop = static_cast<std::int32_t>((x * 50u) >> 2);
    c.serialBit = static_cast<std::int32_t>(bitTime - 52u / x);
  }
  return c;
}

std::uint32_t WriteLibrary14Bit(LibraryContext& ctx) {
  const Library14Constants constants = ComputeLibrary14Constants(ctx.xtal, ctx.serialBaud);
  LibraryWriter w(ctx, kLibraryCore14);
  if (!w.Open()) return 0;

  WriteFileList(w);
  const auto systemKinds = {std::uint8_t{kKindSystemVariable}, std::uint8_t{kKindSystemVariable2},
                            std::uint8_t{kKindNoListVariable}, std::uint8_t{kKindContextSave},
                            std::uint8_t{kKindUsbVariable}};
  WriteVariableListing(w, systemKinds);
  WriteBanner(w, "\tNOLIST", "\tLIST");
  WriteRequestDefines(w);
  WriteDeviceDefines(w);
  WriteLcdDefines(w, 1);
  WriteMacroRequests(w);
  const std::uint16_t floatSize = WriteFloatRequests14(w);
  if (ctx.configGiven) w.Text(ctx.configLine);
  WritePageAndBankMacros14(w);
  w.Text(" #include \"" + w.IncPath("REG_LD14.INC") + "\"");
  WriteSystemEquates(w, systemKinds);
  WriteHardwareSerialValues(w);
  if (!WriteUsbIncludes(w)) return 10;
  WriteEepromData(w, "DE");

  w.SetWordCount(0);
  if (!ctx.flash) ctx.bootloader = false;
  w.Text("\torg 0");
  if (!ctx.libraryCore) return 0;

  WriteVectors14(w);
  SetPreludeRequests14(ctx.requests, ctx.disables);
  WriteBlockOrder<Frame14>(w, constants, kBlockOrder14);
  PlaceFloatLibrary14(w, floatSize);
  const std::uint32_t words = w.WordCount();
  // The tail blocks: the only ones that may lie beyond page 0.
  WriteArrayHelpers14(w);
  WriteLibraryBlock(w, "read@dat");
  WriteValEntries14(w);
  WriteStartup14(w);
  w.RefuseUnknownNames();
  return words;
}

std::vector<std::string> UndeclaredLibraryNames14() {
  LibraryContext context = LibraryContextFromState();
  context.trial = true;
  WriteLibrary14Bit(context);
  return context.unknownNames;
}

std::uint32_t WriteLibrary14Bit() {
  LibraryContext context = LibraryContextFromState();
  const std::uint32_t words = WriteLibrary14Bit(context);
  StoreLibraryResults(context);
  return words;
}
