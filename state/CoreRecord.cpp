// The three core records.
#include "state/CoreRecord.h"

#include <iterator>

namespace {

// The dialect words of the library's rows (library/README.md), per core.
constexpr CoreSpelling kDialect12[] = {
    {"{bra}", "goto"},        {"{rcall}", "call"},       {"{rlf}", "rlf"},        {"{rrf}", "rrf"},
    {"{skpc}", "btfss {STATUS},0"}, {"{skpnc}", "btfsc {STATUS},0"}, {"{return}", "retlw 0"}, {"{indf}", "{INDF}"},
};
constexpr CoreSpelling kDialect14[] = {
    {"{bra}", "goto"}, {"{rcall}", "call"},   {"{rlf}", "rlf"},         {"{rrf}", "rrf"},
    {"{skpc}", "skpc"}, {"{skpnc}", "skpnc"}, {"{return}", "return"}, {"{indf}", "{INDF}"},
    {"{bank1}", "bsf {STATUS},5"}, {"{bank0}", "bcf {STATUS},5"},  // RP0: bank 1 from bank 0, and back
    {"{irp1}", "bsf {STATUS},7"},  {"{irp0}", "bcf {STATUS},7"},   // IRP: the indirect address's ninth bit
    {"{skpnirp}", "btfsc {STATUS},7"},  // skip when IRP is clear
};
constexpr CoreSpelling kDialect16[] = {
    {"{bra}", "bra"},   {"{rcall}", "rcall"}, {"{rlf}", "rlcf"},        {"{rrf}", "rrcf"},
    {"{skpc}", "skpc"}, {"{skpnc}", "skpnc"}, {"{return}", "return"}, {"{indf}", "{INDF0}"},
};

// The instructions the 16-bit core spells otherwise, as the emitters write
// them.
constexpr CoreSpelling kRenamed16[] = {{"Rlf", "Rlcf"}, {"Rrf", "Rrcf"}};

// The float library's interface (state/CoreRecord.h, FloatLibraryRecord).
// FL14SC.INC keeps BARG beside AARG and gives the integer back in AARG,
// lowest byte first, then from the top; FLM_SRC.INC gives its low byte in
// W and the others in AARG from the top.
constexpr std::string_view kToInteger14[] = {"_AARGB4"};
constexpr std::string_view kToIntegerW[] = {"ZQZ", "_FP_TEMP"};
constexpr std::string_view kAddBytes14[] = {"_AARGB4", "_AARGB5"};
constexpr std::string_view kDivideBytes14[] = {"_FP_TEMPB1", "_AARGB4", "_AARGB5"};
constexpr std::string_view kProductBytesW[] = {"ZQZ", "ZQZH", "ZQZHH"};

constexpr FloatLibraryRecord kFloat14 = {
    .integerResult = {"QMZ_AARG", "QMZ_AARGHHH", "QMZ_AARGHH", "QMZ_AARGH"},
    .integerStaysInAarg = false,
    .aargWithBarg = true,
    .functions = false,
    .toIntegerBytes = kToInteger14,
    .addBytes = kAddBytes14,
    .multiplyBytes = kAddBytes14,
    .divideBytes = kDivideBytes14,
};
constexpr FloatLibraryRecord kFloatW = {
    .integerResult = {"W", "QMZ_AARGHH", "QMZ_AARGH", "QMZ_AARG"},
    .integerStaysInAarg = true,
    .aargWithBarg = false,
    .functions = true,
    .toIntegerBytes = kToIntegerW,
    .addBytes = {},
    .multiplyBytes = kProductBytesW,
    .divideBytes = kProductBytesW,
};

using C = Capability;
// Index of a capability in the capabilities array, by the same cast CoreRecord::Can makes.
constexpr int Cap(C c) { return static_cast<int>(c); }

// The value-initialized record starts with zeros, false flags and empty names, so a builder
// assigns only what its core has. Here directionOffset stays 0 and tablePointer empty;
// bankRegister and indirectAddress are both FSR, which makes IndirectSelectsBank() true.
constexpr CoreRecord Record12() {
  CoreRecord r{};
  r.set = k12;
  r.index = 0;
  r.kind = 12;
  r.deviceCore = 12;
  r.addressUnit = 1;
  r.wordMask = 0xFFF;
  r.pageRegister = "STATUS";  // PA0, PA1
  r.pageRegisterAddress = 3;
  r.pageBit = 5;
  r.pageWords = 512;
  r.pageAddressBit = 9;
  // PageBits then ignores the page count it is given: 1024 words span two pages and need one bit,
  // 2048 span four and need two.
  r.pagesFromCodeSize = true;
  // Half of pageWords, so Callable(0x2FF) holds (offset 255) and Callable(0x300) does not (offset
  // 256).
  r.callableWords = 256;
  r.bankRegister = "FSR";
  r.bankRegisterAddress = 4;
  r.bankBit = 5;
  r.bankMask = 0x60;
  r.bankShift = 5;
  r.indirectData = "INDF";
  r.indirectAddress = "FSR";
  r.ramAddressBytes = 1;
  r.capabilities[Cap(C::SoftwareStack)] = true;
  r.capabilities[Cap(C::TrisInstruction)] = true;
  r.floatLibrary = kFloatW;
  // Changes this record's copy only; kFloatW, which the 16-bit record takes too, keeps its
  // functions.
  r.floatLibrary.functions = false;
  r.dialect = kDialect12;
  return r;
}

constexpr CoreRecord Record14() {
  CoreRecord r{};
  r.set = k14;
  r.index = 1;
  r.kind = 14;
  r.deviceCore = 14;
  r.addressUnit = 1;
  r.wordMask = 0x3FFF;
  r.pageRegister = "PCLATH";
  r.pageRegisterAddress = 10;
  r.pageBit = 3;
  r.pageWords = 2048;
  r.pageAddressBit = 11;
  r.callableWords = 2048;
  r.bankRegister = "STATUS";  // RP0, RP1
  r.bankRegisterAddress = 3;
  r.bankBit = 5;
  // With the shift of 7, address 0x185 is in bank 3 at offset 5.
  r.bankMask = 0x180;
  r.bankShift = 7;
  r.indirectData = "INDF";
  r.indirectAddress = "FSR";
  r.indirectHighRegister = "STATUS";  // IRP
  r.indirectHighAddress = 3;
  r.indirectHighBit = 7;
  // Bit 7 is a bank bit here, so DirectionOperand reduces the sum to its bank offset: port 6 gives
  // 0x86, written as operand 6.
  r.directionOffset = 0x80;
  r.ramAddressBytes = 1;
  r.capabilities[Cap(C::Interrupts)] = true;
  r.capabilities[Cap(C::AddSubLiteral)] = true;
  r.capabilities[Cap(C::Return)] = true;
  r.floatLibrary = kFloat14;
  r.dialect = kDialect14;
  return r;
}

constexpr CoreRecord Record16() {
  CoreRecord r{};
  r.set = k16;
  r.index = 2;
  r.kind = 16;
  // Differs from kind (16), so a device number must go through CoreRecordOfDevice and a width
  // through CoreRecordOfKind.
  r.deviceCore = 18;
  r.addressUnit = 2;
  r.wordMask = 0xFFFF;
  r.pageRegister = "PCLATH";  // computed jumps only: calls and jumps reach the whole memory
  r.pageRegisterAddress = 0xFFA;
  r.pageBit = 0;
  // Zero also keeps the page arithmetic from dividing by it: PageBits returns 0, PagesSpanned 1
  // and Callable true before callableWords, left at 0, is looked at.
  r.pageWords = 0;
  r.bankRegister = "BSR";
  r.bankRegisterAddress = 0xFE0;
  r.bankBit = 0;
  r.bankMask = 0xF00;
  r.bankShift = 8;
  r.indirectData = "INDF0";
  r.indirectAddress = "FSR0L";
  r.tablePointer = "TBLPTRL";
  // Less than a bank, so DirectionOperand keeps the full address: port 0xF80 gives 0xF92.
  r.directionOffset = 18;
  r.ramAddressBytes = 2;
  r.capabilities[Cap(C::Interrupts)] = true;
  r.capabilities[Cap(C::AddSubLiteral)] = true;
  r.capabilities[Cap(C::Branches)] = true;
  r.capabilities[Cap(C::Setf)] = true;
  r.capabilities[Cap(C::WregFile)] = true;
  r.capabilities[Cap(C::Multiply)] = true;
  r.capabilities[Cap(C::CarryArithmetic)] = true;
  r.capabilities[Cap(C::FileToFile)] = true;
  r.capabilities[Cap(C::Movlb)] = true;
  r.capabilities[Cap(C::Return)] = true;
  r.capabilities[Cap(C::CompareSkip)] = true;
  r.capabilities[Cap(C::InterruptPriorities)] = true;
  r.capabilities[Cap(C::ProgramContextSave)] = true;
  r.floatLibrary = kFloatW;
  r.dialect = kDialect16;
  r.renamed = kRenamed16;
  return r;
}

// Built at compile time with static lifetime, so the references the lookups below return stay
// valid for the whole run.
constexpr CoreRecord kCore12 = Record12();
constexpr CoreRecord kCore14 = Record14();
constexpr CoreRecord kCore16 = Record16();

}  // namespace

