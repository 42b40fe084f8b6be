// Every MUL, DIV, MOD, MULHIGH, MULMID, DIG and REV member run in gpsim on the three cores,
// with the run-time routines of each core's library beside them: boundary operand
// values, in place and not, operands and destination spread over the RAM
// banks. The device itself compares each destination byte with the host's
// arithmetic (exact modulo the destination's width) and each operand that is
// not the destination with its preset; a failing case leaves its number in
// FAIL and counts in FAILS. Many cases share one program and one gpsim run.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "library/LibraryBlocks.h"
#include "operators/MemberTable.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"

namespace {

const char* const kLetters = "BCTWD";
const char* const kDestinations = "ABTWD";
const char* const kSuffix[] = {"", "H", "HH", "HHH"};

int Bytes(char letter) { return letter == 'W' ? 2 : letter == 'D' ? 4 : 1; }

// The boundary values of each operand class.
// The constants the multiply, divide and modulus members treat apart, and their neighbours.
const std::vector<std::uint32_t> kMultiplicativeConstants = {
    0,     1,     2,     3,     4,     5,     6,     7,     8,     9,     16,    32,    64,         128,
    255,   256,   257,   300,   512,   1024,  1300,  2048,  4096,  8192,  16384, 32768, 65535,      65536,
    65537, 65538, 70000, 0x80000000u, 0xFFFFFFFFu};

bool Multiplicative(const std::string& family) {
  return family == "Mul" || family == "Div" || family == "Mod" || family == "MulHigh" || family == "MulMid" ||
         family == "Dig" || family == "Rev";
}

// The lowest n bits of v in reverse order.
std::uint32_t Reverse(std::uint32_t v, std::uint32_t n) {
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < n; ++i) r = (r << 1) | ((v >> i) & 1);
  return r;
}

// True when the member (or the one it hands its operands to) reverses 32 bits.
bool ReversesDword(std::string member) {
  for (;;) {
    const std::string_view text = FindMemberRow(member)->text;
    if (!text.starts_with("delegate ")) return text.find("Rev.long") != std::string_view::npos;
    member = std::string(text.substr(9));
  }
}

