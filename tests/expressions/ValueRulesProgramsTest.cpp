// The value rules in whole programs through the compiler, run in gpsim on the
// 14- and 16-bit cores: a FLOAT destination gets the value of its expression
// rounded, never a 32-bit wrap (integer constants of any size, exponents
// written with "+", the whole range of the float layout, DWORD sums and
// products, folded or not); a float step takes a negative constant as its
// value; negation into a wider destination, or of an operand in wider or
// float steps, negates at that width. And the
// refusals that replace silent cuts: a FLOAT divided by a constant 0, a
// constant beyond the 16-bit operands of ** and */.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// The four bytes of a value the float layout holds exactly: the exponent
// byte (biased by 127, 0 for zero), the sign with the top mantissa bits, the
// middle and the low mantissa bytes.
std::vector<int> FloatBytes(double value) {
  if (value == 0) return {0, 0, 0, 0};
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  return {exponent + 126, (value < 0 ? 0x80 : 0) | static_cast<int>((mantissa >> 16) & 0x7F),
          static_cast<int>((mantissa >> 8) & 0xFF), static_cast<int>(mantissa & 0xFF)};
}

// A value rounded to 24 significant bits, to nearest, ties to even.
double Rounded(double value) {
  if (value == 0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(fraction, 24)), exponent - 24);
}

struct Case {
  const char* type;   // FLOAT, BYTE, WORD or DWORD
  const char* value;  // the right-hand side
  double want;        // FLOAT: the value; integers: the stored number, modulo their width
};

const char* const kInputs =
    "DIM FV AS FLOAT\nDIM D1 AS DWORD\nDIM D2 AS DWORD\nDIM DM AS DWORD\nDIM DV AS DWORD\nDIM WV AS WORD\n"
    "FV = 3.7\nD1 = 2147483647\nD2 = 1\nDM = 100000\nDV = -1\nWV = 60000\n"
    "DIM BV AS BYTE\nDIM BZERO AS BYTE\nBV = 200\nBZERO = 0\n"
    "DIM BA[2] AS BYTE\nDIM WA[2] AS WORD\nBA[1] = 5\nWA[1] = 60000\n";

const double kProductOfFv = static_cast<double>(3.7f * -10.0f);

const Case kCases[] = {
    // Integer constants into a FLOAT are the numbers written.
    {"FLOAT", "3000000000", 3000000000.0},
    {"FLOAT", "4294967295", 4294967296.0},
    {"FLOAT", "-2147483648", -2147483648.0},
    {"FLOAT", "-4294967295", -4294967296.0},
    {"FLOAT", "16777217", 16777216.0},
    // Exponents with "+", and the whole range up to about 6.8E38.
    {"FLOAT", "1.5E+3", 1500.0},
    {"FLOAT", "2E+1 + 1", 21.0},
    {"FLOAT", "5E38", Rounded(5e38)},
    {"FLOAT", "-6.8E38", Rounded(-6.8e38)},
    {"FLOAT", "2 * 3E38", Rounded(6e38)},
    {"FLOAT", "3.4E38 + 3.4E38", Rounded(6.8e38)},
    // Sums and products of DWORDs and of integer constants, never wrapped.
    {"FLOAT", "D1 + D2", 2147483648.0},
    {"FLOAT", "DM * DM", 1e10},
    {"FLOAT", "D1 - DV", 2147483648.0},
    {"FLOAT", "DV * D1", -2147483648.0},
    {"FLOAT", "2147483647 + 1", 2147483648.0},
    {"FLOAT", "100000 * 100000", 1e10},
    {"FLOAT", "0 - 4294967295 - 1", -4294967296.0},
    // A float step takes a negative constant as its value.
    {"WORD", "FV * -10", 65536 - 37},
    {"BYTE", "FV * -1", 256 - 3},
    {"DWORD", "FV * -10", 4294967296.0 - 37},
    {"FLOAT", "FV * -10", kProductOfFv},
    // Negation at the destination's width.
    {"DWORD", "-WV", 4294967296.0 - 60000},
    {"DWORD", "0 - WV", 4294967296.0 - 60000},
    {"FLOAT", "-WV", -60000.0},
    // A negated BYTE or WORD in a float step is its negative value.
    {"FLOAT", "-BV * 2.5", -500.0},
    {"FLOAT", "-WV * 0.5", -30000.0},
    {"FLOAT", "1.5 + -BV", -198.5},
    {"FLOAT", "-BV / 4.0", -50.0},
    {"FLOAT", "-WV - 0.5", -60000.5},
    {"FLOAT", "-BV", -200.0},
    {"FLOAT", "-BZERO", 0.0},
    {"FLOAT", "-BZERO * 2.5", 0.0},
    // and in the wider integer steps, at their width.
    {"WORD", "-BV + 1000", 800},
    {"DWORD", "-BV * 3", 4294967296.0 - 600},
    {"DWORD", "-WV + 1", 4294967296.0 - 59999},
    // A complement into a FLOAT is -X - 1, alone, in a float step, folded or
    // not, as in the integer steps; a signed element is its negative value.
    {"FLOAT", "~BV", -201.0},
    {"FLOAT", "~WV", -60001.0},
    {"FLOAT", "~DV", 0.0},
    {"FLOAT", "~200", -201.0},
    {"FLOAT", "~BV + 1.5", -199.5},
    {"FLOAT", "~200 + 1.5", -199.5},
    {"FLOAT", "~60000 * 2", -120002.0},
    {"WORD", "~BV", 65536 - 201},
    {"FLOAT", "-BA[1]", -5.0},
    {"FLOAT", "~BA[1]", -6.0},
    {"FLOAT", "-WA[1]", -60000.0},
    {"FLOAT", "~WA[1]", -60001.0},
};

class ValueRulesPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ValueRulesPrograms, ResultsInRam) {
  const std::string device = GetParam();
  const bool core14 = rig::DeviceCore(device) == 14;
  std::string program = "DEVICE " + device + "\n" + (core14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "") + kInputs;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const std::string name = "R" + std::to_string(i);
    program += "DIM " + name + " AS " + kCases[i].type + "\n" + name + " = " + kCases[i].value + "\n";
  }
  rig::TempDir dir;
  rig::Compilation comp = rig::CompileWithLibrary(dir, "PROG.BAS", device, program + "FINISH:\nEND\n");
  ASSERT_TRUE(comp.Succeeded()) << comp.ResultText();
  rig::SimResult run = rig::RunToLabel(comp.assembly, "FINISH", 400000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  const char* const suffix[] = {"", "H", "HH", "HHH"};
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    const std::string name = "R" + std::to_string(i);
    const std::string type = c.type;
    if (type == "FLOAT") {
      const std::vector<int> want = FloatBytes(c.want);
      std::vector<int> got;
      for (const char* s : suffix) got.push_back(run.Byte(name + s));
      EXPECT_EQ(got, want) << device << ": " << c.type << " = " << c.value;
      continue;
    }
    const int bytes = type == "BYTE" ? 1 : type == "WORD" ? 2 : 4;
    std::uint32_t got = 0;
    for (int b = bytes - 1; b >= 0; --b) got = (got << 8) | run.Byte(name + suffix[b]);
    EXPECT_EQ(got, static_cast<std::uint32_t>(c.want)) << device << ": " << c.type << " = " << c.value;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ValueRulesPrograms, ::testing::Values("16F877A", "18F452"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Each statement alone after the declarations: one error on its line, and no
// output that looks valid.
TEST(ValueRulesPrograms, SilentCutsAreErrors) {
  struct Refusal {
    const char* statement;
    const char* message;
  };
  const Refusal refusals[] = {
      {"F = FV / 0", "Division by Zero error"},
      {"F = FV / 0.0", "Division by Zero error"},
      {"F = WV / 0", "Division by Zero error"},
      {"W = FV / 0", "Division by Zero error"},
      {"W = WV ** 65536", "Constant 65536 does not fit the 16-bit operands of **"},
      {"W = 65536 ** 1", "Constant 65536 does not fit the 16-bit operands of **"},
      {"W = WV */ 70000", "Constant 70000 does not fit the 16-bit operands of */"},
      {"W = 3 */ 100000", "Constant 100000 does not fit the 16-bit operands of */"},
      {"F = 7E38", "Floating point value out of range"},
      {"F = 4E38 * 2", "Floating point value out of range"},
  };
  for (const char* device : {"16F877A", "18F452"}) {
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(std::string(device) + ": " + r.statement);
      rig::TempDir dir;
      const rig::Compilation c = rig::CompileBasic(
          dir, "PROG.BAS",
          std::string("DEVICE ") + device + "\nDIM FV AS FLOAT\nDIM F AS FLOAT\nDIM WV AS WORD\nDIM W AS WORD\n" +
              r.statement + "\n");
      EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
      EXPECT_EQ(c.messages, std::vector<std::string>{"Error at Line [6]\tIn file [" + dir.File("PROG.BAS") +
                                                     "]\t*** " + r.message + "! ***"});
    }
  }
}

} // namespace
