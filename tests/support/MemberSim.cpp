/*
 * Builds programs in which a PIC device checks operator members itself, and runs them in gpsim. A
 * list of cases is generated from operand and destination letters and packed into programs; for
 * each case the operands are preset, the member's code is emitted, and device code compares the
 * result and the untouched operands with values worked out on the host. Emission goes through the
 * shared compiler state, so the device must be chosen and its RAM laid out before a case is
 * emitted. The verdict comes back in two RAM bytes, FAIL and FAILS, read after the run.
 */
#include "tests/support/MemberSim.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "library/LibraryBlocks.h"
#include "operators/Member_table.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/Emit.h"

namespace support::members {
namespace {

// Byte i of a variable is called name + kSuffix[i], low byte first, so a WORD is name and nameH.
const char* const kSuffix[] = {"", "H", "HH", "HHH"};

// Letters other than W and D count as one byte, which covers B, T and the W register destination
// A.
int Bytes(char letter) { return letter == 'W' ? 2 : letter == 'D' ? 4 : 1; }

// A constant as the dispatcher passes it: decimal, negative when bit 31 is set.
std::string ConstantText(std::uint32_t v) { return std::to_string(static_cast<std::int32_t>(v)); }

// Keeps the part of a full-width result that the destination can hold: 0x1FF becomes 255 for a
// BYTE and 1 for a BIT, while 256 becomes 0 for both.
std::uint32_t CutToDestination(char dest, std::uint32_t result) {
  switch (dest) {
  case 'A':
  case 'B':
    return result & 255;
  case 'W':
    return result & 65535;
  case 'T':
    // A BIT takes bit 0 of the result, two constants alike.
    return result & 1;
  default:
    return result;
  }
}

// Registers of the rig: each operand role has a slot of 4 bytes (2 on the
// 12-bit core) in every bank.
struct Layout {
  int banks = 0;
  // Bank numbers wrap at the device's count, so one case list serves devices with two or four
  // banks: with two, banks 1, 2 and 3 become 1, 0 and 1. `banks` must be set before the first
  // call.
  std::string Slot(char role, int bank) const { return std::string("OP") + role + std::to_string(bank % banks); }
};

// Places the counters, the family's registers and the operand slots; EmitCase later finds the
// slots by name through the returned layout. The counters take consecutive addresses, which leaves
// the family's registers to start at 0x0D on the 12-bit core, 0x27 on the 14-bit core and 0x0F on
// the 16-bit core.
Layout DefineRam(const Family& family) {
  Layout layout;
  std::vector<int> bankStart;
  int system = 0;
  switch (State().Device.CORE) {
  case CORE_12:
    bankStart = {0x10, 0x30}; // 0x07..0x0F is shared by both banks
    system = 0x07;
    break;
  case CORE_14:
    bankStart = {0x40, 0xC0, 0x140, 0x1C0};
    system = 0x20;
    break;
  default:
    bankStart = {0x80, 0x100, 0x200, 0x500};
    system = 0x08;
  }
  layout.banks = static_cast<int>(bankStart.size());
  for (const char* name : {"ZQ4", "ZQ3", "ZQ3H", "FAIL", "FAILS", "WOUT"}) support::Define(name, system++);
  // The 12-bit core's shared bytes are all taken: its cases check byte by byte.
  if (State().Device.CORE != CORE_12) support::Define("PREV", system++);
  family.registers(system);
  const int slot = State().Device.CORE == CORE_12 ? 2 : 4;
  // X, Y and D lie one slot apart in each bank: on the 14-bit core OPY1 is at 0xC0 + 1 * 4 = 0xC4.
  for (int b = 0; b < layout.banks; ++b)
    for (int r = 0; r < 3; ++r) support::DefineBytes(layout.Slot("XYD"[r], b), bankStart[b] + r * slot, slot);
  return layout;
}

// Emits one constant load per byte, low byte first: 0x1234 in two bytes loads 52 into name and 18
// into nameH.
void Preset(const std::string& name, int bytes, std::uint32_t value) {
  for (int i = 0; i < bytes; ++i) LoadConstantToByte(std::to_string((value >> (8 * i)) & 255), name + kSuffix[i]);
}


// A bit operand or destination: the register's bit 5 (bit 3 for a BIT
// destination not in place), the other bits a pattern that must survive.
constexpr int kOperandBit = 5, kDestBit = 3;
// With pattern 0x5A and bit 5 this gives 0x7A when set and 0x5A when clear; comparing the whole
// byte also catches a member that disturbs a neighbouring bit.
std::uint8_t BitByte(std::uint8_t pattern, int bit, bool set) {
  return static_cast<std::uint8_t>(set ? pattern | (1 << bit) : pattern & ~(1 << bit));
}

// Emits one case and the device's checks of its result and operands.
void EmitCase(const Family& family, const Layout& layout, const Case& c, int number,
              std::vector<std::string>& skipFaults) {
  // The last three characters of the member's name are the letters of x, y and the destination, in
  // that order.
  const std::size_t at = c.member.size() - 3;
  const char lx = c.member[at], ly = c.member[at + 1], ld = c.member[at + 2];
  MemberOperand x, y, d;
  std::vector<std::pair<std::string, std::uint8_t>> keep; // operand bytes that must not change
  // Fills in one operand and emits its preset. A constant lives in the instruction text, so it
  // takes no RAM and adds nothing to `keep`; a BIT uses only bit 0 of the value.
  auto operand = [&](char letter, char role, int bank, std::uint32_t value, MemberOperand& out) {
    if (letter == 'C') {
      out.text = ConstantText(value);
      return;
    }
    out.text = layout.Slot(role, bank);
    if (letter == 'T') {
      out.bit = kOperandBit;
      std::uint8_t byte = BitByte(0x5A, kOperandBit, value & 1);
      Preset(out.text, 1, byte);
      keep.push_back({out.text, byte});
      return;
    }
    Preset(out.text, Bytes(letter), value);
    for (int i = 0; i < Bytes(letter); ++i)
      keep.push_back({out.text + kSuffix[i], static_cast<std::uint8_t>(value >> (8 * i))});
  };
  operand(lx, 'X', c.xBank, c.x, x);
  operand(ly, 'Y', c.yBank, c.y, y);

  const std::uint32_t result = CutToDestination(ld, family.compute(c));
  std::vector<std::pair<std::string, std::uint8_t>> expect;
  if (ld == 'A') {
    expect.push_back({"WOUT", static_cast<std::uint8_t>(result)});
  } else if (c.inPlace) {
    // The destination is the operand's own register, and its bit for a BIT. The list is rebuilt
    // because that operand's old bytes are about to be overwritten, and expecting them to survive
    // would fail a correct member.
    d = c.inPlace == 'x' ? x : y;
    keep.clear(); // the other operand's bytes are checked below
    const MemberOperand& other = c.inPlace == 'x' ? y : x;
    const char otherLetter = c.inPlace == 'x' ? ly : lx;
    const std::uint32_t otherValue = c.inPlace == 'x' ? c.y : c.x;
    if (otherLetter == 'T') keep.push_back({other.text, BitByte(0x5A, kOperandBit, otherValue & 1)});
    else if (otherLetter != 'C')
      for (int i = 0; i < Bytes(otherLetter); ++i)
        keep.push_back({other.text + kSuffix[i], static_cast<std::uint8_t>(otherValue >> (8 * i))});
    if (ld == 'T')
      expect.push_back({d.text, BitByte(0x5A, kOperandBit, result & 1)});
    else
      for (int i = 0; i < Bytes(ld); ++i) expect.push_back({d.text + kSuffix[i], static_cast<std::uint8_t>(result >> (8 * i))});
  } else {
    d.text = layout.Slot('D', c.dBank);
    if (ld == 'T') {
      d.bit = kDestBit;
      // The bit starts as the opposite of the expected one, so a member that writes nothing is
      // caught.
      Preset(d.text, 1, BitByte(0xA5, kDestBit, !(result & 1)));
      expect.push_back({d.text, BitByte(0xA5, kDestBit, result & 1)});
    } else {
      // A filler, so that a destination byte the member leaves unwritten differs from the expected
      // one unless that happens to be 0xC3.
      Preset(d.text, Bytes(ld), 0xC3C3C3C3u);
      for (int i = 0; i < Bytes(ld); ++i) expect.push_back({d.text + kSuffix[i], static_cast<std::uint8_t>(result >> (8 * i))});
    }
  }

  const std::size_t first = State().AsmText.size();
  EmitLine("; " + c.What());
  EXPECT_TRUE(RunOperatorMember(c.member, x, y, d)) << c.member;
  const std::vector<std::string>& lines = State().AsmText;
  // Looks only at the lines this case emitted. A skip passes over a single instruction, so a bank
  // selection right behind it would be skipped in place of the guarded instruction, which would
  // then run unconditionally.
  for (std::size_t i = first; i + 1 < lines.size(); ++i)
    if (IsSkip(lines[i]) && IsBankLine(lines[i + 1])) skipFaults.push_back(c.What() + ": " + lines[i] + lines[i + 1]);
  // W must be saved before the checks, whose first instruction overwrites it.
  if (ld == 'A') EmitMovwf("WOUT");
  // PREV is not defined on the 12-bit core, so CheckCase cannot be used there.
  if (IsCore12()) {
    for (const auto& [name, value] : expect) Check(name, value, number);
    for (const auto& [name, value] : keep) Check(name, value, number);
    return;
  }
  expect.insert(expect.end(), keep.begin(), keep.end());
  CheckCase(expect, number);
}

} // namespace

// The device's own comparison of a register with the expected byte.
void Check(const std::string& name, std::uint8_t expected, int caseNumber) {
  // The exclusive or leaves Z set when the bytes match. The instructions after it, bank selection
  // included, leave Z alone, so it can be tested twice: once to guard the write to FAIL and once
  // to guard the count.
  EmitMovf(name, 0);
  EmitXorlw(std::to_string(expected));
  // The bank is selected ahead of the skips so that no bank instruction is needed between a skip
  // and the line it guards; FAIL and FAILS lie side by side, so one selection serves both.
  SelectRamBank("FAIL");
  EmitMovlw(std::to_string(caseNumber));
  EmitBtfssNoBank("STATUS", 2);
  EmitMovwf("FAIL");
  EmitBtfssNoBank("STATUS", 2);
  EmitIncf("FAILS", 1);
}

// Saves code by storing the case number once per case instead of once per byte. PREV must equal
// FAILS on entry, which RunCases arranges by clearing both and the last two instructions here
// restore.
void CheckCase(const std::vector<std::pair<std::string, std::uint8_t>>& bytes, int caseNumber) {
  for (const auto& [name, expected] : bytes) {
    EmitMovf(name, 0);
    EmitXorlw(std::to_string(expected));
    SelectRamBank("FAILS");
    EmitBtfssNoBank("STATUS", 2);
    EmitIncf("FAILS", 1);
  }
  // FAILS moves by at most the case's checks, never by 256: it moved exactly
  // when one of them failed.
  EmitMovf("FAILS", 0);
  // Z is set when FAILS still equals PREV, and loading the case number does not change it.
  // Wrapping does no harm: from 254, two mismatches bring FAILS to 0, which still differs from
  // 254.
  EmitXorwf("PREV", 0);
  EmitMovlw(std::to_string(caseNumber));
  EmitBtfssNoBank("STATUS", 2);
  EmitMovwf("FAIL");
  EmitMovf("FAILS", 0);
  EmitMovwf("PREV");
}

// For a branch member the code laid here is both the fall-through path and the landing place. The
// label `hit` is defined here, so the caller must pass one not used before in the same program.
void CheckComparison(bool value, bool expected, const std::string& hit, int caseNumber) {
  auto fail = [caseNumber] {
    EmitMovlw(std::to_string(caseNumber));
    EmitMovwf("FAIL");
    EmitIncf("FAILS", 1);
  };
  if (value) {
    MoveWToByte("WOUT");
    Check("WOUT", expected ? 1 : 0, caseNumber);
    return;
  }
  const std::string next = "nxt@" + std::to_string(caseNumber);
  // Reached only when the member did not jump, which is a failure if a jump was expected. The jump
  // to `next` then keeps this path out of the check for the other outcome.
  if (expected) fail();
  EmitJump(next);
  EmitLabelLine(hit);
  if (!expected) fail();
  EmitLabelLine(next);
}

// An order of -1 satisfies NotEqual, LessOrEqual and Less. A name that matches none of the tests
// is treated as Less.
bool OrderSatisfies(const std::string& relation, int order) {
  if (relation == "Equal") return order == 0;
  if (relation == "NotEqual") return order != 0;
  if (relation == "GreaterOrEqual") return order >= 0;
  if (relation == "LessOrEqual") return order <= 0;
  if (relation == "Greater") return order > 0;
  return order < 0;
}

// Gives 0x7A for set and 0x5A for clear.
std::uint8_t ComparisonBitByte(bool set) {
  return static_cast<std::uint8_t>(set ? 0x5A | (1 << kComparisonBit) : 0x5A & ~(1 << kComparisonBit));
}

// Counts lines that start with a tab and are not comments, so labels are left out and a macro or
// directive counts as one line however many words it expands to.
std::size_t EmittedWords() {
  std::size_t n = 0;
  for (const std::string& line : State().AsmText) n += line.size() > 1 && line[0] == '\t' && line[1] != ';';
  return n;
}

bool IsSkip(const std::string& line) {
  // These are case-sensitive prefixes. The entries without a trailing space match a group of
  // mnemonics, such as Cpfseq, Cpfsgt and Cpfslt.
  for (const char* m : {"\tBtfsc ", "\tBtfss ", "\tSkp", "\tIncfsz ", "\tDecfsz ", "\tCpfs", "\tTstfsz ", "\tInfsnz "})
    if (line.rfind(m, 0) == 0) return true;
  return false;
}

bool IsBankLine(const std::string& line) {
  if (line.rfind("\tMovlb", 0) == 0) return true;
  // The bank bits are STATUS 5 and 6 on the 14-bit core and FSR 5 and 6 on the 12-bit core; the
  // 16-bit core uses Movlb.
  for (const char* r : {"STATUS,5", "STATUS,6", "FSR,5", "FSR,6"})
    if ((line.rfind("\tBsf ", 0) == 0 || line.rfind("\tBcf ", 0) == 0) && line.find(r) != std::string::npos)
      return true;
  return false;
}

// The text goes into the program as a comment line and into failure messages. Banks are printed as
// the case holds them, before the wrap to the device's count.
std::string Case::What() const {
  std::ostringstream s;
  s << member << " x=" << x << " y=" << y << " banks " << xBank << yBank << dBank
    << (inPlace ? std::string(" in place with ") + inPlace : "");
  return s.str();
}

std::vector<std::uint32_t> Values(char letter) {
  switch (letter) {
  case 'B':
    return {0, 1, 127, 128, 255};
  case 'W':
    return {0, 1, 255, 256, 32767, 32768, 65535};
  case 'D':
    return {0, 1, 255, 65535, 65536, 0x80000000u, 0xFFFFFFFFu};
  case 'T':
    return {0, 1};
  default: // constants
    return {0, 1, 2, 127, 128, 255, 256, 257, 32768, 65535, 65536, 0x80000000u, 0xFFFFFFFFu};
  }
}

// Each name except the 16-bit core's i@nt must be a block known for the current core, since the
// lookup result is dereferenced without a test.
std::vector<std::string> LibraryLines(const std::vector<std::string>& names) {
  const CoreSet core = Core().set;
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    if (IsCore16() && name == "i@nt") {
      lines.insert(lines.end(), {"i@nt\tmovlb 0", "\treturn"});
      continue;
    }
    std::string text = LibraryBlockText(*FindLibraryBlock(name, core), core);
    // Each round replaces one {KEY} by its text and searches again from the start, so the loop
    // ends when no opening brace is left. A key without a special meaning is replaced by its own
    // name.
    for (std::size_t open; (open = text.find('{')) != std::string::npos;) {
      const std::size_t close = text.find('}', open);
      const std::string key = text.substr(open + 1, close - open - 1);
      // No watchdog runs in the rig.
      text.replace(open, close - open + 1, key == "CLRWDT" ? "" : key == "WD" ? "nop" : key);
    }
    // Splits at newlines and keeps what follows the last one, so a text ending in a newline gives
    // a final empty line.
    for (std::size_t start = 0, end; start <= text.size(); start = end + 1) {
      end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
    }
  }
  return lines;
}