// Decimal digit n of v, digit 0 the units.
std::uint32_t Digit(std::uint32_t v, std::uint32_t n) {
  for (; n > 0 && v != 0; --n) v /= 10;
  return v % 10;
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

// A constant as the dispatcher passes it: decimal, negative when bit 31 is set.
std::string ConstantText(std::uint32_t v) { return std::to_string(static_cast<std::int32_t>(v)); }

struct Case {
  std::string member;
  std::uint32_t x = 0, y = 0;
  int xBank = 0, yBank = 0, dBank = 0;
  char inPlace = 0; // 'x' or 'y' when the destination is that operand
  std::string What() const {
    std::ostringstream s;
    s << member << " x=" << x << " y=" << y << " banks " << xBank << yBank << dBank
      << (inPlace ? std::string(" in place with ") + inPlace : "");
    return s.str();
  }
};

// The member's result as the host computes it, cut to the destination.
std::uint32_t Expected(const Case& c) {
  const std::size_t at = c.member.size() - 3;
  const char op1 = c.member[at], op2 = c.member[at + 1], dest = c.member[at + 2];
  const std::string family = c.member.substr(0, c.member.find('_'));
  // A divisor of 0 gives what the routines give for it: all ones and the dividend.
  std::uint32_t sum = family == "Add"   ? c.x + c.y
                      : family == "Sub" ? c.x - c.y
                      : family == "And" ? c.x & c.y
                      : family == "Or"  ? c.x | c.y
                      : family == "Mul" ? c.x * c.y
                      : family == "Div" ? (c.y ? c.x / c.y : 0xFFFFFFFFu)
                      : family == "Mod" ? (c.y ? c.x % c.y : c.x)
                      // Operands of at most 16 bits, but for two constants, folded whole.
                      : family == "MulHigh" ? (op1 == 'C' && op2 == 'C' ? c.x * c.y : (c.x & 65535) * (c.y & 65535)) >> 16
                      : family == "MulMid" ? (op1 == 'C' && op2 == 'C' ? c.x * c.y : (c.x & 65535) * (c.y & 65535)) >> 8
                      // The digit number is a byte; a wider value goes through dig@32 whole.
                      : family == "Dig" ? Digit(c.x, c.y & 255)
                      : family == "Rev" ? Reverse(ReversesDword(c.member) ? c.x : c.x & 65535, c.y & 255)
                                        : c.x ^ c.y;
  (void)op1;
  (void)op2;
  switch (dest) {
  case 'A':
  case 'B':
    return sum & 255;
  case 'W':
    return sum & 65535;
  case 'T':
    // A BIT takes bit 0 of the result, two constants alike.
    return sum & 1;
  default:
    return sum;
  }
}

// Registers of the rig: each operand role has a 4-byte slot in every bank.
struct Layout {
  int banks = 0;
  std::string Slot(char role, int bank) const { return std::string("OP") + role + std::to_string(bank % banks); }
};

Layout DefineRam() {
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
  if (State().Device.CORE != CORE_12) {
    support::DefineBytes("ZQ2", system, 4);
    support::Define("ZQ4H", system + 4);
    system += 5;
  } else {
    system = 0x18; // the routines' registers in bank 0, where they run
    for (const char* name : {"ZQ2", "ZQ2H"}) support::Define(name, system++);
  }
  // The registers of m@py, d@vd, l@div and al@mul.
  support::DefineBytes("ZQ0", system, State().Device.CORE == CORE_12 ? 2 : 4);
  system += 4;
  for (const char* name : {"ZQ1", "ZQ1H", "ZQ6H"}) support::Define(name, system++);
  if (State().Device.CORE != CORE_12) {
    support::DefineBytes("ZQZ", system, 4);
    support::Define("GEN3H", system + 4);
  }
  const int slot = State().Device.CORE == CORE_12 ? 2 : 4;
  for (int b = 0; b < layout.banks; ++b)
    for (int r = 0; r < 3; ++r) support::DefineBytes(layout.Slot("XYD"[r], b), bankStart[b] + r * slot, slot);
  return layout;
}

void Preset(const std::string& name, int bytes, std::uint32_t value) {
  for (int i = 0; i < bytes; ++i) LoadConstantToByte(std::to_string((value >> (8 * i)) & 255), name + kSuffix[i]);
}

// The device's own comparison of a register with the expected byte.
void Check(const std::string& name, std::uint8_t expected, int caseNumber) {
  EmitMovf(name, 0);
  EmitXorlw(std::to_string(expected));
  SelectRamBank("FAIL");
  EmitMovlw(std::to_string(caseNumber));
  EmitBtfssNoBank("STATUS", 2);
  EmitMovwf("FAIL");
  EmitBtfssNoBank("STATUS", 2);
  EmitIncf("FAILS", 1);
}

bool IsSkip(const std::string& line) {
  for (const char* m : {"\tBtfsc ", "\tBtfss ", "\tSkp", "\tIncfsz ", "\tDecfsz "})
    if (line.rfind(m, 0) == 0) return true;
  return false;
}

bool IsBankLine(const std::string& line) {
  if (line.rfind("\tMovlb", 0) == 0) return true;
  for (const char* r : {"STATUS,5", "STATUS,6", "FSR,5", "FSR,6"})
    if ((line.rfind("\tBsf ", 0) == 0 || line.rfind("\tBcf ", 0) == 0) && line.find(r) != std::string::npos)
      return true;
  return false;
}

// A bit operand or destination: the register's bit 5 (bit 3 for a BIT
// destination not in place), the other bits a pattern that must survive.
constexpr int kOperandBit = 5, kDestBit = 3;
std::uint8_t BitByte(std::uint8_t pattern, int bit, bool set) {
  return static_cast<std::uint8_t>(set ? pattern | (1 << bit) : pattern & ~(1 << bit));
}

// Emits one case and its checks; returns the expected bytes checked.
void EmitCase(const Layout& layout, const Case& c, int number, std::vector<std::string>& skipFaults) {
  const std::size_t at = c.member.size() - 3;
  const char lx = c.member[at], ly = c.member[at + 1], ld = c.member[at + 2];
  MemberOperand x, y, d;
  std::vector<std::pair<std::string, std::uint8_t>> keep; // operand bytes that must not change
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

  const std::uint32_t result = Expected(c);
  std::vector<std::pair<std::string, std::uint8_t>> expect;
  if (ld == 'A') {
    expect.push_back({"WOUT", static_cast<std::uint8_t>(result)});
  } else if (c.inPlace) {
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
      Preset(d.text, 1, BitByte(0xA5, kDestBit, !(result & 1)));
      expect.push_back({d.text, BitByte(0xA5, kDestBit, result & 1)});
    } else {
      Preset(d.text, Bytes(ld), 0xC3C3C3C3u);
      for (int i = 0; i < Bytes(ld); ++i) expect.push_back({d.text + kSuffix[i], static_cast<std::uint8_t>(result >> (8 * i))});
    }
  }

  const std::size_t first = State().AsmText.size();
  EmitLine("; " + c.What());
  EXPECT_TRUE(RunOperatorMember(c.member, x, y, d)) << c.member;
  const std::vector<std::string>& lines = State().AsmText;
  for (std::size_t i = first; i + 1 < lines.size(); ++i)
    if (IsSkip(lines[i]) && IsBankLine(lines[i + 1])) skipFaults.push_back(c.What() + ": " + lines[i] + lines[i + 1]);
  if (ld == 'A') EmitMovwf("WOUT");
  for (const auto& [name, value] : expect) Check(name, value, number);
  for (const auto& [name, value] : keep) Check(name, value, number);
}

