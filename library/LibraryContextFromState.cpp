// Gathering the library writers' record from the compiler state, and putting
// back what they changed.
#include <optional>

#include "state/CompilerState.h"
#include "library/LibraryContext.h"

namespace {

// Keeps a declared 0 distinct from no declaration: declared with 0 gives 0, while undeclared gives
// an empty optional, whatever default the setting holds.
template <typename T> std::optional<int> IfDeclared(bool declared, T value) {
  return declared ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
}

std::optional<LibraryPin> PinIfDeclared(bool declared, const PinSetting& pin) {
  return declared ? std::optional<LibraryPin>(LibraryPin{pin.port, pin.bit}) : std::nullopt;
}

void GatherDevice(const CompilerState& s, LibraryContext& ctx) {
  DeviceInfo d = s.Device;
  ctx.deviceName = s.DeviceName;
  ctx.maxRam = static_cast<std::uint32_t>(d.AVAILABLE_RAM);
  // The end of the last bank: with 4 banks, that of bank 3. A device with a bank count of 0 takes
  // BANK0_END, since the subtraction would ask for bank -1.
  ctx.ramEnd = static_cast<std::uint32_t>(d.RAM_BANKS > 0 ? BankEnd(d, d.RAM_BANKS - 1) : d.BANK0_END);
  ctx.codeSize = static_cast<std::uint32_t>(d.codeSpace);
  ctx.adc = d.ONBOARD_ADC;
  ctx.adcResolution = d.ADC_RESOLUTION;
  ctx.converterBits = d.converterBits;
  ctx.eepromSize = d.EEPROM_SIZE;
  ctx.pages = d.PIC_PAGES;
  ctx.actualBanks = d.ACTUAL_BANKS;
  ctx.ramBanks = d.RAM_BANKS;
  ctx.usart = d.ONBOARD_UART;
  ctx.usb = d.ONBOARD_USB;
  ctx.flash = d.FLASH_CAPABLE;
  ctx.msspType = d.MSSP_TYPE;
  // All 16 slots are filled, whatever RAM_BANKS says, so readers must tell the real banks
  // themselves; WriteBankDefines, for one, skips a bank above 0 whose start is 0.
  for (int n = 0; n < 16; ++n) {
    ctx.bankStart[n] = static_cast<std::uint32_t>(BankStart(d, n));
    ctx.bankEnd[n] = static_cast<std::uint32_t>(BankEnd(d, n));
  }
  ctx.accessBankStart = static_cast<std::uint32_t>(d.BANKA_START);
  ctx.accessBankEnd = static_cast<std::uint32_t>(d.BANKA_END);
  ctx.lfsr = d.lfsrCapable != 0;
  ctx.eepromDataAddress = static_cast<std::uint32_t>(d.eepromDataAddress);
  ctx.lowPinPort = d.portLoName;
  ctx.highPinPort = d.portHiName;
  ctx.systemVariableCount = s.SystemVariableCount;
}

// Where a writer must tell a declared value from a default, the flag from s.declared goes along,
// either as a separate Declared field or by leaving an optional empty.
void GatherSettings(const DeclareSettings& s, LibraryContext& ctx) {
  const DeclaredFlags& was = s.declared;
  ctx.xtal = s.XTAL;
  ctx.serialBaud = s.SERIAL_BAUD;
  ctx.rsoutPin = {s.RSOUT_PIN.port, static_cast<int>(s.RSOUT_PIN.bit)};
  ctx.rsoutMode = static_cast<int>(s.RSOUT_MODE);
  ctx.rsoutPace = s.RSOUT_PACE;
  ctx.rsinPin = {s.RSIN_PIN.port, static_cast<int>(s.RSIN_PIN.bit)};
  ctx.sdaPin = {s.SDA_PIN.port, static_cast<int>(s.SDA_PIN.bit)};
  ctx.sclPin = {s.SCL_PIN.port, static_cast<int>(s.SCL_PIN.bit)};
  ctx.internalBus = s.INTERNAL_BUS != 0;
  ctx.slowBus = s.SLOW_BUS != 0;
  ctx.busScl = s.BUS_SCL != 0;
  ctx.shiftDelay = s.SHIFT_DELAYUS;
  ctx.xinTranslate = s.XIN_TRANSLATE != 0;
  ctx.xoutTranslate = s.XOUT_TRANSLATE != 0;
  ctx.rsinMode = static_cast<int>(s.RSIN_MODE);
  ctx.rsinTimeout = s.RSIN_TIMEOUT;
  ctx.hserialParity = static_cast<int>(s.HSERIAL_PARITY);
  // Only 4 to 9 data bits are passed on; anything else, such as 3 or 10, becomes 8.
  ctx.serialData = s.SERIAL_DATA >= 4 && s.SERIAL_DATA <= 9 ? static_cast<int>(s.SERIAL_DATA) : 8;
  ctx.serialParityOdd = s.SERIAL_PARITY == 1;
  ctx.hserial2Parity = static_cast<int>(s.HSERIAL2_PARITY);
  ctx.watchdog = s.WATCHDOG != 0;
  ctx.debugReq = s.DEBUG_REQ != 0;
  ctx.icdReq = s.ICD_REQ != 0;
  ctx.showSystemVariables = s.SHOW_SYSTEM_VARIABLES != 0;
  ctx.libraryCore = s.LIBRARY_CORE != 0;
  ctx.bootloader = s.BOOTLOADER != 0;
  ctx.fsrContextSave = s.FSR_CONTEXT_SAVE != 0;
  ctx.bootloaderLow = s.BOOTLOADER != 0 && s.BOOTLOADER_LOW_MEMORY != 0;
  ctx.pllReq = s.PLL_REQ != 0;
  ctx.signedDwordTerms = s.SIGNED_DWORD_TERMS != 0;
  ctx.hserialBaud = s.HSERIAL_BAUD;
  ctx.hserialTxsta = s.HSERIAL_TXSTA;
  ctx.hserialRcsta = s.HSERIAL_RCSTA;
  ctx.hserialSpbrg = s.HSERIAL_SPBRG;
  // WriteUsartValues chooses a divisor from the baud rate only while this is false; a declared
  // divisor is kept as it stands.
  ctx.hserialSpbrgDeclared = was.HSERIAL_SPBRG;
  ctx.hserialTxstaDeclared = was.HSERIAL_TXSTA;
  ctx.hserialParityDeclared = was.HSERIAL_PARITY;
  ctx.hserial2Baud = s.HSERIAL2_BAUD;
  ctx.hserial2Txsta = s.HSERIAL2_TXSTA;
  ctx.hserial2Rcsta = s.HSERIAL2_RCSTA;
  ctx.hserial2Spbrg = s.HSERIAL2_SPBRG;
  ctx.hserial2SpbrgDeclared = was.HSERIAL2_SPBRG;
  ctx.hserial2TxstaDeclared = was.HSERIAL2_TXSTA;
  ctx.hserial2ParityDeclared = was.HSERIAL2_PARITY;
  ctx.hbusBitrate = s.HBUS_BITRATE;
  // Decides what becomes of hbusBitrate: WriteHardwareSerialValues turns a declared nonzero rate
  // into a divisor and leaves an undeclared value alone.
  ctx.hbusBitrateDeclared = was.HBUS_BITRATE;
  ctx.buttonDelay = s.BUTTON_DELAY;
  ctx.pulsinMaximum = s.PULSIN_MAXIMUM;
  ctx.ccp1Pin = {s.CCP1_PIN.port, static_cast<int>(s.CCP1_PIN.bit)};
  ctx.ccp2Pin = {s.CCP2_PIN.port, static_cast<int>(s.CCP2_PIN.bit)};
  ctx.adinStime = s.ADIN_STIME;
  ctx.adinTad = s.ADIN_TAD;
  ctx.adinRes = s.ADIN_RES;
  ctx.usbShowEnum = s.USB_SHOW_ENUM != 0;
  ctx.usbCountErrors = s.USB_COUNT_ERRORS != 0;
  ctx.usbClassFile = s.USB_CLASS_FILE;
  ctx.usbDescriptor = s.USB_DESCRIPTOR;
  ctx.usbDescriptorDeclared = was.USB_DESCRIPTOR;
  ctx.glcdXSize = IfDeclared(was.GLCD_X_SIZE, s.GLCD_X_SIZE);
  ctx.glcdYSize = IfDeclared(was.GLCD_Y_SIZE, s.GLCD_Y_SIZE);
  ctx.glcdCharWidth = IfDeclared(was.GLCD_CHAR_WIDTH, s.GLCD_CHAR_WIDTH);
  ctx.glcdCharHeight = IfDeclared(was.GLCD_CHAR_HEIGHT, s.GLCD_CHAR_HEIGHT);
  // Either half of the declaration is enough; the other half then comes from whatever the setting
  // holds. With neither declared, lcdData is not set here and WriteLcdDefines writes no DT lines
  // for it.
  if (was.LCD_DTPIN || was.LCD_DTPORT) ctx.lcdData = LibraryPin{s.LCD_DTPORT, s.LCD_DTPIN};
  ctx.lcdRs = PinIfDeclared(was.LCD_RSPIN, s.LCD_RSPIN);
  ctx.lcdEn = PinIfDeclared(was.LCD_ENPIN, s.LCD_ENPIN);
  ctx.lcdRw = PinIfDeclared(was.LCD_RWPIN, s.LCD_RWPIN);
  ctx.lcdCs1 = PinIfDeclared(was.LCD_CS1PIN, s.LCD_CS1PIN);
  ctx.lcdCs2 = PinIfDeclared(was.LCD_CS2PIN, s.LCD_CS2PIN);
  ctx.lcdInterface = IfDeclared(was.LCD_INTERFACE, s.LCD_INTERFACE);
  ctx.lcdLines = IfDeclared(was.LCD_LINES, s.LCD_LINES);
  ctx.lcdType = static_cast<int>(s.LCD_TYPE);
  ctx.lcdDataPin = {s.LCD_DTPORT, s.LCD_DTPIN};
  ctx.lcdRsPin = {s.LCD_RSPIN.port, static_cast<int>(s.LCD_RSPIN.bit)};
  ctx.lcdEnPin = {s.LCD_ENPIN.port, static_cast<int>(s.LCD_ENPIN.bit)};
  ctx.lcdBus = static_cast<int>(s.LCD_INTERFACE);
  ctx.lcdLineCount = static_cast<int>(s.LCD_LINES);
  ctx.keypadPort = s.KEYPAD_PORT;
  ctx.floatDisplayLarge = s.FLOAT_DISPLAY_TYPE != 0;
  ctx.internalFont = IfDeclared(was.INTERNAL_FONT, s.INTERNAL_FONT);
  ctx.fontAddr = IfDeclared(was.FONT_ADDR, s.FONT_ADDR);
  ctx.glcdCsInvert = IfDeclared(was.GLCD_CS_INVERT, s.GLCD_CS_INVERT);
  // Its mere presence switches PRINT to the program's own routine, even with a value of 0, so it
  // is set only when declared.
  if (was.GLCD_EXTERNAL_PRINT) ctx.glcdExternalPrint = s.GLCD_EXTERNAL_PRINT;
  auto pin = [](const auto& p) { return LibraryPin{p.port, static_cast<int>(p.bit)}; };
  // The list fills the driver record by position, and two swapped pins would still compile. These
  // are the current values, declared or not, which LinesFor turns into pin text.
  ctx.glcd = {pin(s.LCD_RSPIN), pin(s.LCD_ENPIN), pin(s.LCD_RWPIN), pin(s.LCD_CS1PIN), pin(s.LCD_CS2PIN),
              s.LCD_DTPORT, s.GLCD_CS_INVERT != 0, s.GLCD_STROBE_DELAY};
}

} // namespace

