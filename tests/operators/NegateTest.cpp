// Negate and complement of each integer source into each integer destination,
// run in gpsim and compared with host arithmetic; and their documented lines.
#include <cstring>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "operators/Negate.h"
#include "tests/support/Emit.h"
#include "tests/support/MemberSim.h"
#include "tests/support/Moves.h"
#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

using support::ExpectValue;
using support::Preset;

namespace {

enum Kind { K_W, K_BIT, K_BYTE, K_WORD, K_DWORD, K_CONST };
const char* const kKindName[] = {"W", "BIT", "BYTE", "WORD", "DWORD", "CONST"};
int Bytes(Kind k) { return k == K_WORD ? 2 : k == K_DWORD || k == K_CONST ? 4 : 1; }

using Gen = std::function<void(const std::string& x, int bx, const std::string& d, int bd)>;
using S = const std::string&;

// The generator for an operation (0 negate, 1 complement), source and destination.
Gen Generator(int op, Kind s, Kind d) {
#define ROW(Op, Src)                                                                                          \
  {[](S x, int, S, int) { Compile##Op##Src##ToW(x); }, [](S x, int, S d, int b) { Compile##Op##Src##ToBit(x, d, b); }, \
   [](S x, int, S d, int) { Compile##Op##Src##ToByte(x, d); }, [](S x, int, S d, int) { Compile##Op##Src##ToWord(x, d); }, \
   [](S x, int, S d, int) { Compile##Op##Src##ToDword(x, d); }}
#define BITROW(Op)                                                                                               \
  {[](S x, int a, S, int) { Compile##Op##BitToW(x, a); }, [](S x, int a, S d, int b) { Compile##Op##BitToBit(x, a, d, b); }, \
   [](S x, int a, S d, int) { Compile##Op##BitToByte(x, a, d); }, [](S x, int a, S d, int) { Compile##Op##BitToWord(x, a, d); }, \
   [](S x, int a, S d, int) { Compile##Op##BitToDword(x, a, d); }}
  static const Gen negate[6][5] = {{[](S, int, S, int) { CompileNegateWToW(); }},
                                   BITROW(Negate), ROW(Negate, Byte), ROW(Negate, Word), ROW(Negate, Dword),
                                   ROW(Negate, Const)};
  static const Gen complement[6][5] = {{[](S, int, S, int) { CompileComplementWToW(); }},
                                       BITROW(Complement), ROW(Complement, Byte), ROW(Complement, Word),
                                       ROW(Complement, Dword), ROW(Complement, Const)};
#undef ROW
#undef BITROW
  return op == 0 ? negate[s][d] : complement[s][d];
}

// Host arithmetic: the exact negation of the zero-extended source modulo the
// destination's width (-65535 into a DWORD is 4294901761); complement of the
// zero-extended source.
std::uint32_t Expected(int op, Kind, Kind d, std::uint32_t v) {
  std::uint32_t mask = d == K_DWORD ? 0xFFFFFFFFu : d == K_WORD ? 0xFFFFu : d == K_BIT ? 1u : 0xFFu;
  if (op == 1) return ~v & mask;
  return (0u - v) & mask;
}

std::vector<std::uint32_t> Values(Kind s) {
  switch (s) {
  case K_BIT: return {0, 1};
  case K_W:
  case K_BYTE: return {0, 1, 0x85};
  case K_WORD: return {0, 0x8000, 0xFFFF, 1, 0x1234};
  default: return {0, 1, 0x80000000u, 0x12345678u};
  }
}

struct Device {
  const char* name;
  bool dwords;
};

class NegateComplement : public ::testing::TestWithParam<Device> {};

// Every operation, source and destination with its values, in as few
// programs as the device's code space allows: the device checks each case's
// result and guard bytes itself before the next case reuses the RAM, and a
// failing case leaves its number in FAIL (never 0) and counts in FAILS.
TEST_P(NegateComplement, AgreeWithHostArithmetic) {
  const Device& device = GetParam();
  std::vector<std::string> cases; // what each case of the current program does
  std::optional<support::RamPlacer> ram;
  auto begin = [&] {
    support::UseDevice(device.name);
    ram.emplace();
    const int fail = State().Device.CORE == CORE_12 ? 0x0E : State().Device.CORE == CORE_14 ? 0x2A : 0x12;
    support::Define("FAIL", fail);
    support::Define("FAILS", fail + 1);
    EmitClrf("FAIL");
    EmitClrf("FAILS");
    cases.clear();
  };
  int programs = 0;
  auto run = [&] {
    ResetRamBank();
    if (!IsCore16()) EmitLine("\tpagesel stop_here"); // the cases may run on into a later page
    rig::TempDir dir;
    const rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(support::TakeLines()));
    ASSERT_TRUE(program.Clean()) << program.ErrorText();
    const rig::SimResult sim = rig::RunToLabel(program, "stop_here", 1'000'000);
    ASSERT_TRUE(sim.reachedLabel);
    const int failed = sim.Byte("FAIL");
    EXPECT_TRUE(sim.Byte("FAILS") == 0 && failed == 0)
        << device.name << ": " << int(sim.Byte("FAILS")) << " failing bytes (modulo 256), the last in "
        << (failed > 0 && failed <= static_cast<int>(cases.size()) ? cases[static_cast<std::size_t>(failed) - 1]
                                                                  : std::string("?"));
    ++programs;
  };
  // Instruction lines of the cases per program: the 12-bit device calls and
  // jumps within pages of 512 words; 250 cases at most, which FAIL can name.
  const std::size_t budget = device.dwords ? 3000 : 800;
  begin();
  for (int op = 0; op < 2; ++op)
    for (int s = K_W; s <= K_CONST; ++s) {
      if (!device.dwords && (s == K_DWORD)) continue;
      for (int d = K_W; d <= K_DWORD; ++d) {
        if (!device.dwords && d == K_DWORD) continue;
        if (s == K_W && d != K_W) continue; // W has only the W to W member
        Kind sk = static_cast<Kind>(s), dk = static_cast<Kind>(d);
        if (support::members::EmittedWords() > budget || cases.size() > 240) {
          run();
          if (::testing::Test::HasFailure()) return;
          begin();
        }
        ram->Restart();
        const std::string prefix = "C" + std::to_string(cases.size()) + "_";
        int row = 0;
        std::vector<std::uint32_t> values = Values(sk);
        if (!device.dwords && values.size() > 3) values.resize(3); // the 12-bit device's RAM
        for (std::uint32_t v : values) {
          std::string n = prefix + std::to_string(row++);
          std::string what = std::string(op ? "~" : "-") + kKindName[s] + " " + std::to_string(v) + " to " +
                             kKindName[d];
          cases.push_back(what);
          std::vector<support::ExpectedByte> expected;
          std::string src;
          if (sk == K_CONST) {
            src = std::to_string(v);
          } else if (sk != K_W) {
            src = ram->Place("SRC" + n, Bytes(sk), row);
            std::uint32_t preset = sk == K_BIT ? (v ? 0x08u : 0xF7u) : v;
            Preset(src, Bytes(sk), preset);
            expected.push_back({src + "_GL", 0x5A, what});
            expected.push_back({src + "_GR", 0x5A, what});
          }
          std::string dst = ram->Place("DST" + n, d == K_W ? 1 : Bytes(dk), row + 1);
          expected.push_back({dst + "_GL", 0x5A, what});
          expected.push_back({dst + "_GR", 0x5A, what});
          std::uint32_t result = Expected(op, sk, dk, v);
          if (dk == K_BIT) {
            Preset(dst, 1, result ? 0x00 : 0xFF);
            ExpectValue(expected, dst, 1, result ? 0x02 : 0xFD, what);
          } else {
            Preset(dst, Bytes(dk), 0xA5A5A5A5u);
            ExpectValue(expected, dst, dk == K_W ? 1 : Bytes(dk), result, what);
          }
          if (sk == K_W) LoadConstantToW(std::to_string(v));
          Generator(op, sk, dk)(src, 3, dst, 1);
          if (dk == K_W) MoveWToByte(dst);
          for (const support::ExpectedByte& e : expected)
            support::members::Check(e.name, e.value, static_cast<int>(cases.size()));
        }
      }
    }
  run();
  EXPECT_GT(programs, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, NegateComplement,
                         ::testing::Values(Device{"12F509", false}, Device{"16F877A", true}, Device{"18F452", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NegateComplement, DocumentedLines) {
  support::UseDevice("16F877A");
  support::DefineBytes("FF", 0x30, 4);
  support::DefineBytes("GG", 0x34, 4);
  CompileNegateFloatToFloat("FF", "FF");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 128|~Xorwf FFH,F");
  // W takes the complement's low byte: the assembler is never given a
  // literal it would cut.
  CompileComplementConstToW("5");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 250");
  CompileNegateConstToW("5");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 251");
  CompileNegateWToW();
  EXPECT_EQ(support::TakeAssembledText(), "~Sublw 0");
  support::UseDevice("18F452");
  support::Define("GG", 0x2C5);
  CompileNegateByteToByte("GG", "GG");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlb 2|ram_bank = 2|~Negf GG"); // bank selected for Negf
  CompileNegateWToW();
  EXPECT_EQ(support::TakeAssembledText(), "~Negf WREG");
}

TEST(NegateComplement, ComplementOfAFloatIsRefused) {
  support::UseDevice("16F877A");
  State().CompilePass = 3;
  CompileComplementFloat();
  EXPECT_EQ(support::TakeText(), "");
  ASSERT_FALSE(State().MessageList.empty());
  EXPECT_NE(State().MessageList.back().find("Floating point not supported with Compliment"), std::string::npos)
      << State().MessageList.back();
}

} // namespace

// On the 12-bit core OPTION can only be written by the Option instruction:
// every negate, complement or float constant load into its RAM copy must end
// with the copy's value in the real register, as the typed moves do.
TEST(OptionCopy, EveryWriterReachesTheRealRegister) {
  struct Case {
    const char* what;
    unsigned preset; // OPTION_REG (and OPTION) before, AA's value
    std::function<void()> generate;
    unsigned option; // OPTION afterwards
  };
  const Case cases[] = {
      {"negated byte", 0x21, [] { CompileNegateByteToByte("AA", "OPTION_REG"); }, 0xDF},
      {"negated in place", 0x0F, [] { CompileNegateByteToByte("OPTION_REG", "OPTION_REG"); }, 0xF1},
      {"complemented in place", 0x0F, [] { CompileComplementByteToByte("OPTION_REG", "OPTION_REG"); }, 0xF0},
      {"complemented bit", 0xFF, [] { CompileComplementBitToBit("AA", 0, "OPTION_REG", 5); }, 0xDF},
      {"complemented constant bit", 0xFF, [] { CompileComplementConstToBit("1", "OPTION_REG", 3); }, 0xF7},
      {"negated constant bit", 0x00, [] { CompileNegateConstToBit("1", "OPTION_REG", 3); }, 0x08},
      {"float constant", 0x00, [] { LoadFloatConstantToByte("5.5", "OPTION_REG"); }, 0x05},
      {"float constant 0", 0xFF, [] { LoadFloatConstantToByte("0.5", "OPTION_REG"); }, 0x00},
      {"float constant bit", 0x00, [] { LoadFloatConstantToBit("1.2", "OPTION_REG", 3); }, 0x08},
  };
  for (const Case& c : cases) {
    support::UseDevice("12F509");
    support::Define("OPTION_REG", 0x0A);
    support::Define("AA", 0x0B);
    support::Define("ZQ4", 0x0C);
    LoadConstantToByte(std::to_string(c.preset), "OPTION_REG");
    LoadConstantToByte(std::to_string(c.preset), "AA");
    c.generate();
    rig::TempDir dir;
    rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(support::TakeLines()));
    ASSERT_TRUE(program.Clean()) << program.ErrorText();
    rig::SimRequest request;
    request.stopAtLabel = "stop_here";
    request.maxCycles = 1000;
    request.queries = {"option"};
    rig::SimResult run = rig::Simulate(program, request);
    ASSERT_TRUE(run.reachedLabel) << c.what;
    EXPECT_EQ(run.Byte("OPTION_REG"), c.option) << c.what << " (the copy)";
    EXPECT_EQ(run.Value("option"), c.option) << c.what << " (the register)";
  }
}
