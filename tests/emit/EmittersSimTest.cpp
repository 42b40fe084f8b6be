// Generated code run in gpsim: RAM bank selection, bit-test jumps, bit index
// loops, TRIS writes, calls and jumps across code pages.
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "core/DeviceFile.h"
#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

using support::Define;
using support::DefineBytes;
using support::TakeLines;
using support::UseDevice;

namespace {

// Assembles the lines emitted so far as a program and runs it to its end.
rig::SimResult RunEmitted(const rig::TempDir& dir, const std::vector<std::string>& extra = {},
                          rig::Assembly* assembled = nullptr) {
  rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(TakeLines(), extra));
  EXPECT_TRUE(program.Clean()) << program.ErrorText();
  if (assembled) *assembled = program;
  rig::SimResult run = rig::RunToLabel(program, "stop_here", 2'000'000);
  EXPECT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  return run;
}

// The bank-select bits the generated code left selected.
int SelectedBank(const rig::SimResult& run) {
  switch (State().Device.CORE) {
  case CORE_12: return (run.At(4) >> 5) & State().Device.ACTUAL_BANKS;
  case CORE_14: return (run.At(3) >> 5) & 3;
  default: return run.At(0xFE0) & 15;
  }
}

struct BankCase {
  const char* device;
  std::vector<int> addresses; // one variable per bank, in the order written
};