// Each round takes two digits, then needs the end of the text or a '/'. "14/16" gives k14 | k16;
// an empty text, "14/" or "14/15" gives kNoCore, dropping what was already read. A repeated core
// changes nothing.
CoreSet ParseCoreSet(std::string_view text) {
  CoreSet cores = kNoCore;
  while (true) {
    const std::string_view number = text.substr(0, 2);
    const CoreSet core = number == "12" ? k12 : number == "14" ? k14 : number == "16" ? k16 : kNoCore;
    if (core == kNoCore) return kNoCore;
    cores = cores | core;
    if (text.size() == 2) return cores;
    // The index is in range: a matched number means at least two characters, and exactly two
    // returned above.
    if (text[2] != '/') return kNoCore;
    text.remove_prefix(3);
  }
}

int CoreRecord::PageBits(std::uint32_t codeWords, std::int32_t pages) const {
  if (pageWords == 0) return 0;
  return PageBitsFor(pagesFromCodeSize ? PagesSpanned(codeWords) : pages);
}

std::int64_t CoreRecord::PagesSpanned(std::uint32_t codeWords) const {
  if (pageWords == 0) return 1;
  // Rounds up: 1025 words in pages of 512 give 1536 / 512 = 3. The sum is made in 64 bits so that
  // a count near the 32-bit limit cannot wrap.
  const std::int64_t pages = (static_cast<std::int64_t>(codeWords) + pageWords - 1) / pageWords;
  // An empty program divides to 0 but still occupies one page.
  return pages < 1 ? 1 : pages;
}

