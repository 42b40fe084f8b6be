#pragma once
// Operator members run in gpsim: each case presets its operands in RAM, runs
// the member and lets the device compare every destination byte with the
// host's result (cut to the destination's width) and every operand that is
// not the destination with its preset. A failing case leaves its number in
// FAIL (never 0) and counts in FAILS (modulo 256): a program passes only with
// both at 0. Many cases share one program and one gpsim run.
// A family of members brings its host arithmetic, its registers, the library
// routines its members call and the cases it treats apart.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace support::members {

// Operand letters of a member's name: BYTE, constant, BIT, WORD, DWORD;
// destinations add W ('A').
inline const char* const kLetters = "BCTWD";
inline const char* const kDestinations = "ABTWD";

struct Case {
  std::string member;
  std::uint32_t x = 0, y = 0;
  int xBank = 0, yBank = 0, dBank = 0;
  char inPlace = 0; // 'x' or 'y' when the destination is that operand
  std::string What() const;
};

// The boundary values of each operand class.
std::vector<std::uint32_t> Values(char letter);

struct Family {
  // The member's result at full width; the runner cuts it to the destination.
  std::function<std::uint32_t(const Case&)> compute;
  // The registers the family's code and routines use, from the first free
  // system address on (FAIL, FAILS, WOUT, ZQ4, ZQ3 and ZQ3H are placed).
  std::function<void(int system)> registers;
  // The library blocks placed ahead of the cases and jumped over; the 16-bit
  // core's i@nt only selects bank 0.
  std::function<std::vector<std::string>()> routines;
  // Cases of a member the family generates itself; false to take the spread
  // of operand values.
  std::function<bool(const std::string& member, std::vector<Case>& cases, int& spread)> special;
  // The operand values of a member's spread (defaults to Values).
  std::function<void(const std::string& member, std::vector<std::uint32_t>& xs, std::vector<std::uint32_t>& ys)>
      values;
  // A case the member's routines do not take.
  std::function<bool(const Case&)> skip;
  int shards = 2;
  std::size_t budget12 = 900; // instruction lines per 12-bit program
  std::size_t budget = 3000;  // per 14- and 16-bit program
  long cycles = 4000000;
};

// The device's own comparison of a register with the expected byte: a
// mismatch leaves the case number in FAIL and counts in FAILS.
void Check(const std::string& name, std::uint8_t expected, int caseNumber);

// The same checks of a whole case in fewer words: each mismatching byte
// counts in FAILS, and the case's end leaves the case number in FAIL when
// FAILS moved, which PREV (defined beside FAIL and FAILS) remembers.
void CheckCase(const std::vector<std::pair<std::string, std::uint8_t>>& bytes, int caseNumber);

// A comparison member's outcome checked by the device: a truth-value
// member's W must be `expected` (1 or 0); a branch member, which jumps to
// `hit`, must jump exactly when `expected`.
void CheckComparison(bool value, bool expected, const std::string& hit, int caseNumber);

// The byte of a BIT operand: bit 5 set or clear in 0x5A, whose other bits must
// survive.
constexpr int kComparisonBit = 5;
std::uint8_t ComparisonBitByte(bool set);

// Whether an order (negative, 0, positive: the first operand against the
// second) satisfies the relation a comparison member is named for (Equal,
// NotEqual, GreaterOrEqual, LessOrEqual, Greater, Less).
bool OrderSatisfies(const std::string& relation, int order);

// The instruction lines emitted so far (comment lines left out).
std::size_t EmittedWords();

// A line that skips the next one, and a line that selects a RAM bank: no
// bank line may fall between a skip and the line it guards.
bool IsSkip(const std::string& line);
bool IsBankLine(const std::string& line);

// The library blocks by name, for the current core, as assembler lines
// (placeholders resolved the way the rig needs them).
std::vector<std::string> LibraryLines(const std::vector<std::string>& names);

// Every member of `family` named family_<x><y><d> on this device's core, in
// shard `shard` of `family.shards`.
std::vector<Case> Cases(const Family& family, const std::string& name, bool dwords, int shard);

// Runs the cases on the device in as many programs as they need.
void RunCases(const Family& family, const char* device, const std::vector<Case>& cases);

} // namespace support::members
