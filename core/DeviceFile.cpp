#include "core/DeviceFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/Operands.h"
#include "core/RamAllocation.h"
#include "core/Symbols.h"
#include "platform/Files.h"

namespace {

std::string Trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

std::string Upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The platform's integer conversion: optional minus, decimal, or hexadecimal
// after "$", "0X" or "X"; anything else converts to 0.
std::int32_t ConvertInteger(const std::string& token) {
  std::string t = token;
  bool negative = false;
  if (!t.empty() && t[0] == '-') {
    negative = true;
    t.erase(0, 1);
  }
  int base = 10;
  if (t.rfind("$", 0) == 0) {
    base = 16;
    t.erase(0, 1);
  } else if (t.rfind("0X", 0) == 0) {
    base = 16;
    t.erase(0, 2);
  } else if (t.rfind("X", 0) == 0) {
    base = 16;
    t.erase(0, 1);
  }
  if (t.empty() || t.size() > 10) return 0;
  std::int64_t value = 0;
  for (char c : t) {
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                        : -1;
    if (digit < 0) return 0;
    value = value * base + digit;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}

// The records of both layouts keep these runs of fields in the same order;
// each reader takes its run from the given line on.
void ReadPortsAdcEeprom(DeviceInfo& d, std::uint32_t first) {
  d.portCount = ReadDeviceFileValue(first);
  d.ONBOARD_ADC = ReadDeviceFileValue(first + 1);
  d.ADC_RESOLUTION = ReadDeviceFileValue(first + 2);
  d.EEPROM_SIZE = ReadDeviceFileValue(first + 3);
}

void ReadPeripherals(DeviceInfo& d, std::uint32_t first) {
  d.ONBOARD_UART = ReadDeviceFileValue(first);
  d.ONBOARD_USB = ReadDeviceFileValue(first + 1);
  d.FLASH_CAPABLE = ReadDeviceFileValue(first + 2);
  d.MSSP_TYPE = ReadDeviceFileValue(first + 3);
  d.eepromDataAddress = ReadDeviceFileValue(first + 4);
}

void ReadIcd(DeviceInfo& d, std::uint32_t first) {
  d.icdCapable = ReadDeviceFileValue(first) != 0 ? 1 : 0;
  d.icdRam = ReadDeviceFileValue(first + 1);
}

void ReadLayout12And14(DeviceInfo& d) {
  d.AVAILABLE_RAM = ReadDeviceFileValue(1);
  d.codeSpace = ReadDeviceFileValue(2);
  d.PIC_PAGES = d.filePicPages = ReadDeviceFileValue(3);
  d.ACTUAL_BANKS = ReadDeviceFileValue(4);
  ReadPortsAdcEeprom(d, 5);
  for (int bank = 0; bank < 4; ++bank) {
    BankStart(d, bank) = ReadDeviceFileValue(9 + 2 * bank);
    BankEnd(d, bank) = ReadDeviceFileValue(10 + 2 * bank);
  }
  d.RAM_BANKS = ReadDeviceFileValue(17);
  ReadPeripherals(d, 18);
  d.osccal = ReadDeviceFileValue(23);
  ReadDeviceFileValue(24);
  ReadIcd(d, 25);
  if (d.RAM_BANKS >= 1 && d.RAM_BANKS <= 4) d.ramTop = BankEnd(d, d.RAM_BANKS - 1);
}

void ReadLayout16(DeviceInfo& d) {
  for (int bank = 0; bank < 16; ++bank) BankStart(d, bank) = BankEnd(d, bank) = 0;
  d.AVAILABLE_RAM = ReadDeviceFileValue(1);
  d.codeSpace = ReadDeviceFileValue(2);
  ReadPortsAdcEeprom(d, 3);
  d.RAM_BANKS = ReadDeviceFileValue(7);
  const int pairs = std::clamp(d.RAM_BANKS, 0, 16);
  for (int bank = 0; bank < pairs; ++bank) {
    BankStart(d, bank) = ReadDeviceFileValue(8 + 2 * bank);
    BankEnd(d, bank) = ReadDeviceFileValue(9 + 2 * bank);
    d.ramTop = BankEnd(d, bank);
  }
  const std::uint32_t e = 8 + 2 * static_cast<std::uint32_t>(pairs);
  d.BANKA_START = ReadDeviceFileValue(e);
  d.BANKA_END = ReadDeviceFileValue(e + 1);
  d.lfsrCapable = ReadDeviceFileValue(e + 2) != 0 ? 1 : 0;
  ReadPeripherals(d, e + 3);
  ReadDeviceFileValue(e + 8);
  ReadDeviceFileValue(e + 9);
  ReadIcd(d, e + 10);
  d.PIC_PAGES = 2;
  d.ACTUAL_BANKS = 2;
}

// Reads name and value of the scanner's line: name, blanks, one separator,
// value.
std::string ReadNameAndValue(std::int32_t& value) {
  auto& b = State().Statement;
  b.cursor = 0;
  ReadToken();
  const std::string name = b.wordBuffer;
  SkipBlanksPeekChar();
  ++b.cursor;
  ReadToken();
  value = ConvertInteger(b.wordBuffer);
  if (value == 65535) value = -1;
  return name;
}

bool LoadFileBuffer() {
  auto& s = State();
  s.FileBuffer.clear();
  const std::string path = DeviceFilePath();
  return !path.empty() && platform::LoadTextLines(path, s.FileBuffer);
}

// Adds a predefined row that takes no RAM (kind 1), with its value as text.
// Appended as it stands: a register address in the gap between two RAM banks
// (TRISC at 135 on most 14-bit parts) must not be moved across it.
void AddPredefined(const std::string& name, std::uint8_t type, std::int32_t value, const std::string& text) {
  if (!State().Variables.Append(VariableRow{name, text, value, type, 0, SK_PREDEFINED, 0, value}))
    ReportError(ERR_FREE_TEXT, "Too many symbols: the symbol table is full");
}

constexpr const char* kReservedNames[] = {
    "PIXEL", "LCDREAD", "RSIN", "HRSIN", "PULSIN", "RCIN", "POT",   "DIG",   "SIN",  "COS",    "TAN",
    "ATAN",  "LOG",     "LOG10", "RANDOM", "NCD", "DCD", "ABS",     "SQR",   "CREAD", "LREAD", "EREAD",
    "ADIN",  "READ",    "VAL",  "LEN",   "EXP",    "POW",  "LEFT$", "RIGHT$", "MID$"};

constexpr const char* kUsbRows[] = {
    "_BUFFER_DESCRIPTOR", "_BUFFER_DESCRIPTOR#1", "_BUFFER_DESCRIPTOR#2", "_BUFFER_DATA", "_BUFFER_DATA#1",
    "_BUFFER_DATA#2", "_BUFFER_DATA#3", "_BUFFER_DATA#4", "_BUFFER_DATA#5", "_BUFFER_DATA#6", "_BUFFER_DATA#7",
    "_USBMASKEDINTERRUPTS", "_USB_CURR_CONFIG", "_USB_STATUS_DEVICE", "_USB_DEV_REQ", "_USB_ADDRESS_PENDING",
    "_USBMASKEDERRORS", "_PIDS", "EP0_START", "EP0_STARTH", "_EP0_END", "_EP0_MAXLENGTH", "TEMP2",
    "_BUF_INDEX", "_USB_INTERFACE", "_USB_INTERFACE#1", "_USB_INTERFACE#2", "_USB_INNER", "_USB_OUTER",
    "_DEST_PTR", "_SOURCE_PTR", "_HID_DEST_PTR", "_HID_SOURCE_PTR", "_USB_COUNTER", "_BYTE_COUNTER",
    "_RP_SAVE", "_IS_IDLE", "_USB_USTAT", "_USB_PID_ERR", "_USB_PID_ERRH", "_USB_CRC5_ERR", "_USB_CRC5_ERRH",
    "_USB_CRC16_ERR", "_USB_CRC16_ERRH", "_USB_DFN8_ERR", "_USB_DFN8_ERRH", "_USB_BTO_ERR", "_USB_BTO_ERRH",
    "_USB_WRT_ERR", "_USB_WRT_ERRH", "_USB_OWN_ERR", "_USB_OWN_ERRH", "_USB_BTS_ERR", "_USB_BTS_ERRH"};
static_assert(std::size(kUsbRows) == 54);

constexpr const char* kSystem12[] = {"OPTION_REG", "S@ST", "S@ST1", "S@ST2", "S@ST3", "S@STP", "GEN",
                                     "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H",
                                     "GPR", "BPF", "BPFH"};
constexpr const char* kSystem14[] = {"GEN",  "GENH",  "GEN2",  "GEN2H", "GEN3",   "GEN3H",   "GEN4", "GEN4H",
                                     "ZQ0",  "ZQ0H",  "ZQ1",   "ZQ1H",  "ZQ2",    "ZQ2H",    "ZQ3",  "ZQ3H",
                                     "ZQ4",  "ZQ4H",  "ZQ5",   "ZQ5H",  "ZQ6",    "ZQ6H",    "ZQ7",  "ZQ7H",
                                     "ZQ7HH", "ZQ7HHH", "GPR", "BPF",   "BPFH",   "RPFH"};
constexpr const char* kSystem16[] = {"GENL", "GEN",  "GENH", "GEN2L", "GEN2", "GEN2H", "GEN3", "GEN3H",
                                     "GEN4", "GEN4H", "ZQ0", "ZQ0H",  "ZQ1",  "ZQ1H",  "ZQ2",  "ZQ2H",
                                     "ZQ3",  "ZQ3H", "ZQ4",  "ZQ4H",  "ZQ5",  "ZQ5H",  "ZQ6",  "ZQ6H",
                                     "ZQ7",  "ZQ7H", "GPR",  "BPF",   "BPFH"};

// Adds fixed rows at consecutive addresses from start, each a BYTE of size 0.
class FixedRows {
 public:
  explicit FixedRows(std::int32_t start) : saved_(State().Variables.NextRamAddress) {
    auto& s = State();
    s.Resolved.type = TC_BYTE;
    s.Resolved.size = 0;
    s.Variables.NextRamAddress = static_cast<std::uint32_t>(start);
  }
  ~FixedRows() { State().Variables.NextRamAddress = saved_; }
  FixedRows(const FixedRows&) = delete;
  FixedRows& operator=(const FixedRows&) = delete;

  void Add(const char* name, std::uint8_t kind) {
    AddFixedRow(name, kind);
    ++State().Variables.NextRamAddress;
  }
  template <std::size_t N>
  void AddAll(const char* const (&names)[N], std::uint8_t kind) {
    for (const char* name : names) Add(name, kind);
  }

 private:
  std::uint32_t saved_;
};

// The 12-bit core writes its TRIS registers only with the TRIS instruction,
// so it keeps RAM copies of them at the bottom of bank 0: TRISB, the work
// byte ZQ4, then TRISA and TRISC when in use, one address each from the first
// RAM address. Allocation keeps the order of the 12-bit fixed rows, and these
// come first.
std::vector<const char*> TrisShadowNames() {
  const auto& e = State().Emit;
  std::vector<const char*> names{"TRISB", "ZQ4"};
  if (e.TrisAInUse) names.push_back("TRISA");
  if (e.TrisCInUse) names.push_back("TRISC");
  return names;
}

void AddTrisShadows(FixedRows& rows) {
  for (const char* name : TrisShadowNames()) rows.Add(name, SK_SYSTEM_FIXED);
}

// The address the 12-bit TRIS copy of this name gets when placed (TRISIO is
// the one-port devices' name for the TRISB copy); none when not in use.
std::optional<std::int32_t> TrisShadowAddress(const std::string& name) {
  const std::string copy = name == "TRISIO" ? "TRISB" : name;
  const auto names = TrisShadowNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (copy == names[i]) return static_cast<std::int32_t>(FirstRamAddress() + i);
  return std::nullopt;
}

// The address of the register a port alias stands for; none when the device
// lacks it. On the 12-bit core a TRIS name is its RAM copy: the copies are
// placed only after the aliases are declared, so their address is taken from
// the placement's own order.
std::optional<std::int32_t> PortAliasTarget(const std::string& name, bool tris) {
  if (tris && Core().Can(Capability::TrisInstruction)) return TrisShadowAddress(name);
  const int row = State().Variables.Find(name);
  if (row < 0) return std::nullopt;
  return State().Variables[static_cast<std::size_t>(row)].value;
}

// The vector stores W before it selects bank 0, so on a device without
// common RAM W lands at the save byte's offset in whichever bank the
// interrupted code had selected (and CONTEXT RESTORE fetches it from there).
// That byte is taken from every bank that has general-purpose RAM at the
// offset; a device file lists only unique RAM, so a shared area is never
// reserved twice.
void ReserveWsaveMirrors(DeviceInfo& d, std::int32_t wsave) {
  const CoreRecord& core = CoreRecordOf(k14);
  const std::int32_t offset = core.OffsetInBank(wsave);
  for (int bank = 1; bank < 4 && bank < d.RAM_BANKS; ++bank) {
    const std::int32_t mirror = core.InBank(bank, offset);
    if (BankStart(d, bank) == 0 && BankEnd(d, bank) == 0) continue;
    if (mirror == BankEnd(d, bank)) {
      --BankEnd(d, bank);
    } else if (mirror == BankStart(d, bank)) {
      ++BankStart(d, bank);
    } else {
      // Outside the bank's RAM, nothing of the program's is there (the
      // device files put the byte at a bank's edge or past it).
      continue;
    }
    --d.AVAILABLE_RAM;
  }
}

// "NAME = number" lines up to the end; comment lines start with ';'.
// "NAME = value" of the bit lists: the name, and the value after '='.
std::string BitLineName(const std::string& line, int& value) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '=') ++end;
  const std::size_t equals = line.find('=', end);
  value = equals == std::string::npos ? 0 : std::atoi(line.c_str() + equals + 1);
  return line.substr(0, end);
}