// Takes a snapshot by value: the writers then change the record and not the state, so
// StoreLibraryResults has to run after them for their requests, messages and errors to reach the
// state.
LibraryContext LibraryContextFromState() {
  const CompilerState& s = State();
  LibraryContext ctx;
  ctx.libraryPath = s.LibraryPath;
  ctx.compilerFolder = s.CompilerFolder;
  ctx.banner = s.Banner;
  // Entry 0 is passed over and FileNumberCounter is one past the last: a counter of 3 gives
  // entries 1 and 2, which WriteFileList names F1 and F2.
  for (std::size_t n = 1; n < s.FileNumberCounter; ++n) ctx.sourceFiles.push_back(s.FileNames.Get(n));
  // System rows marked as unused are dropped here, so they appear neither in the variable listing
  // nor among the equates. Only a flag of exactly 1 sets the last field.
  for (const VariableRow& row : s.Variables.Rows())
    if (!s.UnusedSystemRows.count(row.name))
      ctx.variables.push_back({row.name, static_cast<std::uint32_t>(row.value), row.type,
                             row.size, row.kind, row.flag == 1});
  for (std::size_t i = 0; i < s.Macros.Count(); ++i)
    if (s.Macros[i].called) ctx.calledMacros.push_back(s.Macros[i].name);
  // Stops at the smaller of the count and the list's size: a count of 5 over a list of 3 copies 3
  // items.
  for (std::uint32_t i = 0; i < s.EdataCount && i < s.EdataItemList.size(); ++i)
    ctx.edataItems.push_back(s.EdataItemList[i]);
  GatherDevice(s, ctx);
  GatherSettings(s.Declare, ctx);
  ctx.configGiven = s.Directives.ConfigGiven;
  ctx.configLine = s.Directives.ConfigLine;
  ctx.programConfigSettings = s.Directives.ProgramConfigSettings;
  ctx.programConfigWords = s.Directives.ProgramConfigWords;
  ctx.setOsccal1K = s.Directives.NeedOsccalAt1024;
  ctx.setOsccal2K = s.Directives.NeedOsccalAt2048;
  ctx.osccalRequested = s.Directives.NeedOsccal;
  ctx.osccalValueGiven = s.Directives.OsccalValueGiven;
  ctx.osccalValue = s.Directives.OsccalValue;
  ctx.interruptHandler = s.Dispatch.InterruptHandlerLabel;
  ctx.softwareInterrupt = s.Dispatch.SoftwareInterruptDeclared;
  ctx.highInterruptHandler = s.Dispatch.HighInterruptLabel;
  ctx.lowInterruptHandler = s.Dispatch.LowInterruptLabel;
  ctx.requests = s.Requests;
  ctx.disables = s.Disables;
  ctx.checkCalls = s.CheckLibraryCalls;
  return ctx;
}

// Returns only the fields below. Most are overwritten, but errors and messages are added to what
// the state holds, so storing one record twice would count them twice.
void StoreLibraryResults(const LibraryContext& ctx) {
  CompilerState& s = State();
  s.Requests = ctx.requests;
  s.Device.codeSpace = static_cast<std::int32_t>(ctx.codeSize);
  s.Declare.HSERIAL_SPBRG = ctx.hserialSpbrg;
  s.Declare.HSERIAL2_SPBRG = ctx.hserial2Spbrg;
  // Once WriteHardwareSerialValues has converted a declared rate, this is the divisor, so
  // gathering the state again would feed that divisor in as a rate.
  s.Declare.HBUS_BITRATE = ctx.hbusBitrate;
  s.Declare.BOOTLOADER = ctx.bootloader ? 1 : 0;
  s.FloatHighMemoryFlag = ctx.floatLibraryHigh;
  s.ErrorCount += ctx.errorCount;
  for (const std::string& message : ctx.messages) s.MessageList.push_back(message);
  s.LibraryCallProblems = ctx.callCheckProblems;
  s.LibraryCallFaults = ctx.callCheckFaults;
}