// All cases of one family on one device.
std::vector<Case> Cases(const std::string& family, bool dwords, int shard) {
  std::vector<Case> cases;
  int spread = 0, index = 0;
  for (const char* p = kLetters; *p; ++p)
    for (const char* q = kLetters; *q; ++q)
      for (const char* r = kDestinations; *r; ++r) {
        const std::string letters = {*p, *q, *r};
        if (!dwords && letters.find('D') != std::string::npos) continue;
        const std::string member = family + "_" + letters;
        if (index++ % 2 != shard) continue;
        // MULHIGH and MULMID have no DWORD results of their own; error members write nothing.
        if (!FindMemberRow(member) || std::string_view(FindMemberRow(member)->text).starts_with("error")) continue;
        // The 12-bit core has no DWORDs for a constant digit value above 65535.
        if (!dwords && family == "Dig" && *p == 'C' && *q == 'C') continue;
        std::vector<std::uint32_t> xs = Values(*p), ys = Values(*q);
        // Digit numbers beyond 9 give 0 after up to 256 slow divisions.
        if (family == "Dig" && *q != 'T') ys = {0, 1, 2, 4, 9, 256 + 3};
        if (family == "Rev" && *q != 'T') ys = {0, 1, 3, 8, 15, 16};
        if (Multiplicative(family) && (*p == 'C') != (*q == 'C')) {
          // Each constant once, beside the other operand's values in turn.
          const bool first = *p == 'C';
          const std::vector<std::uint32_t> others = first ? ys : xs;
          for (std::size_t i = 0; i < kMultiplicativeConstants.size(); ++i) {
            const std::uint32_t k = kMultiplicativeConstants[i], v = others[i % others.size()];
            // The 12-bit core has no 32-bit division for a larger constant dividend.
            if (!dwords && first && (family == "Div" || family == "Mod" || family == "Dig") && k > 65535) continue;
            Case c{member, first ? k : v, first ? v : k};
            if (family == "Rev" && (c.y & 255) > 16) continue; // the counts the routines take
            if (++spread % 3 == 0) c.xBank = 1, c.yBank = 2, c.dBank = 3;
            cases.push_back(c);
            const char variable = first ? *q : *p;
            if (variable == *r && i % 3 == 0) {
              c.inPlace = first ? 'y' : 'x';
              cases.push_back(c);
            }
          }
          continue;
        }
        const std::size_t pairs = xs.size() * ys.size();
        // At most 20 pairs a member (6 for one that hands its operands to
        // another), spread over the whole cross product.
        const std::string_view text = FindMemberRow(member)->text;
        const std::size_t most = text.starts_with("mirror") || text.starts_with("delegate") ? 6 : 20;
        const std::size_t step = pairs > most ? pairs / most + (pairs / most % 2 == 0) : 1;
        for (std::size_t k = 0; k < pairs; k += step) {
          Case c{member, xs[k % xs.size()], ys[(k / xs.size()) % ys.size()]};
          if (family == "Rev" && (c.y & 255) > 16) continue;
          ++spread;
          if (spread % 3 == 0) c.xBank = 1, c.yBank = 2, c.dBank = 3; // spread over the banks
          if (spread % 3 == 1) c.dBank = 1;
          cases.push_back(c);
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

// The run-time routines the members call, from the core's library rows, ahead
// of the cases: the 12-bit core calls only the first 256 words of a page.
std::vector<std::string> WithRoutines(const std::vector<std::string>& cases) {
  std::vector<std::string> lines = {"\tgoto rig@cases"};
  const std::uint8_t core = IsCore12() ? kLibraryCore12 : IsCore14() ? kLibraryCore14 : kLibraryCore16;
  std::vector<std::string> blocks = {"m@py", "d@vd", "dig", "r@bs"};
  if (!IsCore12()) blocks.insert(blocks.end(), {"al@mul", "dig@32", "r@bs32"});
  if (!IsCore16()) blocks.push_back("i@nt");
  for (const std::string& name : blocks) {
    std::string text(FindLibraryBlock(name, core)->text);
    for (std::size_t at; (at = text.find("{WD}")) != std::string::npos;) text.replace(at, 4, "nop");
    std::string line;
    for (char ch : text + "\n") {
      if (ch == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (ch != '{' && ch != '}') {
        line += ch;
      }
    }
  }
  if (IsCore16()) lines.insert(lines.end(), {"i@nt\tmovlb 0", "\treturn"});
  if (!IsCore12()) lines.push_back("\t#include \"DIV32_SRC.INC\"");
  lines.push_back("rig@cases");
  lines.insert(lines.end(), cases.begin(), cases.end());
  return lines;
}

struct Target {
  const char* device;
  const char* family;
  int shard; // the cases of one of two halves of the members
};

// Each family on each device, its members in two halves.
std::vector<Target> AllTargets() {
  std::vector<Target> targets;
  for (const char* family : {"Mul", "Div", "Mod", "MulHigh", "MulMid", "Dig", "Rev"})
    for (const char* device : {"12F509", "16F877A", "18F452"})
      for (int shard = 0; shard < 2; ++shard) targets.push_back({device, family, shard});
  return targets;
}

class MultiplicativeMembers : public ::testing::TestWithParam<Target> {};

TEST_P(MultiplicativeMembers, EveryMemberMatchesHostArithmetic) {
  const Target& run = GetParam();
  support::UseDevice(run.device);
  const bool core12 = State().Device.CORE == CORE_12;
  const std::vector<Case> cases = Cases(run.family, !core12, run.shard);
  // Programs stay within the code space (counted in instruction lines) and
  // 250 cases, the most FAIL can name.
  // The routines and the page macros of their calls take room of their own.
  const std::size_t budget = core12 ? (Multiplicative(run.family) ? 650 : 900) : 3000;
  auto words = [] {
    std::size_t n = 0;
    for (const std::string& line : State().AsmText) n += line.size() > 1 && line[0] == '\t' && line[1] != ';';
    return n;
  };
  std::size_t next = 0;
  int programs = 0;
  while (next < cases.size()) {
    support::UseDevice(run.device);
    const Layout layout = DefineRam();
    EmitClrf("FAIL");
    EmitClrf("FAILS");
    std::vector<std::string> skipFaults;
    std::vector<const Case*> inProgram;
    while (next < cases.size() && inProgram.size() < 250 && words() < budget) {
      inProgram.push_back(&cases[next]);
      EmitCase(layout, cases[next], static_cast<int>(inProgram.size()), skipFaults);
      ++next;
    }
    ResetRamBank();
    if (!IsCore16()) EmitLine("\tpagesel stop_here"); // the code may run on into a later page
    for (const std::string& fault : skipFaults) ADD_FAILURE() << "bank line after a skip: " << fault;
    rig::TempDir dir;
    std::vector<std::string> lines = support::TakeLines();
    if (Multiplicative(run.family)) lines = WithRoutines(lines);
    rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(lines));
    ASSERT_TRUE(program.Clean()) << program.ErrorText();
    rig::SimResult sim = rig::RunToLabel(program, "stop_here", 4000000);
    ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(0, 2000);
    const int failed = sim.Byte("FAIL");
    EXPECT_EQ(sim.Byte("FAILS"), 0) << run.device << ": last failing case "
                                     << (failed ? inProgram[failed - 1]->What() : std::string("?"));
    ++programs;
  }
  EXPECT_GT(programs, 0);
}

INSTANTIATE_TEST_SUITE_P(Cores, MultiplicativeMembers,
                         ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.family) + "_" + info.param.device + "_" + std::to_string(info.param.shard);
                         });

} // namespace