// The bit names, then (each after its heading) the converter's register bits
// and the CCP output pins ("CCP1 = PORTC.2").
void ReadBitNames(const TextList& lines, std::size_t from, DeviceInfo& device) {
  enum class Section { BitNames, Converter, CcpPins } section = Section::BitNames;
  for (std::size_t i = from; i < lines.size(); ++i) {
    const std::string line = Upper(Trimmed(lines[i]));
    if (line.empty() || line[0] == ';') continue;
    if (line == "** CONVERTER BITS **" || line == "** CCP PINS **") {
      section = line == "** CCP PINS **" ? Section::CcpPins : Section::Converter;
      continue;
    }
    int value = 0;
    const std::string name = BitLineName(line, value);
    if (name.empty()) continue;
    switch (section) {
      case Section::Converter: device.converterBits[name] = value; break;
      case Section::BitNames: device.bitNames.insert(name); break;
      case Section::CcpPins:
        if (name.rfind("CCP", 0) == 0 && line.find('=') != std::string::npos)
          device.ccpPins[std::atoi(name.c_str() + 3)] = Trimmed(line.substr(line.find('=') + 1));
        break;
    }
  }
}

bool ContextSaveNeeded() {
  const auto& s = State();
  return (s.Dispatch.InterruptsOn && !IsCore16()) || s.Device.ONBOARD_USB == 1;
}

}  // namespace

