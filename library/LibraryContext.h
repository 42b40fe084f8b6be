#pragma once
// What a library writer reads of the compilation, gathered in one record.
//
// The writers work on this record rather than on the compiler state directly:
// LibraryContextFromState() fills it after the last pass, the writer runs, and
// StoreLibraryResults() puts back what the writer changed (computed settings,
// the lowered code size, helper requests, failures). Tests fill it by hand.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/LibraryFlags.h"

// Symbol kinds the writers tell apart.
enum LibrarySymbolKind : std::uint8_t {
  kKindSystemVariable = 3,
  kKindSystemVariable2 = 4,
  kKindNoListVariable = 32,
  kKindNoListConstant = 33,
  kKindContextSave = 59,
  kKindUsbVariable = 60,
};

// One row of the variable table, as the writers see it.
struct LibraryVariable {
  std::string name;
  std::uint32_t address = 0; // RAM address, or the value of a constant
  std::uint8_t type = 0;     // TypeCode
  std::uint16_t size = 0;    // array length
  std::uint8_t kind = 0;     // SymbolKind
  bool user = false;         // declared by the program

  bool operator==(const LibraryVariable&) const = default;
};

// A pin setting given as PORT.BIT.
struct LibraryPin {
  std::string port;
  int bit = 0;

  bool operator==(const LibraryPin&) const = default;
};

// The lookups of names made of any record while a recording is open, in
// order: each name as asked, whether as an address (Address, which records a
// missing row in unknownNames) or a row (Find), and the address of the row
// found, none where no row declares it. A part of the library written from
// the same fields of the record and finding the same rows is the same text:
// LibraryWriter::WritePart replays the lookups to learn whether they do.
struct LibraryLookup {
  std::string name;
  bool asAddress = false;
  std::optional<std::uint32_t> address;

  bool operator==(const LibraryLookup&) const = default;
};

struct LibraryContext {
  // Files and paths.
  std::string libraryPath;    // the .QMZ to write
  std::string compilerFolder; // folder of the compiler; INC lies below it
  std::vector<std::string> sourceFiles; // file 1 is the main source
  std::string banner;                   // comment block, lines ending in '\n'

  // Tables.
  std::vector<LibraryVariable> variables; // in table order
  std::vector<std::string> calledMacros;  // names of invoked macros, table order
  std::vector<std::string> edataItems;    // EEPROM bytes as text

  // Device.
  std::string deviceName = "16F84";
  std::uint32_t maxRam = 0;      // RAM bytes available to variables
  std::uint32_t ramEnd = 0;      // end of the last RAM bank
  std::uint32_t codeSize = 1024; // words; lowered when floats go high
  int adc = 0, adcResolution = 0, eepromSize = 0;
  // The converter's control bits by register ("ADCON0.CHS0" -> 2); empty
  // when the device file gives none.
  std::map<std::string, int> converterBits;
  int pages = 1;       // PIC_PAGES
  int actualBanks = 0; // highest RAM bank number
  int ramBanks = 1;
  int usart = 0, usb = 0, flash = 0;
  int msspType = 0; // the MSSP module's kind (2: able to be an I2C master)
  std::uint32_t bankStart[16] = {};
  std::uint32_t bankEnd[16] = {};
  std::uint32_t accessBankStart = 0, accessBankEnd = 0; // 16-bit core
  bool lfsr = false;                                    // 16-bit core: Lfsr accepted
  std::uint32_t eepromDataAddress = 0x2100;
  std::uint16_t systemVariableCount = 0;
  std::string lowPinPort = "PORTB", highPinPort = "PORTA";

  // DECLARE settings.
  int xtal = 4;
  std::uint32_t serialBaud = 9600;
  LibraryPin rsoutPin{"PORTB", 0};
  int rsoutMode = 1;              // 1 inverted, 0 true
  std::uint32_t rsoutPace = 0;    // microseconds after each byte
  LibraryPin rsinPin{"PORTB", 1};
  int rsinMode = 1;               // 1 inverted, 0 true
  std::uint32_t rsinTimeout = 10000;  // milliseconds
  int hserialParity = 0, hserial2Parity = 0;  // 1 even, 0 odd
  int serialData = 8;             // SERIN/SEROUT bits a frame, a parity bit included (4 to 9)
  bool serialParityOdd = false;   // SERIN/SEROUT parity
  bool watchdog = false, debugReq = false, icdReq = false;
  bool showSystemVariables = false, libraryCore = true, bootloader = true;
  bool fsrContextSave = true;
  bool bootloaderLow = false; // the bootloader sits in low memory (16-bit core)
  bool pllReq = false, signedDwordTerms = false;
  std::uint32_t hserialBaud = 2400, hserialTxsta = 32, hserialRcsta = 144, hserialSpbrg = 32;
  bool hserialSpbrgDeclared = false, hserialParityDeclared = false, hserialTxstaDeclared = false;
  std::uint32_t hserial2Baud = 2400, hserial2Txsta = 32, hserial2Rcsta = 144, hserial2Spbrg = 32;
  bool hserial2SpbrgDeclared = false, hserial2ParityDeclared = false, hserial2TxstaDeclared = false;
  std::uint32_t hbusBitrate = 0;
  bool hbusBitrateDeclared = false;
  std::uint32_t buttonDelay = 50;                       // milliseconds
  LibraryPin sdaPin{"PORTA", 0}, sclPin{"PORTA", 1};   // software I2C bus
  bool internalBus = false, slowBus = false, busScl = false;
  // SHIFT_DELAYUS: the microseconds of a SHIN/SHOUT clock pulse (0: the shortest).
  std::uint32_t shiftDelay = 0;
  bool xinTranslate = false, xoutTranslate = false;     // X-10 codes from and to 0-15
  std::uint32_t pulsinMaximum = 0;                      // 0: no limit
  LibraryPin ccp1Pin{"PORTB", 2}, ccp2Pin{"PORTC", 1};
  std::uint32_t adinStime = 50, adinTad = 3, adinRes = 0; // ADIN_RES 0: the converter's own
  bool usbShowEnum = false, usbCountErrors = false;
  std::string usbClassFile, usbDescriptor;
  bool usbDescriptorDeclared = false;
  // Display settings: a value is present only when the program declared it.
  std::optional<int> glcdXSize, glcdYSize, glcdCharWidth, glcdCharHeight;
  std::optional<LibraryPin> lcdData, lcdRs, lcdEn, lcdRw, lcdCs1, lcdCs2;
  std::optional<int> lcdInterface, lcdLines, internalFont, fontAddr, glcdCsInvert;
  int lcdType = 0;
  // The text LCD and keypad as the routines use them (declared or not).
  LibraryPin lcdDataPin{"PORTB", 4}, lcdRsPin{"PORTB", 3}, lcdEnPin{"PORTB", 2};
  int lcdBus = 4, lcdLineCount = 2;
  std::string keypadPort = "PORTB";
  bool floatDisplayLarge = false; // FLOAT_DISPLAY_TYPE LARGE: out@float comes from an include
  std::optional<std::string> glcdExternalPrint; // subroutine (file) name
  // The graphic LCD's lines and options as its driver uses them, declared or
  // not.
  struct GlcdDriver {
    LibraryPin rs{"PORTB", 3}, en{"PORTB", 2}, rw{"PORTE", 0}, cs1{"PORTE", 1}, cs2{"PORTE", 2};
    std::string dataPort = "PORTB";
    bool csInvert = false;
    std::uint32_t strobeDelay = 0; // microseconds; 0: the shortest pulse at the crystal