std::vector<Case> Cases(const Family& family, const std::string& name, bool dwords, int shard) {
  std::vector<Case> cases;
  int spread = 0, index = 0;
  for (const char* p = kLetters; *p; ++p)
    for (const char* q = kLetters; *q; ++q)
      for (const char* r = kDestinations; *r; ++r) {
        const std::string letters = {*p, *q, *r};
        if (!dwords && letters.find('D') != std::string::npos) continue;
        const std::string member = name + "_" + letters;
        // Members are dealt out in turn. The DWORD filter comes before the count, so the shards
        // stay even: without DWORD, 4 * 4 * 4 = 64 members make two shards of 32.
        if (index++ % family.shards != shard) continue;
        // A family that returns true has added its own cases; it receives `spread` so that it can
        // carry the bank rotation on.
        if (family.special && family.special(member, cases, spread)) continue;
        std::vector<std::uint32_t> xs = Values(*p), ys = Values(*q);
        if (family.values) family.values(member, xs, ys);
        const std::size_t pairs = xs.size() * ys.size();
        // At most 20 pairs a member (6 for one that hands its operands to
        // another), spread over the whole cross product.
        const std::string_view text = FindMemberRow(member)->text;
        const std::size_t most = text.starts_with("mirror") || text.starts_with("delegate") ? 6 : 20;
        // The step is kept odd so that a BIT operand x takes both its values. With 2 * 13 = 26
        // pairs and a limit of 6, 26 / 6 = 4 would always pick x = 0; 5 picks k = 0, 5, 10, 15, 20
        // and 25, where x alternates.
        const std::size_t step = pairs > most ? pairs / most + (pairs / most % 2 == 0) : 1;
        for (std::size_t k = 0; k < pairs; k += step) {
          // k numbers the pairs with x running fastest: with seven x values, k = 9 takes xs[2] and
          // ys[1].
          Case c{member, xs[k % xs.size()], ys[(k / xs.size()) % ys.size()]};
          if (family.skip && family.skip(c)) continue;
          ++spread;
          // Cases take turns: operands and destination in three different banks, then only the
          // destination away from bank 0, then everything in bank 0. The count runs on from member
          // to member.
          if (spread % 3 == 0) c.xBank = 1, c.yBank = 2, c.dBank = 3; // spread over the banks
          if (spread % 3 == 1) c.dBank = 1;
          cases.push_back(c);
          // Every second chosen pair is repeated with the destination laid over an operand of the
          // same kind. With a step of 3 that is k = 0, 6, 12 and so on.
          for (char role : {'x', 'y'}) {
            const char letter = role == 'x' ? *p : *q;
            const bool sameKind = letter == *r && letter != 'C';
            if (!sameKind || k % (step * 2) != 0) continue;
            Case in = c;
            in.inPlace = role;
            cases.push_back(in);
          }
        }
      }
  return cases;
}