std::string DeviceFilePath() { return DeviceFilePath(State().DeviceName); }

std::string DeviceFilePath(const std::string& device) {
  const bool bare = device == "RF509AF" || device == "RF509AG";
  const std::string name = (bare ? "" : "P") + device + ".INF";
  auto found = platform::FindFileNoCase(State().CompilerFolder + "/INC", name);
  return found ? *found : std::string();
}

bool LoadDeviceFileLine(std::uint32_t line) {
  const auto& s = State();
  const std::string text = line < s.FileBuffer.size() ? Upper(Trimmed(s.FileBuffer[line])) : std::string();
  auto& b = State().Statement;
  b.upperText = b.writtenText = text;
  b.lineLength = static_cast<std::uint32_t>(text.size());
  b.cursor = 0;
  return !text.empty();
}

std::int32_t ReadDeviceFileValue(std::uint32_t line) {
  LoadDeviceFileLine(line);
  std::int32_t value = 0;
  ReadNameAndValue(value);
  return value;
}

int LoadDeviceFile() {
  auto& s = State();
  if (!LoadFileBuffer()) {
    s.DeviceChosen = false;
    s.FileBuffer.clear();
    return 0;
  }
  auto& d = s.Device;
  d.CORE = static_cast<std::uint8_t>(ReadDeviceFileValue(0));
  if (IsCore16())
    ReadLayout16(d);
  else
    ReadLayout12And14(d);
  s.FileBuffer.clear();
  return 1;
}

