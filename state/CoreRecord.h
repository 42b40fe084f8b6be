#pragma once
// The target's instruction core as one record: what a generator asks of the
// core (its registers, the geometry of its code pages and RAM banks, what it
// can do and how its instructions are spelt) is a field here, read through
// Core(). There are three constant records, one per core; the device chooses
// one (its description file, or DECLARE CORE).
//
// A set of cores (CoreSet) names the cores a row serves: the library's
// routine rows and block order, the instruction table, the dispatcher's
// refusals and the keyword list all write it the same way, k12, k14, k16 or
// several joined (k14 | k16).
#include <cstdint>
#include <span>
#include <string_view>

enum CoreSet : std::uint8_t {
  kNoCore = 0,
  k12 = 1,
  k14 = 2,
  k16 = 4,
  kNot16 = k12 | k14,
  kNot12 = k14 | k16,
  kAllCores = k12 | k14 | k16,
};

constexpr CoreSet operator|(CoreSet a, CoreSet b) {
  return static_cast<CoreSet>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CoreSet operator&(CoreSet a, CoreSet b) {
  return static_cast<CoreSet>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

// The set a text names: cores by their width joined by '/' ("12", "14/16");
// kNoCore for any other text.
CoreSet ParseCoreSet(std::string_view text);

// What the core can do; a generator asks Core().Can(...), and a statement
// the core cannot compile is refused through the capability's text
// (core/Diagnostics.h, RefuseOnCore).
enum class Capability : std::uint8_t {
  Interrupts,      // an interrupt vector and RETFIE
  Branches,        // Bra, Rcall and the conditional branches (Bz, Bnc ...)
  AddSubLiteral,   // Addlw and Sublw
  CarryArithmetic, // Addwfc, Subwfb and Subfwb: a sum or difference through the carry
  Setf,            // Setf: a register set to 255 in one instruction
  WregFile,        // WREG is a register with an address (Movff, Incf WREG)
  FileToFile,      // Movff: a register copied to another without W
  Movlb,           // the bank register is written whole by Movlb (no bank bits to set one by one)
  SoftwareStack,   // GOSUB pushes its return through a table in the library
  TrisInstruction, // the direction registers and OPTION have no address: written by Tris
                   // and Option from RAM copies the program keeps
  Multiply,        // Mullw and Mulwf: an 8 x 8 product in PRODH:PRODL
  Return,          // Return: a routine gives W back as it left it (the 12-bit core
                   // returns by Retlw, which loads W: its routines leave results in RAM)
  CompareSkip,     // Cpfseq, Cpfsgt, Cpfslt and Tstfsz: a compare that skips
  InterruptPriorities, // a high- and a low-priority interrupt, each with its own vector
  ProgramContextSave,  // the handler saves the context by CONTEXT SAVE (elsewhere the
                       // library's vector saves it before the handler runs)
  Count,
};

// Two spellings of one instruction or phrase: the library's dialect word
// ("{bra}") or the emitters' instruction name ("Rlf"), and how the core
// writes it.
struct CoreSpelling {
  std::string_view word;
  std::string_view form;
};

// The float library's interface on a core (FL14SC.INC on the 14-bit core,
// FLM_SRC.INC on the 16-bit one): where INT@3232 leaves the integer it makes
// of AARG, and the work bytes the routines take besides AARG, BARG and the
// exponents and flags every routine shares.
struct FloatLibraryRecord {
  // The integer's bytes, lowest first: a variable of the library, or "W".
  std::string_view integerResult[4];
  // A DWORD result whose destination is AARG itself stays as INT@3232
  // leaves it.
  bool integerStaysInAarg;
  // A load into AARG declares BARG as well (the library's routines take both).
  bool aargWithBarg;
  // The library has the float functions (SIN, COS, SQR, LOG, EXP, POW ...);
  // elsewhere SIN, COS and SQR take their integer forms.
  bool functions;
  std::span<const std::string_view> toIntegerBytes;  // INT@3232
  std::span<const std::string_view> addBytes;        // FPA@32 and FPS@32
  std::span<const std::string_view> multiplyBytes;   // FPM@32
  std::span<const std::string_view> divideBytes;     // FPD@32
};

struct CoreRecord {
  CoreSet set;                  // k12, k14 or k16
  int index;                    // 0, 1 or 2: its place in a ByCore
  int kind;                     // the instruction width: 12, 14 or 16
  std::uint8_t deviceCore;      // the device file's number for it (12, 14, 18)
  int addressUnit;              // program-memory addresses per instruction word (2: bytes)
  std::uint32_t wordMask;       // an instruction word's bits (an erased word)

  // Code pages: the page-select bits lie in pageRegister (at
  // pageRegisterAddress) from bit pageBit up; a page holds pageWords words,
  // 2^pageAddressBit (0: the core has no pages to select). The page count
  // follows the code space when pagesFromCodeSize, else the device's
  // PIC_PAGES (which DECLARE PIC_PAGES changes). A Call and a computed jump
  // (a write of PCL) reach the first callableWords words of a page: the first
  // half on the 12-bit core, whose Call holds eight address bits and whose
  // PCL writes clear the ninth; the whole page elsewhere.
  std::string_view pageRegister;
  std::uint32_t pageRegisterAddress;
  int pageBit;
  std::uint32_t pageWords;
  int pageAddressBit;
  bool pagesFromCodeSize;
  std::uint32_t callableWords;

  // RAM banks: the bank of an address is (address & bankMask) >> bankShift,
  // selected in bankRegister (from bit bankBit up; the whole register on the
  // 16-bit core, by Movlb).
  std::string_view bankRegister;
  std::uint32_t bankRegisterAddress;
  int bankBit;
  std::uint32_t bankMask;
  int bankShift;

  // Indirect access and reading program memory.
  std::string_view indirectData;     // "INDF", "INDF0"
  std::string_view indirectAddress;  // "FSR", "FSR0L"
  // Where the indirect address holds eight bits and a RAM of 512 bytes needs
  // a ninth (the 14-bit core's IRP): its register and bit; empty elsewhere.
  std::string_view indirectHighRegister;
  std::uint32_t indirectHighAddress;
  int indirectHighBit;
  std::string_view tablePointer;     // "TBLPTRL" (empty: a table is a Retlw run)
  // The bytes a RAM address takes where the program hands one over (a pin's
  // port in GEN, with GENL above it on the 16-bit core, whose RAM and ports
  // run to 0xFFF).
  int ramAddressBytes;
  // A port's direction register lies directionOffset above the port: on
  // the 14-bit core in the next bank, at the port's place in it; on the
  // 16-bit core in the access bank beside it. 0 where the directions have
  // no address (written by Tris).
  std::int32_t directionOffset;

  bool capabilities[static_cast<int>(Capability::Count)];

  FloatLibraryRecord floatLibrary;

  // The library's dialect words ({bra} ...) and the instruction names spelt
  // otherwise on this core (Rlf is Rlcf on the 16-bit core).
  std::span<const CoreSpelling> dialect;
  std::span<const CoreSpelling> renamed;

  bool Is12() const { return kind == 12; }
  bool Is14() const { return kind == 14; }
  bool Is16() const { return kind == 16; }
  bool In(CoreSet cores) const { return (cores & set) != kNoCore; }
  bool Can(Capability c) const { return capabilities[static_cast<int>(c)]; }
  // The page-select bits a program writes, for a code space of codeWords
  // words or `pages` pages (as pagesFromCodeSize says): none for one page, one
  // for two, both for more; none on a core without pages.
  int PageBits(std::uint32_t codeWords, std::int32_t pages) const;
  // The pages a code space of codeWords words spans (at least one; one on a
  // core without pages), and the page-select bits for a count of pages.
  std::int64_t PagesSpanned(std::uint32_t codeWords) const;
  static int PageBitsFor(std::int64_t pages) { return pages <= 1 ? 0 : pages == 2 ? 1 : 2; }
  // The address lies where a Call or a computed jump reaches within its page.
  bool Callable(std::uint32_t address) const { return pageWords == 0 || address % pageWords < callableWords; }
  // The RAM bank of a register's address.
  std::int32_t BankOf(std::int32_t address) const {
    return (address & static_cast<std::int32_t>(bankMask)) >> bankShift;
  }
  // The indirect address register is the bank register too: pointing it at
  // a RAM address selects that address's bank (the 12-bit core's FSR).
  bool IndirectSelectsBank() const { return indirectAddress == bankRegister; }
  // The address lies above the eight bits the indirect address holds: its
  // ninth bit (IRP) must be set for it.
  bool IndirectHigh(std::int64_t address) const { return !indirectHighRegister.empty() && address >= 256; }
  // A register's address within its bank, as an instruction's operand holds
  // it; the addresses a bank spans; the address at an offset in a bank.
  std::int32_t OffsetInBank(std::int32_t address) const { return address & ((1 << bankShift) - 1); }
  std::int32_t BankSize() const { return std::int32_t{1} << bankShift; }
  std::int32_t InBank(std::int32_t bank, std::int32_t offset) const { return (bank << bankShift) + offset; }
  // The operand that names the direction register of the port at `port`,
  // with the direction registers' bank selected.
  std::int32_t DirectionOperand(std::int32_t port) const {
    return BankOf(directionOffset) == 0 ? port + directionOffset : OffsetInBank(port + directionOffset);
  }
  // The dialect word's form ("{rcall}" -> "call"), or null for another word.
  const std::string_view* Dialect(std::string_view word) const;
  // The instruction's spelling on this core ("Rlf" -> "Rlcf"): `name` itself
  // when the core spells it so.
  std::string_view Spelling(std::string_view name) const;
};

// The record of one core: a member of a CoreSet (k12, k14, k16).
const CoreRecord& CoreRecordOf(CoreSet core);
// The cores that have the capability.
CoreSet CoresWith(Capability capability);
// The record of the instruction width (12, 14 or 16; another is read as 14).
const CoreRecord& CoreRecordOfKind(int kind);
// The record of the device file's core number (12, 14 or 18; another number
// is read as the 14-bit core, as DECLARE CORE takes it).
const CoreRecord& CoreRecordOfDevice(std::uint8_t deviceCore);

// A value for each core, as a row's column: one for all, or one per core
// (12-, 14- and 16-bit, in that order).
template <class T>
struct ByCore {
  T values[3];
  constexpr ByCore(T all) : values{all, all, all} {}
  constexpr ByCore(T for12, T for14, T for16) : values{for12, for14, for16} {}
  constexpr const T& On(const CoreRecord& core) const { return values[core.index]; }
};