// The pointer leads into the core's constant table, so it outlives the call; the word must match
// exactly, braces included.
const std::string_view* CoreRecord::Dialect(std::string_view word) const {
  for (const CoreSpelling& s : dialect)
    if (s.word == word) return &s.form;
  return nullptr;
}

// Without a match the result is the caller's own view, valid only as long as the text behind it.
std::string_view CoreRecord::Spelling(std::string_view name) const {
  for (const CoreSpelling& s : renamed)
    if (s.word == name) return s.form;
  return name;
}

// Expects a single core: a joined set such as k12 | k16 equals neither test and yields the 14-bit
// record.
const CoreRecord& CoreRecordOf(CoreSet core) {
  return core == k12 ? kCore12 : core == k16 ? kCore16 : kCore14;
}

const CoreRecord& CoreRecordOfKind(int kind) {
  return kind == 12 ? kCore12 : kind == 16 ? kCore16 : kCore14;
}

// The 16-bit core is 18 here; passing its width, 16, would yield the 14-bit record.
const CoreRecord& CoreRecordOfDevice(std::uint8_t deviceCore) {
  return deviceCore == 12 ? kCore12 : deviceCore == 18 ? kCore16 : kCore14;
}

// Asks each record in turn, so the set follows the builders above: Interrupts gives k14 | k16.
// Capability::Count is not a valid argument, as it indexes one past the array.
CoreSet CoresWith(Capability capability) {
  CoreSet cores = kNoCore;
  for (const CoreRecord* core : {&kCore12, &kCore14, &kCore16})
    if (core->Can(capability)) cores = cores | core->set;
  return cores;
}