namespace {

// The hardware registers and bit names a device file's text gives. Each pass
// declares the registers afresh: the file is read each time, and its text
// parsed once.
struct RegisterReading {
  std::string text;
  std::vector<std::pair<std::string, std::int32_t>> registers;
  std::string lastLine;  // the last register line read, as the scanner held it
  std::unordered_set<std::string> bitNames;
  std::map<std::string, int> converterBits;
  std::map<int, std::string> ccpPins;
};

RegisterReading ReadRegisters(std::string text) {
  auto& s = State();
  RegisterReading read;
  s.FileBuffer = platform::SplitTextLines(text);
  read.text = std::move(text);
  const auto& lines = s.FileBuffer;
  std::size_t i = 0;
  while (i < lines.size() && Upper(Trimmed(lines[i])) != "** HARDWARE REGISTERS **") ++i;
  DeviceInfo bits;
  for (++i; i < lines.size(); ++i) {
    const std::string line = Upper(Trimmed(lines[i]));
    if (line == "** BITNAMES **") {
      ReadBitNames(lines, i + 1, bits);
      break;
    }
    if (line.empty()) continue;
    LoadDeviceFileLine(static_cast<std::uint32_t>(i));
    std::int32_t address = 0;
    const std::string name = ReadNameAndValue(address);
    read.registers.emplace_back(name, address);
    read.lastLine = line;
  }
  read.bitNames = std::move(bits.bitNames);
  read.converterBits = std::move(bits.converterBits);
  read.ccpPins = std::move(bits.ccpPins);
  s.FileBuffer.clear();
  return read;
}

} // namespace