class BankSelection : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankSelection, ConstantsLandInEveryBank) {
  const BankCase& c = GetParam();
  UseDevice(c.device);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < c.addresses.size(); ++i) {
    names.push_back("VAR" + std::to_string(i));
    Define(names.back(), c.addresses[i]);
  }
  // Varied order: forwards, backwards, then every other one again.
  int value = 11;
  std::vector<std::pair<std::string, int>> expected;
  auto store = [&](std::size_t i) {
    EmitMovlwMovwf(std::to_string(value), names[i]);
    expected.emplace_back(names[i], value);
    value += 17;
  };
  for (std::size_t i = 0; i < names.size(); ++i) store(i);
  for (std::size_t i = names.size(); i-- > 0;) store(i);
  for (std::size_t i = 1; i < names.size(); i += 2) store(i);
  ResetRamBank();
  rig::TempDir dir;
  rig::SimResult run = RunEmitted(dir);
  std::map<std::string, int> last;
  for (auto& [name, v] : expected) last[name] = v;
  for (auto& [name, v] : last) EXPECT_EQ(run.Byte(name), v) << name;
  EXPECT_EQ(SelectedBank(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, BankSelection,
                         ::testing::Values(BankCase{"12F509", {0x10, 0x30}},
                                           BankCase{"16F505", {0x58, 0x10, 0x78, 0x38}},
                                           BankCase{"16F877A", {0x120, 0x20, 0x1A0, 0xA0}},
                                           BankCase{"18F452", {0x2C5, 0x10, 0x5F0, 0x100}}),
                         support::DeviceName{});

// EmitBitTestJump for both polarities, both bit values and a register in each
// bank: each case writes 1 into its marker on the fall-through path and 2 on
// the jump path.
class BitTestJump : public ::testing::TestWithParam<BankCase> {};

TEST_P(BitTestJump, TakesTheRightBranch) {
  const BankCase& c = GetParam();
  UseDevice(c.device);
  int markerBase = State().Device.CORE == CORE_16 ? 0x20 : State().Device.CORE == CORE_14 ? 0x30 : 0x10;
  int caseNo = 0;
  std::vector<std::pair<std::string, int>> expected;
  for (std::size_t b = 0; b < c.addresses.size(); ++b) {
    std::string reg = "REG" + std::to_string(b);
    Define(reg, c.addresses[b]);
    for (int bitValue = 0; bitValue < 2; ++bitValue)
      for (int jumpIfSet = 0; jumpIfSet < 2; ++jumpIfSet) {
        std::string n = std::to_string(caseNo);
        std::string marker = "MK" + n;
        Define(marker, markerBase + caseNo++);
        LoadConstantToByte(bitValue ? "8" : "247", reg); // bit 3 set or clear
        EmitBitTestJump(jumpIfSet, reg, 3, "tk" + n);
        LoadConstantToByte("1", marker);
        EmitJump("dn" + n);
        EmitLabelLine("tk" + n);
        LoadConstantToByte("2", marker);
        EmitLabelLine("dn" + n);
        expected.emplace_back(marker, (bitValue == jumpIfSet) ? 2 : 1);
      }
  }
  rig::TempDir dir;
  rig::SimResult run = RunEmitted(dir);
  for (auto& [marker, v] : expected) EXPECT_EQ(run.Byte(marker), v) << marker;
}

INSTANTIATE_TEST_SUITE_P(Devices, BitTestJump,
                         ::testing::Values(BankCase{"12F509", {0x1E, 0x30, 0x0A}},
                                           BankCase{"16F877A", {0x20, 0xA0, 0x120, 0x1A0}},
                                           BankCase{"16F84", {0x0C, 0x8C}},
                                           BankCase{"18F452", {0x60, 0x2C5, 0x5F0}}),
                         support::DeviceName{});

// SETBIT, CLEARBIT and GETBIT by a run-time index, for every bit: each case
// compares the result with the expected value and ORs the difference into ERR.
struct BitIndexCase {
  const char* device;
  int bytes;
  int variable; // address of the variable
};

class BitIndex : public ::testing::TestWithParam<BitIndexCase> {};

void LoadIndex(int n) {
  if (State().Device.CORE == CORE_16)
    LoadConstantToW(std::to_string(n));
  else
    LoadConstantToByte(std::to_string(n), "GEN");
}

void LoadValue(const std::string& text, const std::string& name, int bytes) {
  if (bytes == 1) LoadConstantToByte(text, name);
  if (bytes == 2) LoadConstantToWord(text, name);
  if (bytes == 4) LoadConstantToDword(text, name);
}

// ERR |= name ^ expected, byte by byte.
void AccumulateDifference(const std::string& name, std::uint32_t expected, int bytes) {
  const char* suffix[] = {"", "H", "HH", "HHH"};
  for (int k = 0; k < bytes; ++k) {
    EmitMovlw(std::to_string((expected >> (8 * k)) & 255));
    EmitXorwf(name + suffix[k], 0);
    EmitIorwf("ERR", 1);
  }
}

TEST_P(BitIndex, EveryBitOfTheVariable) {
  const BitIndexCase& c = GetParam();
  // Two programs (small devices hold only one at a time): SETBIT and CLEARBIT,
  // then GETBIT.
  for (int part = 0; part < 2; ++part) {
    UseDevice(c.device);
    bool core16 = State().Device.CORE == CORE_16;
    int system = core16 ? 0x10 : State().Device.CORE == CORE_14 ? 0x20 : 0x08;
    Define("GEN", system);
    DefineBytes("ZQ0", system + 1, 4);
    Define("ERR", system + 5);
    Define("CNT", system + 6);
    DefineBytes("VV", c.variable, c.bytes);
    EmitClrf("ERR");
    EmitClrf("CNT");
    const std::uint32_t all = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
    const std::uint32_t pattern = 0xA5C3E11Eu & all;
    for (int n = 0; n < 8 * c.bytes; ++n) {
      std::uint32_t bit = 1u << n;
      if (part == 0) {
        // SETBIT on a clear variable, CLEARBIT on a full one.
        LoadValue("0", "VV", c.bytes);
        LoadIndex(n);
        c.bytes == 1 ? SetVariableBitByte("VV") : c.bytes == 2 ? SetVariableBitWord("VV") : SetVariableBitDword("VV");
        AccumulateDifference("VV", bit, c.bytes);
        LoadValue(std::to_string(all), "VV", c.bytes);
        LoadIndex(n);
        c.bytes == 1   ? ClearVariableBitByte("VV")
        : c.bytes == 2 ? ClearVariableBitWord("VV")
                       : ClearVariableBitDword("VV");
        AccumulateDifference("VV", all & ~bit, c.bytes);
      } else {
        // GETBIT of the pattern, with a variable index and with a constant one.
        for (int constant = 0; constant < 2; ++constant) {
          LoadValue(std::to_string(pattern), "ZQ0", c.bytes);
          LoadIndex(constant ? n + 1 : n);
          int kind = constant ? TC_CONST : TC_BYTE;
          c.bytes == 1 ? GetVariableBitByte(kind) : c.bytes == 2 ? GetVariableBitWord(kind) : GetVariableBitDword(kind);
          EmitXorlw((pattern & bit) ? "1" : "0");
          EmitIorwf("ERR", 1);
        }
      }
      EmitIncf("CNT", 1);
    }
    ResetRamBank();
    rig::TempDir dir;
    rig::SimResult run = RunEmitted(dir);
    EXPECT_EQ(run.Byte("CNT"), 8 * c.bytes) << "part " << part;
    EXPECT_EQ(run.Byte("ERR"), 0) << "part " << part;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, BitIndex,
                         ::testing::Values(BitIndexCase{"12F509", 1, 0x30}, BitIndexCase{"16F505", 2, 0x58},
                                           BitIndexCase{"16F628A", 2, 0x120}, BitIndexCase{"16F877A", 1, 0xA0},
                                           BitIndexCase{"16F877A", 2, 0x120}, BitIndexCase{"16F877A", 4, 0x1A0},
                                           BitIndexCase{"18F452", 1, 0x60}, BitIndexCase{"18F452", 2, 0x2C5},
                                           BitIndexCase{"18F452", 4, 0x100}),
                         [](const auto& info) {
                           return std::string(info.param.device) + "_" + std::to_string(info.param.bytes) + "_bytes";
                         });

TEST(TrisWrites, ChangeThePinDirectionsOfA12BitGpioDevice) {
  // With the weak pull-ups on, GP0 and GP1 read 1 as inputs and 0 as outputs
  // driven low; the program reads them back into PINS.
  for (const char* value : {"0", "63", "2"}) {
    UseDevice("12F509");
    Define("TRISB", 0x08);
    Define("PINS", 0x09);
    MarkTrisShadows();
    EmitClrw();
    EmitOption();
    WriteTrisConstant(value, "GPIO");
    EmitClrf("GPIO");
    EmitMovfToW("GPIO");
    EmitMovwf("PINS");
    rig::TempDir dir;
    rig::SimResult run = RunEmitted(dir);
    int directions = std::atoi(value);
    EXPECT_EQ(run.Byte("PINS") & 3, directions & 3) << value;
    EXPECT_EQ(run.Byte("TRISB"), directions);
  }
}

TEST(CodePages, GuardMovesATableOffA256WordBoundary) {
  for (const char* device : {"16F877A", "12F509"}) {
    UseDevice(device);
    EmitLine("\tORG 250");
    EmitPageCrossingGuard("20");
    EmitLine("table_start");
    for (int i = 0; i < 20; ++i) EmitRetlw(std::to_string(i));
    EmitLine("table_end");
    std::vector<std::string> body = TakeLines();
    rig::TempDir dir;
    rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(body));
    ASSERT_TRUE(program.Clean()) << program.ErrorText();
    EXPECT_EQ(program.symbols.Value("table_start"), 256) << device;
    EXPECT_EQ(program.symbols.Value("table_end"), 276) << device;
  }
}

// Calls into every code page and a jump out and back, on a four-page 14-bit
// device and across 64K bytes of a 16-bit device.
TEST(CodePages, CallsAndJumpsReachEveryPage) {
  struct Layout {
    const char* device;
    std::vector<int> routines; // addresses of the called routines
  };
  for (const Layout& layout : {Layout{"16F877A", {0x100, 0x0900, 0x1100, 0x1900}},
                               Layout{"18F4620", {0x200, 0x4000, 0x8000, 0xF000}}}) {
    UseDevice(layout.device);
    Define("CNT", State().Device.CORE == CORE_16 ? 0x10 : 0x20);
    Define("FAR", State().Device.CORE == CORE_16 ? 0x11 : 0x21);
    EmitClrf("CNT");
    std::vector<std::string> extra;
    for (std::size_t i = 0; i < layout.routines.size(); ++i) {
      std::string name = "routine" + std::to_string(i);
      EmitCall(name);
      extra.push_back("\tORG " + std::to_string(layout.routines[i]));
      extra.push_back(name);
      extra.push_back("\tincf CNT,F");
      extra.push_back("\treturn");
    }
    EmitJump("far_away");
    EmitLabelLine("back_home");
    // The far code: a bit-test jump back into page 0.
    std::vector<std::string> body = TakeLines();
    extra.push_back("\tORG " + std::to_string(layout.routines.back() + 0x40));
    extra.push_back("far_away");
    EmitMovlwMovwf("1", "FAR");
    EmitBitTestJump(1, "FAR", 0, "back_home");
    EmitClrf("FAR");
    for (const std::string& line : TakeLines()) extra.push_back(line);
    extra.push_back("\tgoto $");
    rig::TempDir dir;
    rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(body, extra));
    ASSERT_TRUE(program.Clean()) << program.ErrorText();
    rig::SimResult run = rig::RunToLabel(program, "stop_here", 100000);
    EXPECT_TRUE(run.reachedLabel) << layout.device;
    EXPECT_EQ(run.Byte("CNT"), 4) << layout.device;
    EXPECT_EQ(run.Byte("FAR"), 1) << layout.device;
  }
}

} // namespace
