/*
 * Writes the 14-bit library from top to bottom: header, defines and equates, USB and EEPROM parts,
 * vectors, routine blocks, tail blocks and start-up code. The order of the calls is the order of
 * the output. One LibraryWriter passes through the helpers, carrying the text, the word count and
 * the shared context, so a request made by one step is seen by the steps after it. Of the entries
 * that gather the context themselves, one stores the results back and the other makes a trial run
 * for the undeclared names.
 */
#include "library/Library_14.h"
#include "state/LibraryFlags.h"

#include <filesystem>
#include <string>
#include <vector>

#include "library/BlockOrder.h"
#include "library/Library14Parts.h"
#include "library/LibraryArrays.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryCallCheck.h"
#include "library/LibraryHeader.h"
#include "library/LibraryInterface.h"
#include "library/LibraryLcd.h"
#include "library/LibraryNumberInput.h"

namespace {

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
  // An empty name counts as missing, and the error_code overload turns a file system error into
  // false instead of an exception.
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

std::uint32_t WriteLibrary14Bit(LibraryContext& ctx) {
  LibraryWriter w(ctx, k14);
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

  // The count restarts here, so nothing written for the header or the USB files enters the
  // returned words.
  w.SetWordCount(0);
  if (!ctx.flash) ctx.bootloader = false;
  // The USB includes start at 1800h, so the vectors need the origin set back to 0.
  w.Text("\torg 0");
  if (!ctx.libraryCore) return 0;

  WriteVectors14(w);
  SetPreludeRequests14(ctx.requests, ctx.disables);
  WriteBlockOrder(w);
  PlaceFloatLibrary14(w, floatSize);
  // Taken before the tail blocks: their words and those of the start-up code stay out of the
  // result.
  const std::uint32_t words = w.WordCount();
  // The tail blocks: the only ones that may lie beyond page 0.
  WriteArrayHelpers14(w);
  WriteLibraryBlock(w, "read@dat");
  WriteValEntries14(w);
  WriteStartup14(w);
  // Stands after the start-up code so that names used there are checked too.
  w.RefuseUnknownNames();
  CheckLibraryCalls(w);
  return words;
}

// The context is a local copy and is not stored, so the trial's requests and counts do not reach
// the compiler state.
std::vector<std::string> UndeclaredLibraryNames14() {
  LibraryContext context = LibraryContextFromState();
  context.trial = true;
  WriteLibrary14Bit(context);
  return context.unknownNames;
}

std::uint32_t WriteLibrary14Bit() {
  LibraryContext context = LibraryContextFromState();
  const std::uint32_t words = WriteLibrary14Bit(context);
  // The writer is local to the call above, so its destructor has already run and a failure to
  // replace the file is in the context by now.
  StoreLibraryResults(context);
  return words;
}