void DeclareDeviceRegisters() {
  auto& s = State();
  static RegisterReading last;
  const std::string path = DeviceFilePath();
  std::optional<std::string> text = path.empty() ? std::nullopt : platform::ReadWholeFile(path);
  if (!text) last = RegisterReading{};
  else if (*text != last.text || last.text.empty()) last = ReadRegisters(std::move(*text));
  s.FileBuffer.clear();

  s.Variables.Clear();
  s.Resolved.size = 0;
  s.Resolved.type = TC_BYTE;
  const std::uint32_t savedNext = s.Variables.NextRamAddress;
  s.Device.bitNames = last.bitNames;
  s.Device.converterBits = last.converterBits;
  s.Device.ccpPins = last.ccpPins;
  for (const auto& [name, address] : last.registers) {
    s.Variables.NextRamAddress = static_cast<std::uint32_t>(address);
    AddFixedRow(name, SK_PREDEFINED);
  }
  // The scanner as the reading of the last register line left it.
  if (!last.lastLine.empty()) {
    auto& b = s.Statement;
    b.upperText = b.writtenText = last.lastLine;
    b.lineLength = static_cast<std::uint32_t>(last.lastLine.size());
    b.cursor = 0;
    std::int32_t address = 0;
    ReadNameAndValue(address);
  }
  s.Variables.NextRamAddress = savedNext;

  auto& d = s.Device;
  switch (d.portCount) {
    case 1: d.portLoName = d.portHiName = "GPIO"; d.trisLoName = d.trisHiName = "TRISIO"; break;
    case 2: d.portLoName = "PORTB"; d.portHiName = "PORTA"; d.trisLoName = "TRISB"; d.trisHiName = "TRISA"; break;
    default:
      if (d.portCount >= 3) {
        d.portLoName = "PORTB"; d.portHiName = "PORTC"; d.trisLoName = "TRISB"; d.trisHiName = "TRISC";
      }
      break;
  }
  // A one-port 12-bit device file lists TRISIO at the TRISB copy's address
  // as the file gives BANK0_START; it follows the copy when that moves.
  if (IsCore12())
    if (const int row = s.Variables.Find("TRISIO"); row >= 0)
      s.Variables.Row(static_cast<std::size_t>(row)).value = *TrisShadowAddress("TRISIO");
  struct Alias {
    const char* name;
    const std::string& target;
    bool tris;
  };
  const Alias aliases[] = {{"PORTLO", d.portLoName, false},
                           {"PORTHI", d.portHiName, false},
                           {"TRISLO", d.trisLoName, true},
                           {"TRISHI", d.trisHiName, true}};
  for (const Alias& alias : aliases) {
    // An alias of a register the device lacks (PORTB on a part with ports A
    // and C) is left undeclared: a program that uses it is told so, rather
    // than reaching address 0 (INDF) unawares. The alias is written as the
    // register's own name, so code that reads or writes it selects the
    // register's bank.
    if (const auto address = PortAliasTarget(alias.target, alias.tris))
      AddPredefined(alias.name, TC_BYTE, *address, alias.target);
  }
  AddPredefined("XTAL", TC_CONST, s.Declare.XTAL, std::to_string(s.Declare.XTAL));
  AddPredefined("_DEFAULT_PIC_PAGES", TC_CONST, d.filePicPages, std::to_string(d.filePicPages));
  for (const char* name : kReservedNames) AddPredefined(name, TC_BYTE, 0, "");
}