// A program that does not assemble or does not reach stop_here ends the function at once, so the
// cases after it are not run.
void RunCases(const Family& family, const char* device, const std::vector<Case>& cases) {
  support::UseDevice(device);
  const bool core12 = State().Device.CORE == CORE_12;
  // Programs stay within the code space (counted in instruction lines of the
  // cases; the routines and the page macros of their calls take room of their
  // own) and 250 cases, the most FAIL can name.
  const std::size_t budget = core12 ? family.budget12 : family.budget;
  auto words = [] {
    std::size_t n = 0;
    for (const std::string& line : State().AsmText) n += line.size() > 1 && line[0] == '\t' && line[1] != ';';
    return n;
  };
  std::size_t next = 0;
  int programs = 0;
  while (next < cases.size()) {
    support::UseDevice(device);
    const Layout layout = DefineRam(family);
    // RAM is undefined after power-up, so the counters must be cleared before the first check.
    EmitClrf("FAIL");
    EmitClrf("FAILS");
    if (!IsCore12()) EmitClrf("PREV");
    std::vector<std::string> skipFaults;
    std::vector<const Case*> inProgram;
    // The budget is tested before a case is added, so the last case may carry a program past it.
    // It must exceed the lines emitted ahead of the first case, or no case would be taken and the
    // outer loop would not end.
    while (next < cases.size() && inProgram.size() < 250 && words() < budget) {
      inProgram.push_back(&cases[next]);
      // Case numbers start at 1 in each program, which leaves 0 in FAIL to mean that nothing
      // failed; a failing number n is inProgram[n - 1].
      EmitCase(family, layout, cases[next], static_cast<int>(inProgram.size()), skipFaults);
      ++next;
    }
    ResetRamBank();
    if (!IsCore16()) EmitLine("\tpagesel stop_here"); // the code may run on into a later page
    for (const std::string& fault : skipFaults) ADD_FAILURE() << "bank line after a skip: " << fault;
    // The routines ahead of the cases, jumped over: the 12-bit core calls only
    // the first 256 words of a page.
    std::vector<std::string> lines = {"\tgoto rig@cases"};
    if (family.routines) {
      const std::vector<std::string> routines = family.routines();
      lines.insert(lines.end(), routines.begin(), routines.end());
    }
    lines.push_back("rig@cases");
    const std::vector<std::string> body = support::TakeLines();
    lines.insert(lines.end(), body.begin(), body.end());
    rig::TempDir dir;
    rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(lines));
    ASSERT_TRUE(program.Clean()) << program.ErrorText();
    rig::SimResult sim = rig::RunToLabel(program, "stop_here", family.cycles);
    ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(0, 2000);
    const int failed = sim.Byte("FAIL");
    // FAIL holds the last failing case (never 0): FAILS alone wraps at 256.
    EXPECT_TRUE(sim.Byte("FAILS") == 0 && failed == 0)
        << device << ": " << int(sim.Byte("FAILS")) << " failing checks (modulo 256), the last in case "
                                     << (failed ? inProgram[failed - 1]->What() : std::string("?"));
    ++programs;
  }
  // An empty case list, for instance from a shard number out of range, fails here instead of
  // passing unnoticed.
  EXPECT_GT(programs, 0);
}

} // namespace support::members
