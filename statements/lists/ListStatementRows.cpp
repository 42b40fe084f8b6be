#include "statements/lists/ListStatementRows.h"

#include <cassert>
#include <string>

#include "core/Diagnostics.h"
#include "core/SystemVariables.h"
#include "state/CompilerState.h"

namespace {

using K = ListItemKind;
using R = ItemRefusal;

// "<word> modifier is not supported with this command"
constexpr ErrorCode kModifierNotHere = 62;

constexpr R kNotInVersion{ERR_NOT_IN_THIS_VERSION, R::KeywordAndWord};
constexpr R kModifier{kModifierNotHere, R::Word};
constexpr R kQuoted{ERR_QUOTED_NOT_HERE, R::Fixed, ""};

// A list that sends: what it cannot send is not in this version.
constexpr ListRefusals kSendRefusals = RefusalsOf(kNotInVersion, {{K::Substring, {ERR_NOT_IN_THIS_VERSION, R::Word}}});
// A list that reads from a bus into variables.
constexpr ListRefusals kBusReadRefusals = RefusalsOf(
    kNotInVersion,
    {{K::Text, kQuoted}, {K::Number, kModifier}, {K::PrefixedNumber, kModifier}, {K::Substring, kModifier}});
// The lists of plain values either way (1-wire, shift registers, X-10,
// tones, EEPROM writes): no numbers as text, no display commands.
constexpr ListRefusals kValueRefusals =
    RefusalsOf(kNotInVersion, {{K::Text, kQuoted},
                               {K::Number, kModifier},
                               {K::PrefixedNumber, kModifier},
                               {K::DecPrefix, {kModifierNotHere, R::Fixed, "ASCII"}},
                               {K::Str, kModifier},
                               {K::Rep, kModifier},
                               {K::Substring, kModifier}});
// A serial input list.
constexpr R kGeneral{ERR_SYNTAX, R::Fixed, "General"};
constexpr ListRefusals kSerialInputRefusals =
    RefusalsOf(kGeneral, {{K::Number, kModifier}, {K::PrefixedNumber, kModifier}, {K::Substring, kModifier}});

constexpr ListItemKinds kSends = KindsOf({K::Text, K::Number, K::PrefixedNumber, K::DecPrefix, K::Str, K::Rep,
                                          K::Cstr, K::Estr, K::Cls, K::At, K::Value});
constexpr ListItemKinds kBusSends =
    KindsOf({K::Text, K::Number, K::PrefixedNumber, K::DecPrefix, K::Str, K::Rep, K::Value});
constexpr ListItemKinds kSerialReads = KindsOf({K::Number, K::Str, K::Value});
// The 12-bit core has neither the numeric readers nor STR's loop.
constexpr ListItemKinds kSerialReadsNotOnCore12 = KindsOf({K::Number, K::PrefixedNumber, K::Str});
constexpr ListItemKinds kArraysAndValues = KindsOf({K::Str, K::Value});
constexpr ListItemKinds kValues = KindsOf({K::Value});
constexpr ListItemKinds kTextAndValues = KindsOf({K::Text, K::Value});

constexpr const char* kSerialOutSoft[] = {"GPR", kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ1", "ZQ1H"};
constexpr const char* kSerialOutUsart[] = {kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ3H", "ZQ4"};
constexpr const char* kSerialOutUsartBrackets[] = {kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ4"};
constexpr const char* kSerout[] = {"GPR", kPrintDeviceCode, "GEN", "GENH", "GEN3", "GEN3H", "ZQ0", "ZQ0H", "ZQ1",
                                   "ZQ1H", "ZQ2", "ZQ3", "ZQ3H", "ZQ4", "ZQ5", "ZQ5H", "ZQ7", "ZQ7H"};
constexpr const char* kPrint[] = {kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ3", "ZQ3H", "ZQ4"};
constexpr const char* kGlcdPrint[] = {kLibraryFlags,  kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ3", "ZQ3H", "ZQ4",  "GPR", "GEN3",
                                     "GEN3H", "ZQ2", "ZQ2H", "ZQ5", "ZQ5H", "ZQ6", "ZQ6H", "ZQ7H", "_GLCD_XPOS"};
constexpr const char* kSerialIn[] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ7"};
constexpr const char* kBusOut[] = {kLibraryFlags, kPrintDeviceCode, "GPR", "ZQ1", "ZQ1H", "ZQ3", "ZQ4"};
constexpr const char* kBusIn[] = {kLibraryFlags, "GPR", "ZQ1", "ZQ1H", "ZQ3", "ZQ4"};
constexpr const char* kOneWire[] = {"GEN", "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "GPR"};

// The table statements: a LOOKDOWN counts its entries in ZQ1; a long table
// fetches an entry into ZQ0:ZQ0H (its number in ZQ1, on the 14-bit core in
// two bytes), and a long search holds the value in ZQ1:ZQ1H (ZQ3:ZQ3H on the
// 12-bit core, whose l@kl works in ZQ1) and its count in ZQ2.
constexpr const char* kLookdown[] = {"ZQ1"};
constexpr const char* kLongTable[] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ4"};
constexpr const char* kLongTable14[] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ4", "ZQ1H"};
constexpr const char* kLongSearch12[] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ4", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"};
constexpr const char* kLongSearch14[] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ4", "ZQ3", "ZQ1H", "ZQ2", "ZQ2H", "GPR"};
constexpr const char* kLongSearch16[] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ4", "ZQ1H", "ZQ2", "ZQ2H", "GPR"};
constexpr const char* kLongJumps[] = {"ZQ0", "ZQ1"};

// A table of constants takes texts and values, a jump table labels.
constexpr ListRefusals kLabelRefusals = RefusalsOf(kQuoted, {});
// A table's entries: a byte returned by Retlw (read as program memory on the
// 16-bit core); a long entry's bytes and descriptor, three Retlw or two
// words of data; a label jumped to, by a Goto of the table's page (with a
// check that it lies there), or by Bra.
constexpr const char* kByteEntry = "Retlw v";
constexpr ByCore<const char*> kLongEntry{"Retlw lo; Retlw hi; Retlw d", "Retlw lo; Retlw hi; Retlw d",
                                         "DB lo,hi; DB d,0"};
constexpr ByCore<const char*> kJumpEntry{"InPage L; Goto L", "InPage L; Goto L", "Bra L"};
// A long jump's entry: a Goto behind its own page bits, the label's address
// fetched as two Retlw, or a Goto that reaches all of the code.
constexpr ByCore<const char*> kLongJumpEntry{"PageBits L; Goto L", "Retlw high L; Retlw low L", "Goto L"};

const ListStatementRow kRows[] = {
    // ---- serial outputs: values low byte first; numbers, STR, REP through ch@snd to the device code
    {.keyword = "RSOUT", .device = ListDevice::SoftwareSerial, .byteRoutine = "Rsout", .textRoutine = "rsout@mstr",
     .deviceCode = "64", .request = "rsout", .variables = kSerialOutSoft, .items = kSends, .refusals = &kSendRefusals},
    {.keyword = "HRSOUT", .device = ListDevice::Usart1, .byteRoutine = "HRsout", .textRoutine = "hrsout@mstr",
     .deviceCode = "4", .request = "hrsout", .variables = kSerialOutUsart, .items = kSends,
     .refusals = &kSendRefusals},
    {.keyword = "HSEROUT", .brackets = true, .device = ListDevice::Usart1, .byteRoutine = "HRsout",
     .textRoutine = "hrsout@mstr", .deviceCode = "4", .request = "hrsout", .variables = kSerialOutUsartBrackets,
     .items = kSends, .refusals = &kSendRefusals},
    {.keyword = "HRSOUT2", .device = ListDevice::Usart2, .byteRoutine = "HRsout@2", .textRoutine = "hrsout2@mstr",
     .deviceCode = "0", .request = "hrsout@2", .variables = kSerialOutUsart, .items = kSends,
     .refusals = &kSendRefusals},
    {.keyword = "HSEROUT2", .brackets = true, .device = ListDevice::Usart2, .byteRoutine = "HRsout@2",
     .textRoutine = "hrsout2@mstr", .deviceCode = "0", .request = "hrsout@2", .variables = kSerialOutUsartBrackets,
     .items = kSends, .refusals = &kSendRefusals},
    // The pin's routine; with a flow pin sro@f (16), with a time-out sro@t (8).
    {.keyword = "SEROUT", .brackets = true, .device = ListDevice::SerialPin, .byteRoutine = "serout",
     .deviceCode = "32", .request = "serout",
     .variables = kSerout,
     .items = kSends, .refusals = &kSendRefusals},
    // ---- text and graphic displays: a value is one character
    {.keyword = "PRINT", .device = ListDevice::TextLcd, .byteRoutine = "Print", .textRoutine = "print@mstr",
     .deviceCode = "128", .request = "print", .variables = kPrint,
     .items = kSends, .refusals = &kSendRefusals},
    {.keyword = "GLCD PRINT", .device = ListDevice::GraphicLcd, .byteRoutine = "Print", .deviceCode = "128",
     .request = "print", .variables = kGlcdPrint, .items = kSends, .refusals = &kSendRefusals},
    // ---- serial inputs: the numeric readers take the receive code (RPFH)
    {.keyword = "RSIN", .device = ListDevice::SoftwareSerial, .byteRoutine = "rsin", .timedRoutine = "rsin2",
     .deviceCode = "7", .timedDeviceCode = "6", .variables = kSerialIn, .items = kSerialReads, .notOnCore12 = kSerialReadsNotOnCore12,
     .refusals = &kSerialInputRefusals},
    {.keyword = "HRSIN", .device = ListDevice::Usart1, .byteRoutine = "hrsin", .timedRoutine = "hrsin2",
     .parityRoutine = "hs@par", .deviceCode = "1", .timedDeviceCode = "0", .variables = kSerialIn,
     .items = kSerialReads, .notOnCore12 = kSerialReadsNotOnCore12, .refusals = &kSerialInputRefusals},
    {.keyword = "HSERIN", .brackets = true, .device = ListDevice::Usart1, .byteRoutine = "hrsin",
     .timedRoutine = "hrsin2", .parityRoutine = "hs@par", .deviceCode = "1", .timedDeviceCode = "0",
     .variables = kSerialIn, .items = kSerialReads, .notOnCore12 = kSerialReadsNotOnCore12, .refusals = &kSerialInputRefusals},
    {.keyword = "HRSIN2", .device = ListDevice::Usart2, .byteRoutine = "hrsin@2", .timedRoutine = "hrsinto@2",
     .parityRoutine = "hs@par2", .deviceCode = "9", .timedDeviceCode = "8", .variables = kSerialIn,
     .items = kSerialReads, .notOnCore12 = kSerialReadsNotOnCore12, .refusals = &kSerialInputRefusals},
    {.keyword = "HSERIN2", .brackets = true, .device = ListDevice::Usart2, .byteRoutine = "hrsin@2",
     .timedRoutine = "hrsinto@2", .parityRoutine = "hs@par2", .deviceCode = "9", .timedDeviceCode = "8",
     .variables = kSerialIn, .items = kSerialReads, .notOnCore12 = kSerialReadsNotOnCore12, .refusals = &kSerialInputRefusals},
    // With a flow pin srin@f (4), with both srin@ft (2).
    {.keyword = "SERIN", .brackets = true, .device = ListDevice::SerialPin, .byteRoutine = "serin",
     .timedRoutine = "srin@t", .deviceCode = "5", .timedDeviceCode = "3", .variables = kSerialIn,
     .items = kSerialReads, .notOnCore12 = kSerialReadsNotOnCore12, .refusals = &kSerialInputRefusals},
    // ---- I2C: values high byte first; the last byte ends the transfer (STOP)
    {.keyword = "BUSOUT", .brackets = true, .device = ListDevice::SoftwareI2c, .byteRoutine = "Busout",
     .lastByteRoutine = "Busout2", .aloneRoutine = "Busoutb", .endRoutine = "bus@stp", .deviceCode = "3",
     .byteOrder = ByteOrder::HighFirst, .request = "busout", .aloneRequest = "busoutb", .variables = kBusOut,
     .items = kBusSends, .refusals = &kSendRefusals},
    {.keyword = "BUSIN", .brackets = true, .device = ListDevice::SoftwareI2c, .byteRoutine = "Busin",
     .lastByteRoutine = "Busin2", .aloneRoutine = "Businb", .endRoutine = "bus@stp", .ackRoutine = "bus@ack",
     .byteOrder = ByteOrder::HighFirst, .request = "busin", .aloneRequest = "businb", .variables = kBusIn,
     .items = kArraysAndValues, .refusals = &kBusReadRefusals},
    {.keyword = "HBUSOUT", .brackets = true, .device = ListDevice::Mssp, .byteRoutine = "HBusout",
     .lastByteRoutine = "HBusout2", .aloneRoutine = "HBusoutb", .endRoutine = "Hbus@stp", .deviceCode = "1",
     .byteOrder = ByteOrder::HighFirst, .request = "hbusout", .aloneRequest = "hbusoutb", .variables = kBusOut,
     .items = kBusSends, .refusals = &kSendRefusals},
    {.keyword = "HBUSIN", .brackets = true, .device = ListDevice::Mssp, .byteRoutine = "HBusin",
     .lastByteRoutine = "HBusin2", .aloneRoutine = "HBusinb", .endRoutine = "Hbus@stp", .ackRoutine = "Hbus@ack",
     .byteOrder = ByteOrder::HighFirst, .request = "hbusin", .aloneRequest = "hbusinb", .variables = kBusIn,
     .items = kArraysAndValues, .refusals = &kBusReadRefusals},
    // ---- 1-wire: a reset before and after the transfer, as the mode asks
    {.keyword = "OWRITE", .brackets = true, .device = ListDevice::OneWire, .byteRoutine = "ow@out",
     .startRoutine = "ow@rst2", .endRoutine = "ow@rst1", .variables = kOneWire, .items = kArraysAndValues,
     .refusals = &kValueRefusals},
    {.keyword = "OREAD", .brackets = true, .device = ListDevice::OneWire, .byteRoutine = "Ow@in",
     .startRoutine = "Ow@rst2", .endRoutine = "Ow@rst1", .variables = kOneWire, .items = kArraysAndValues,
     .refusals = &kValueRefusals},
    // ---- data EEPROM and program memory: values low byte first; a text
    // read as written (a backslash is a character of it)
    {.keyword = "EWRITE", .brackets = true, .device = ListDevice::DataEeprom, .byteRoutine = "ee@wr",
     .request = "ee@wr", .items = kTextAndValues},
    {.keyword = "CWRITE", .brackets = true, .device = ListDevice::ProgramMemory, .byteRoutine = "c@write",
     .endRoutine = "c@wrend", .request = "c@write", .items = kTextAndValues},
    // ---- shift registers: each value with its bit count (value\bits)
    {.keyword = "SHOUT", .brackets = true, .device = ListDevice::ShiftPins, .byteRoutine = "Sh@ot8",
     .countedRoutine = "Sh@ot", .request = "sh@ot", .items = kArraysAndValues, .refusals = &kValueRefusals},
    {.keyword = "SHIN", .brackets = true, .device = ListDevice::ShiftPins, .byteRoutine = "Sh@in8",
     .countedRoutine = "Sh@in", .request = "sh@in", .items = kArraysAndValues, .refusals = &kValueRefusals},
    // ---- house\key[\repeats] out, codes in
    {.keyword = "XOUT", .brackets = true, .device = ListDevice::X10Pins, .byteRoutine = "x@out2",
     .countedRoutine = "x@out", .request = "x@out", .items = kValues, .refusals = &kValueRefusals},
    {.keyword = "XIN", .brackets = true, .device = ListDevice::X10Pins, .byteRoutine = "x@in",
     .timedRoutine = "x@in2", .request = "x@in2", .items = kValues, .refusals = &kValueRefusals},
    // ---- tones: each value (or group) one call
    {.keyword = "SOUND", .brackets = true, .device = ListDevice::TonePin, .byteRoutine = "Noise",
     .request = "noise", .items = kValues},
    {.keyword = "SOUND2", .brackets = true, .device = ListDevice::TonePin, .byteRoutine = "snd@2",
     .request = "snd@2", .items = kValues, .refusals = &kValueRefusals},
    {.keyword = "DTMFOUT", .brackets = true, .device = ListDevice::TonePin, .byteRoutine = "dtmf@o",
     .request = "dtmf@o", .items = kValues, .refusals = &kValueRefusals},
    // ---- tables of constants: a text gives an entry per character
    {.keyword = "LOOKUP", .brackets = true, .device = ListDevice::CodeTable, .items = kTextAndValues,
     .entry = kByteEntry},
    {.keyword = "LOOKDOWN", .brackets = true, .device = ListDevice::CodeTable, .variables = kLookdown,
     .items = kTextAndValues, .entry = kByteEntry},
    // The long forms: an entry is a value, or the address of a label or variable, read by l@kl.
    {.keyword = "LOOKUPL", .cores = k12 | k16, .brackets = true, .device = ListDevice::CodeTable,
     .byteRoutine = "l@kl", .request = "l@kl", .variables = kLongTable, .items = kTextAndValues,
     .entry = kLongEntry},
    {.keyword = "LOOKUPL", .cores = k14, .brackets = true, .device = ListDevice::CodeTable, .byteRoutine = "l@kl",
     .request = "l@kl", .variables = kLongTable14, .items = kTextAndValues, .entry = kLongEntry},
    {.keyword = "LOOKDOWNL", .cores = k12, .brackets = true, .device = ListDevice::CodeTable, .byteRoutine = "l@kl",
     .searchRoutine = "t@st", .request = "l@kl", .variables = kLongSearch12, .items = kTextAndValues,
     .entry = kLongEntry},
    {.keyword = "LOOKDOWNL", .cores = k14, .brackets = true, .device = ListDevice::CodeTable, .byteRoutine = "l@kl",
     .searchRoutine = "t@st", .request = "l@kl", .variables = kLongSearch14, .items = kTextAndValues,
     .entry = kLongEntry},
    {.keyword = "LOOKDOWNL", .cores = k16, .brackets = true, .device = ListDevice::CodeTable, .byteRoutine = "l@kl",
     .searchRoutine = "t@st", .request = "l@kl", .variables = kLongSearch16, .items = kTextAndValues,
     .entry = kLongEntry},
    // ---- jump tables: each item a label
    {.keyword = "BRANCH", .brackets = true, .device = ListDevice::JumpTable, .items = kValues,
     .refusals = &kLabelRefusals, .entry = kJumpEntry},
    {.keyword = "BRANCHL", .brackets = true, .device = ListDevice::JumpTable, .variables = kLongJumps,
     .items = kValues, .refusals = &kLabelRefusals, .entry = kLongJumpEntry},
    {.keyword = "ON GOTO", .device = ListDevice::JumpTable, .items = kValues, .refusals = &kLabelRefusals,
     .entry = kJumpEntry},
    {.keyword = "ON GOTOL", .device = ListDevice::JumpTable, .items = kValues, .refusals = &kLabelRefusals,
     .entry = kLongJumpEntry},
    // ON GOSUB pushes the exit as the return address (TOS): the 16-bit core's alone.
    {.keyword = "ON GOSUB", .cores = k16, .device = ListDevice::JumpTable, .items = kValues,
     .refusals = &kLabelRefusals, .entry = "Goto L"},
};

}  // namespace

const ListStatementRow& ListRow(std::string_view keyword) {
  for (const ListStatementRow& row : kRows)
    if (keyword == row.keyword && Core().In(row.cores)) return row;
  // Every caller names its own statement: a keyword without a row is a
  // fault of the compiler, found by the table's test.
  assert(!"list statement without a row");
  return kRows[0];
}

bool RefusedOnRowCores(std::string_view keyword) {
  CoreSet cores = kNoCore;
  for (const ListStatementRow& row : kRows)
    if (keyword == row.keyword) cores = cores | row.cores;
  return RefusedOnCore(keyword, cores);
}

void EnsureRowVariables(const ListStatementRow& row) {
  for (const char* name : row.variables) EnsureSystemVariable(name);
}

std::span<const ListStatementRow> ListRows() { return kRows; }

bool RowTakesItem(const ListStatementRow& row, const ListItem& item) {
  const unsigned kind = static_cast<unsigned>(item.kind);
  if (IsCore12() && ((row.notOnCore12 >> kind) & 1u)) return Fail(ERR_NOT_ON_CORE12, item.word);
  if (row.Takes(item.kind)) return true;
  const ItemRefusal refusal = row.refusals ? (*row.refusals)[kind] : kNotInVersion;
  switch (refusal.names) {
  case ItemRefusal::Word: return Fail(refusal.code, item.word);
  case ItemRefusal::KeywordAndWord: return Fail(refusal.code, std::string(row.keyword) + " " + item.word);
  case ItemRefusal::Fixed: break;
  }
  return Fail(refusal.code, refusal.text);
}