void PlaceFixedSystemVariables() {
  auto& s = State();
  auto& d = s.Device;
  const bool usb = d.ONBOARD_USB == 1;
  if (ContextSaveNeeded() && !s.Declare.ICD_REQ) {
    FixedRows rows(static_cast<std::int32_t>(FirstRamAddress()));
    auto reserve = [&](const char* name) {
      rows.Add(name, SK_CONTEXT);
      --d.BANK0_END;
    };
    ReserveWsaveMirrors(d, d.BANK0_END);
    reserve("WSAVE");
    reserve("SSAVE");
    if (d.PIC_PAGES > 1) reserve("PSAVE");
    if (s.Declare.ProgramFsrContextSave) reserve("FSRSAVE");
    if (usb) {
      reserve("_GP_TEMP");
      reserve("TEMP");
    }
  }
  FixedRows rows(static_cast<std::int32_t>(FirstRamAddress()));
  if (IsCore12()) {
    AddTrisShadows(rows);
    rows.AddAll(kSystem12, SK_SYSTEM_FIXED);
  } else if (IsCore14()) {
    rows.AddAll(kSystem14, SK_SYSTEM_FIXED);
    if (usb) {
      FixedRows usbRows(d.BANK2_END - 55);
      usbRows.AddAll(kUsbRows, SK_USB);
      d.BANK2_END -= 55;
    }
  } else {
    if (s.Dispatch.InterruptsOn) {
      if (s.Declare.ProgramFsrContextSave) {
        rows.Add("FSR0SAVE", SK_CONTEXT);
        rows.Add("FSR0SAVEH", SK_CONTEXT);
      }
      rows.Add("BSRSAVE", SK_CONTEXT);
      rows.Add("SSAVE", SK_CONTEXT);
      rows.Add("WSAVE", SK_CONTEXT);
    }
    rows.AddAll(kSystem16, SK_SYSTEM_FIXED);
  }
}

void PlaceFixedAddressVariables() {
  auto& s = State();
  auto& d = s.Device;
  if (IsCore12()) {
    FixedRows rows(static_cast<std::int32_t>(FirstRamAddress()));
    AddTrisShadows(rows);
    rows.Add("OPTION_REG", SK_SYSTEM_FIXED);
  }
  if (ContextSaveNeeded()) {
    if (s.Declare.ICD_REQ) {
      const std::int32_t slots = d.PIC_PAGES <= 1 ? 3 : 4;
      d.BANK0_START += slots;
      d.AVAILABLE_RAM -= slots;
      for (int bank = 1; bank <= 3 && bank < d.RAM_BANKS; ++bank) {
        ++BankStart(d, bank);
        --d.AVAILABLE_RAM;
      }
    } else {
      FixedRows rows(d.BANK0_END + 1);
      if (d.ONBOARD_USB == 1) {
        rows.Add("TEMP", SK_CONTEXT);
        rows.Add("_GP_TEMP", SK_CONTEXT);
      }
      if (s.Declare.ProgramFsrContextSave) rows.Add("FSRSAVE", SK_CONTEXT);
      if (d.PIC_PAGES > 1) rows.Add("PSAVE", SK_CONTEXT);
      rows.Add("SSAVE", SK_CONTEXT);
      rows.Add("WSAVE", SK_CONTEXT);
    }
  }
  if (s.Declare.ICD_REQ && !IsCore16()) {
    const std::int32_t oldEnd = d.BANK0_END;
    d.BANK0_END = d.icdRam - 1;
    d.AVAILABLE_RAM -= oldEnd - d.icdRam;
  }
  if (d.ONBOARD_USB == 1) {
    FixedRows rows(d.BANK2_END + 1);
    rows.AddAll(kUsbRows, SK_USB);
  }
}

void MarkTrisShadows() {
  auto& s = State();
  auto& e = s.Emit;
  const std::int32_t ports = s.Device.portCount;
  e.TrisAInUse = ports >= 2;
  e.TrisBInUse = ports >= 1;
  e.TrisCInUse = ports >= 3;
}
