// SETBIT, CLEARBIT, GETBIT, LOADBIT, ROL and ROR through the compiler, run in
// gpsim on a device of each core, over every bit index of BYTE, WORD and
// DWORD variables with a constant index and with an index in a variable. The
// results of one index after another are folded into a hash (h = h * 2 +
// value, in the variable's width), so a bit that lands one place off, or an
// index that reaches the wrong byte, changes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct Width {
  const char* type;
  int bits;
  std::uint32_t pattern; // GETBIT reads this value's bits
};

const Width kWidths[] = {{"BYTE", 8, 0xA5}, {"WORD", 16, 0x9C35}, {"DWORD", 32, 0xC3A5968Bu}};

std::uint32_t Mask(int bits) { return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

struct Check {
  std::string name;
  std::uint32_t expected;
  int bytes;
};

// Statements hashing one operation over every index into H<tag>; `body`
// leaves the value of index I (written {I}) in V. A constant index is written
// out once per index; a run-time index is counted by a loop, which keeps the
// program small enough for the smaller devices.
void AddHash(std::string& program, std::vector<Check>& checks, const Width& w, const std::string& tag,
             bool constantIndex, const std::string& body, std::uint32_t (*value)(const Width&, int)) {
  const std::string h = "H" + tag;
  const std::string fold = h + " = " + h + " + " + h + "\n" + h + " = " + h + " + V\n";
  program += h + " = 0\n";
  std::uint32_t expected = 0;
  for (int i = 0; i < w.bits; ++i) expected = (expected * 2 + value(w, i)) & Mask(w.bits);
  checks.push_back({h, expected, w.bits / 8});
  const auto expand = [&](const std::string& index) {
    std::string line = body;
    for (std::size_t at; (at = line.find("{I}")) != std::string::npos;) line.replace(at, 3, index);
    return line + "\n";
  };
  if (!constantIndex) {
    program += "FOR I = 0 TO " + std::to_string(w.bits - 1) + "\n" + expand("I") + fold + "NEXT\n";
    return;
  }
  for (int i = 0; i < w.bits; ++i) program += expand(std::to_string(i)) + fold;
}

std::uint32_t SetValue(const Width&, int i) { return 1u << i; }
std::uint32_t ClearValue(const Width& w, int i) { return Mask(w.bits) & ~(1u << i); }
std::uint32_t GetValue(const Width& w, int i) { return (w.pattern >> i) & 1; }
std::uint32_t LoadValue(const Width& w, int i) { return (w.pattern & ~(1u << i)) | ((i & 1u) << i); }

struct Operation {
  const char* tag;
  const char* body; // {ALL}: every bit of the width set
  std::uint32_t (*value)(const Width&, int);
};

const Operation kOperations[] = {
    {"S", "V = 0 : SETBIT V, {I}", SetValue},
    {"C", "V = {ALL} : CLEARBIT V, {I}", ClearValue},
    {"G", "V = GETBIT K, {I}", GetValue},
    {"L", "V = K : B = {I} : LOADBIT V, {I}, B", LoadValue},
};

// The programs of one width: one per operation with constant indexes, one
// with all four operations over a run-time index.
std::vector<std::string> Programs(const Width& w, std::vector<std::vector<Check>>& checks) {
  std::vector<std::string> programs;
  for (int p = 0; p <= 4; ++p) {
    const bool constant = p < 4;
    std::string program;
    std::vector<Check> programChecks;
    for (int k = 0; k < 4; ++k) {
      if (constant && k != p) continue;
      std::string body = kOperations[k].body;
      const std::size_t all = body.find("{ALL}");
      if (all != std::string::npos) body.replace(all, 5, std::to_string(Mask(w.bits)));
      AddHash(program, programChecks, w, std::string(kOperations[k].tag) + (constant ? "C" : "R"), constant, body,
              kOperations[k].value);
    }
    programs.push_back(program);
    checks.push_back(programChecks);
  }
  return programs;
}

struct Target {
  const char* device;
  const char* header;
  int widths; // how many of kWidths the device takes (the 12-bit core has no DWORD)
};

class BitsPrograms : public ::testing::TestWithParam<Target> {};

// One program of hashes on a device: every hash as expected.
void RunHashProgram(const Target& t, const Width& w, const std::string& body, const std::vector<Check>& checks) {
  std::string declarations = "DIM I AS BYTE\nDIM B AS BYTE\n";
  for (const char* name : {"V", "K"}) declarations += "DIM " + std::string(name) + " AS " + w.type + "\n";
  for (const Check& c : checks) declarations += "DIM " + c.name + " AS " + w.type + "\n";
  const std::string source = std::string(t.header) + declarations + "K = " + std::to_string(w.pattern) + "\n" +
                             body + "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 400000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (const Check& c : checks) {
    const std::uint32_t got = c.bytes == 1 ? run.Byte(c.name) : c.bytes == 2 ? run.Word(c.name) : run.Dword(c.name);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST_P(BitsPrograms, EveryIndexOfEveryWidth) {
  const Target& t = GetParam();
  for (int k = 0; k < t.widths; ++k) {
    const Width& w = kWidths[k];
    std::vector<std::vector<Check>> checks;
    const std::vector<std::string> programs = Programs(w, checks);
    for (std::size_t p = 0; p < programs.size(); ++p) {
      SCOPED_TRACE(std::string(w.type) + (p < 4 ? std::string(" constant index, ") + kOperations[p].tag : " run-time index"));
      RunHashProgram(t, w, programs[p], checks[p]);
    }
  }
}

// ROL and ROR through the carry, with each way of presetting it; bit
// commands whose index is computed.
TEST_P(BitsPrograms, RotatesThroughTheCarry) {
  const Target& t = GetParam();
  struct Case {
    const char* statements; // on X (BYTE), Y (WORD), Z (DWORD)
    const char* result;
    std::uint32_t expected;
    bool wide;
  };
  const Case cases[] = {
      {"X = $81 : ROL X, CLEAR", "X", 0x02, false},
      {"X = $81 : ROL X, SET : ROL X", "X", 0x07, false},
      {"X = $81 : ROR X, 1", "X", 0xC0, false},
      {"X = $81 : ROR X, 0 : ROR X", "X", 0xA0, false},
      {"X = $02 : B = 1 : ROR X, B", "X", 0x81, false},
      {"X = $02 : B = 2 : ROR X, B", "X", 0x01, false},
      {"X = $02 : T = 1 : ROL X, T", "X", 0x05, false},
      {"X = $40 : B = 0 : ROL X, B + 1", "X", 0x81, false},
      {"Y = $8001 : ROL Y, CLEAR", "Y", 0x0002, false},
      {"Y = $8001 : ROR Y, SET", "Y", 0xC000, false},
      {"Y = $0180 : ROR Y, CLEAR : ROR Y", "Y", 0x0060, false},
      {"Z = $80000001 : ROL Z, SET", "Z", 0x00000003, true},
      {"Z = $00010080 : ROR Z, SET", "Z", 0x80008040, true},
      {"Z = $80000000 : ROL Z, CLEAR : ROL Z", "Z", 0x00000001, true},
      // Indexes computed at run time, and GETBIT in its bracketed form.
      {"Y = 0 : B = 3 : SETBIT Y, B + 6", "Y", 0x0200, false},
      {"Y = $FFFF : B = 3 : CLEARBIT Y, B * 4", "Y", 0xEFFF, false},
      {"Y = $0400 : B = 5 : X = GETBIT(Y, B + 5)", "X", 1, false},
      {"Y = $0400 : B = 5 : X = GETBIT(Y, B + 4) + 2", "X", 2, false},
      {"X = $10 : Y = GETBIT(X, 4)", "Y", 1, false},
      {"Z = 0 : B = 20 : SETBIT Z, B + 10", "Z", 0x40000000, true},
  };
  std::string program;
  std::vector<Check> checks;
  std::vector<const char*> statements; // of each check
  int k = 0;
  std::string declarations = "DIM X AS BYTE\nDIM Y AS WORD\nDIM B AS BYTE\nDIM T AS BIT\n";
  const bool wide = t.widths == 3;
  if (wide) declarations += "DIM Z AS DWORD\n";
  for (const Case& c : cases) {
    if (c.wide && !wide) continue;
    const std::string r = "R" + std::to_string(k++);
    const int bytes = *c.result == 'X' ? 1 : *c.result == 'Y' ? 2 : 4;
    declarations += "DIM " + r + " AS " + (bytes == 1 ? "BYTE" : bytes == 2 ? "WORD" : "DWORD") + "\n";
    program += std::string(c.statements) + "\n" + r + " = " + c.result + "\n";
    checks.push_back({r, c.expected, bytes});
    statements.push_back(c.statements);
  }
  const std::string source = std::string(t.header) + declarations + program + "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const Check& c = checks[i];
    const std::uint32_t got = c.bytes == 1 ? run.Byte(c.name) : c.bytes == 2 ? run.Word(c.name) : run.Dword(c.name);
    EXPECT_EQ(got, c.expected) << statements[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, BitsPrograms,
                         ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", 3},
                                           Target{"18F452", "DEVICE 18F452\n", 3},
                                           Target{"12F509", "DEVICE 12F509\n", 2}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
