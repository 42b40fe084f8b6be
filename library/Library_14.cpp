#include "library/Library_14.h"
#include "state/LibraryFlags.h"

#include <filesystem>
#include <string>
#include <vector>

#include "library/LibraryBlocks.h"
#include "library/LibraryInterface.h"
#include "library/LibraryEeprom.h"
#include "library/LibraryHeader.h"
#include "library/LibraryIo.h"
#include "library/Library14Parts.h"
#include "library/LibraryNumberInput.h"
#include "library/LibraryNumberOutput.h"
#include "library/LibraryPulses.h"
#include "library/LibrarySerial.h"
#include "library/LibrarySerin.h"
#include "library/LibrarySound.h"

namespace {

// One row of the block order: the routine blocks in the order they stand in
// the file. Rows without a writer belong to statements not built yet.
struct BlockRow {
  const char* blocks;
  void (*write)(LibraryWriter&, const Library14Constants&);
};

template <void (*F)(LibraryWriter&)> void Plain(LibraryWriter& w, const Library14Constants&) { F(w); }

void WriteCount(LibraryWriter& w, const Library14Constants& c) { WriteCounter(w, c.loop); }
void WriteSounds(LibraryWriter& w) {
  WriteSound(w);
  WriteSound2(w);
}

constexpr BlockRow kBlockOrder[] = {
    {"COS, SIN", Plain<WriteSineCosine14>},
    {"FREQOUT", Plain<WriteFreqout>},
    {"DTMFOUT", Plain<WriteDtmfout>},
    {"bit-array read a@bit, write c2@fb", Plain<WriteBitArrays14>},
    {"banked address mapping find@address", Plain<WriteFindAddress14>},
    {"INKEY", nullptr},
    {"comparisons", Plain<WriteComparisons14>},
    {"COUNT", WriteCount},
    {"LCD clear and cursor", nullptr},
    {"input modifiers", Plain<WriteNumberInput14>},
    {"binary and hexadecimal output", Plain<WriteBinHexOutput14>},
    {"decimal output", Plain<WriteDecimalOutput14>},
    {"float and 32-bit decimal output", Plain<WriteFloatAndDec32Output14>},
    {"string output", Plain<WriteStringOutput14>},
    {"PRINT", nullptr},
    {"graphic LCD shapes", nullptr},
    {"graphic LCD pixels", nullptr},
    {"graphic LCD controller access", nullptr},
    {"mul@8x8", nullptr},
    {"BUTTON", Plain<WriteButton14>},
    {"hardware I2C", nullptr},
    {"software I2C", nullptr},
    {"SERIN and SEROUT", Plain<WriteSerinSerout14>},
    {"RSOUT, RSIN", Plain<WriteSoftSerial14>},
    {"HRSIN, HRSOUT", Plain<WriteHardwareSerial14>},
    {"character send", Plain<WriteCharSend14>},
    {"character receive", Plain<WriteCharReceive14>},
    {"HPWM", Plain<WriteHpwm>},
    {"1-wire", nullptr},
    {"PWM, PULSOUT, PULSIN, POT, RCIN", Plain<WritePulses14>},
    {"EEPROM and code memory", Plain<WriteEeprom14>},
    {"ADIN", Plain<WriteAdin14>},
    {"SOUND, SOUND2", Plain<WriteSounds>},
    {"CLEAR, RANDOM", Plain<WriteClearAndRandom14>},
    {"SHIFTIN, SHIFTOUT", nullptr},
    {"XIN, XOUT", nullptr},
    {"SNOOZE, SLEEP", Plain<WriteSnoozeAndSleep14>},
    {"DELAYMS, DELAYUS", WriteDelays14},
    {"LOOKUPL and pin helpers", Plain<WriteLookupAndPinHelpers14>},
    {"maths", Plain<WriteMaths14>},
    {"shifts", Plain<WriteShifts14>},
    {"pins", Plain<WritePinStatements14>},
    {"common exit", Plain<WriteCommonExit14>},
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

// USB framework includes; false when a file is missing (reported).
bool WriteUsbIncludes(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (ctx.usb != 1) return true;
  if (ctx.usbShowEnum) w.Text("#define SHOW#ENUM#STATUS 1");
  if (ctx.usbCountErrors) w.Text("#define COUNT#ERRORS 1");
  w.Text("\torg 1800h");
  const std::string folder = w.IncPath("USB/");
  auto exists = [&](const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(folder + name, ec);
  };
  auto include = [&](const std::string& name) { w.Text(" #include \"" + folder + name + "\""); };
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

Library14Constants ComputeLibrary14Constants(int xtal, std::uint32_t serialBaud) {
  Library14Constants c;
  const std::uint32_t x = static_cast<std::uint32_t>(xtal);
  const std::uint32_t bitTime = serialBaud ? 1000000u / serialBaud : 0u;
  if (xtal == 3) {
    c = {990, 45, static_cast<std::int32_t>(bitTime - 14)};
  } else if (xtal == 14) {
    c = {997, 179, static_cast<std::int32_t>(bitTime - 4)};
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
  for (const BlockRow& row : kBlockOrder)
    if (row.write) row.write(w, constants);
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