    bool operator==(const GlcdDriver&) const = default;
  } glcd;

  // Directives.
  bool configGiven = false;
  std::string configLine; // "\t__CONFIG ..."
  // The program's own configuration directives in inline assembler: the
  // settings its CONFIG lines name, and whether it writes __CONFIG words.
  std::vector<std::string> programConfigSettings;
  bool programConfigWords = false;
  // The device file's default fuses give way to the program's own.
  bool ProgramConfigures() const { return programConfigWords || !programConfigSettings.empty(); }
  std::string interruptHandler; // label of ON_INTERRUPT, empty without one
  std::string highInterruptHandler, lowInterruptHandler; // 16-bit core; empty without one
  bool softwareInterrupt = false;
  bool setOsccal1K = false, setOsccal2K = false;
  bool osccalRequested = false;   // SET_OSCCAL was given
  bool osccalValueGiven = false;  // 12-bit core: with a calibration value
  std::uint32_t osccalValue = 0;

  // Requests.
  LibraryRequestSet requests;
  LibraryDisableSet disables;

  // The written library is checked for calls that overwrite bytes their
  // caller holds; each one found fails the compile as an internal error.
  bool checkCalls = false;

  // A trial run: nothing is written; the names the routines refer to that
  // no row declares are gathered in unknownNames, for the driver to declare
  // before the last allocation.
  bool trial = false;

  // Results the writer leaves.
  bool floatLibraryHigh = false;
  // Every name Address() was asked for that no row declares, in first-use
  // order, each once. Outside a trial run each one is an internal error: a
  // routine's operand is never a stand-in address.
  mutable std::vector<std::string> unknownNames;
  // Every name Find() or Address() was asked for, upper case, and in a
  // trial run the text the writer would have written.
  mutable std::set<std::string> usedNames;
  mutable std::string trialText;
  std::uint32_t errorCount = 0;
  std::vector<std::string> messages;
  // The lines of the written library the call check could not read for
  // certain, and the faults it found (library/LibraryCallCheck.h), kept
  // apart from the messages: a library refused for its size afterwards
  // takes its messages with it.
  std::vector<std::string> callCheckProblems;
  std::vector<std::string> callCheckFaults;

  // Lookups over `variables` (built on first use).
  const LibraryVariable* Find(const std::string& name) const;
  // RAM address of a register or variable. A name no row declares is
  // recorded in unknownNames (and gives 0, which the writers refuse): ask
  // Find() first where a register may be absent.
  std::uint32_t Address(const std::string& name) const;
  // Makes the lookup again as it was made (recorded as Find or Address
  // record it); true when it finds what it found then.
  bool LooksUpAsBefore(const LibraryLookup& lookup) const;

  // Every field alike, the lookups built so far included (two records that
  // differ in those alone count as different).
  bool operator==(const LibraryContext&) const = default;

 private:
  const LibraryVariable* Look(const std::string& name, bool asAddress) const;
  void Unknown(const std::string& name) const;  // recorded in unknownNames, once

  mutable std::unordered_map<std::string, std::size_t> index_;
  mutable std::size_t indexed_ = 0;
};

class LibraryLookupRecording {
 public:
  explicit LibraryLookupRecording(std::vector<LibraryLookup>& into);
  ~LibraryLookupRecording();
  LibraryLookupRecording(const LibraryLookupRecording&) = delete;
  LibraryLookupRecording& operator=(const LibraryLookupRecording&) = delete;

 private:
  std::vector<LibraryLookup>* outer_;
};

// Gathers the record from the compiler state after the last pass.
LibraryContext LibraryContextFromState();
// Puts back into the compiler state what the writer changed.
void StoreLibraryResults(const LibraryContext& context);
