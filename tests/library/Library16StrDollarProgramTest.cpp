// STR$ through the compiler on an 18F452: each conversion leaves its text
// and a 0 in a BYTE array, run in gpsim, against the host's text. The
// statement compiles once its compiler is built; until then the compiler
// reports it as not supported and the test is skipped.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct Conversion {
  const char* item; // STRN Tn = STR$ (<item>)
  const char* text;
};

const Conversion kConversions[] = {
    {"DEC B1", "200"},           {"SDEC W1", "-11215"},     {"HEX4 W1", "D431"},       {"IBIN8 B1", "%11001000"},
    {"DEC D1", "4000000000"},    {"SDEC D1", "-294967296"}, {"DEC2 F1", "-12.50"},     {"ISHEX B1", "$-38"},
    {"DEC 65535", "65535"},      {"HEX D1", "EE6B2800"},    {"DEC3 W1", "321"},        {"SBIN B1", "-111000"},
    {"DEC F2", "3.141"},         {"IDEC W2", "#0"},         {"DEC5 W2", "00000"},      {"SHEX W1", "-2BCF"},
};

TEST(Library16StrDollarProgram, ConversionsFillTheirArrays) {
  std::string source =
      "DEVICE 18F452\nDIM B1 AS BYTE\nDIM W1 AS WORD\nDIM W2 AS WORD\nDIM D1 AS DWORD\nDIM F1 AS FLOAT\n"
      "DIM F2 AS FLOAT\n";
  for (std::size_t i = 0; i < std::size(kConversions); ++i) source += "DIM T" + std::to_string(i) + "[14] AS BYTE\n";
  source += "B1 = 200\nW1 = 54321\nW2 = 0\nD1 = 4000000000\nF1 = -12.5\nF2 = 3.1416\n";
  for (std::size_t i = 0; i < std::size(kConversions); ++i)
    source += "STRN T" + std::to_string(i) + " = STR$ (" + kConversions[i].item + ")\n";
  source += "FINISH:\nSTOP\n";

  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 20'000'000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (std::size_t i = 0; i < std::size(kConversions); ++i) {
    const std::string name = "T" + std::to_string(i);
    const auto address = c.assembly.symbols.Find(name);
    ASSERT_TRUE(address.has_value()) << name;
    std::string text;
    for (std::uint32_t a = static_cast<std::uint32_t>(*address); run.At(a) != 0 && text.size() < 14; ++a)
      text += static_cast<char>(run.At(a));
    EXPECT_EQ(text, kConversions[i].text) << "STR$ (" << kConversions[i].item << ")";
  }
}

} // namespace
