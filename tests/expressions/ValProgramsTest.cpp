// VAL in whole programs through the compiler, run in gpsim on the 14- and
// 16-bit cores: texts written into BYTE arrays, read as decimal, hexadecimal
// and binary numbers into variables of each size and inside expressions; and
// the errors VAL reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "tests/rig/Rig.h"

namespace {

struct Case {
  const char* text;        // the characters of the array, a zero byte after them
  const char* conversion;  // DEC, HEX or BIN
  const char* kind;        // the destination's type
  const char* form;        // the right side, with {S} for the array
  std::uint32_t value;     // the destination's bytes
};

const Case kCases[] = {
    {"123", "DEC", "DWORD", "VAL({S}, DEC)", 123},
    {"0", "DEC", "DWORD", "VAL {S}, DEC", 0},
    {"4294967295", "DEC", "DWORD", "VAL({S}, DEC)", 4294967295u},
    {"FF", "HEX", "DWORD", "VAL({S}, HEX)", 255},
    {"1A2b", "HEX", "DWORD", "VAL({S}, HEX)", 0x1A2},       // a lower-case letter ends the number
    {"1011", "BIN", "DWORD", "VAL({S}, BIN)", 11},
    {"12X4", "DEC", "DWORD", "VAL({S}, DEC)", 12},          // the first non-digit ends it
    {"", "DEC", "DWORD", "VAL({S}, DEC)", 0},               // nothing to read
    {"-123", "DEC", "DWORD", "VAL({S}, DEC)", 0xFFFFFF85u},
    {" x+42;", "DEC", "DWORD", "VAL({S}, DEC)", 42},         // characters before the digits are skipped
    {"DEADBEEF", "HEX", "DWORD", "VAL({S}, HEX)", 0xDEADBEEFu},
    {"11111111000000001", "BIN", "DWORD", "VAL({S}, BIN)", 0x1FE01},
    {"70000", "DEC", "WORD", "VAL({S}, DEC)", 70000 & 0xFFFF},
    {"300", "DEC", "BYTE", "VAL({S}, DEC)", 300 & 0xFF},
    {"123", "DEC", "WORD", "VAL({S}, DEC) + 1", 124},       // inside expressions
    {"20", "HEX", "WORD", "1000 - VAL({S}, HEX) * 2", 1000 - 64},
    {"5", "DEC", "DWORD", "VAL({S}, DEC) * VAL({S}, DEC)", 25},
};

int Bytes(const std::string& kind) { return kind == "BYTE" ? 1 : kind == "WORD" ? 2 : 4; }

std::uint32_t Value(const rig::SimResult& run, const std::string& name, int bytes) {
  std::uint32_t v = 0;
  const char* const suffix[] = {"", "H", "HH", "HHH"};
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | run.Byte(name + suffix[i]);
  return v;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
  return s;
}

// The array's text, written element by element; the array is filled with
// digits first, so a reader that ran past the zero byte would find them.
std::string FillArray(const std::string& name, const std::string& text, std::size_t size) {
  std::string lines;
  for (std::size_t i = 0; i < size; ++i) {
    const int c = i < text.size() ? static_cast<unsigned char>(text[i]) : i == text.size() ? 0 : '7';
    lines += name + "[" + std::to_string(i) + "] = " + std::to_string(c) + "\n";
  }
  return lines;
}

class ValPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ValPrograms, TextsReadIntoRam) {
  const std::string device = GetParam();
  const bool core14 = rig::DeviceCore(device) == 14;
  // On the 14-bit core the texts lie in RAM banks 2 and 3 (through IRP),
  // each inside one bank; one more, placed by the compiler, lies below.
  const int spans[][2] = {{0x110, 0x16F}, {0x190, 0x1EF}};
  int span = 0, at = spans[0][0];
  std::string dims, code;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    const std::string array = "S" + std::to_string(i), result = "R" + std::to_string(i);
    const int size = static_cast<int>(std::string(c.text).size()) + 3;
    std::string where;
    if (core14) {
      if (at + size - 1 > spans[span][1]) at = spans[++span][0];
      where = " AT " + std::to_string(at);
      at += size;
    }
    dims += "DIM " + array + "[" + std::to_string(size) + "] AS BYTE" + where + "\nDIM " + result + " AS " +
            c.kind + "\n";
    code += FillArray(array, c.text, static_cast<std::size_t>(size)) + result + " = " +
            Replace(c.form, "{S}", array) + "\n";
  }
  dims += "DIM NEAR[4] AS BYTE\nDIM RN AS DWORD\n";
  code += FillArray("NEAR", "77", 4) + "RN = VAL(NEAR, DEC)\n";
  rig::TempDir dir;
  const std::string header =
      "DEVICE " + device + "\n" + (rig::DeviceCore(device) == 14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "");
  // Serial readers with a time-out, never run, make the readers' library as
  // long as it gets: the binary reader's branches then reach past the others.
  const std::string serial = "HSERIN 100, FINISH, [DEC RN, HEX RN, BIN RN]\n";
  rig::Compilation comp =
      rig::CompileWithLibrary(dir, "PROG.BAS", device, header + dims + code + "FINISH:\nEND\n" + serial);
  ASSERT_TRUE(comp.Succeeded()) << comp.ResultText();
  rig::SimResult run = rig::RunToLabel(comp.assembly, "FINISH", 400000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    EXPECT_EQ(Value(run, "R" + std::to_string(i), Bytes(c.kind)), c.value)
        << device << ": " << c.form << " of \"" << c.text << "\"";
  }
  EXPECT_EQ(Value(run, "RN", 4), 77u) << device;
}

INSTANTIATE_TEST_SUITE_P(Devices, ValPrograms, ::testing::Values("16F877A", "18F452"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The errors of VAL, one a line, as the result file lists them.
TEST(ValErrors, GoldenTexts) {
  rig::TempDir dir;
  const std::string program =
      "DEVICE 16F877A\nDIM S[4] AS BYTE\nDIM W1 AS WORD\nDIM X AS DWORD\n"
      "X = VAL(S, OCT)\n"
      "X = VAL(S, )\n"
      "X = VAL(W1, DEC)\n"
      "X = VAL()\n"
      "X = VAL(S DEC)\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  EXPECT_EQ(c.statusLine, "ERROR");
  const char* const expected[] = {
      "Unknown Conversion type in VAL",
      "DEC, HEX, or BIN text expected in VAL",
      "W1 is an unsupported variable type/value at this position",
      "Variable or Value is Missing",
      "Comma missing, or command terminated incorrectly",
  };
  ASSERT_EQ(c.messages.size(), std::size(expected)) << c.ResultText();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::string line = "Error at Line [" + std::to_string(i + 5) + "]\tIn file [";
    EXPECT_EQ(c.messages[i].rfind(line, 0), 0u) << c.messages[i];
    EXPECT_NE(c.messages[i].find(std::string("*** ") + expected[i] + "! ***"), std::string::npos) << c.messages[i];
  }
}

// The 12-bit core has no VAL; an array across a bank boundary on the 14-bit
// core (one larger than any bank) is refused.
TEST(ValErrors, RefusedWhereItCannotRun) {
  rig::TempDir dir;
  rig::Compilation c12 =
      rig::CompileBasic(dir, "P12.BAS", "DEVICE 12F509\nDIM S[4] AS BYTE\nDIM X AS WORD\nX = VAL(S, DEC)\n");
  EXPECT_EQ(c12.statusLine, "ERROR");
  ASSERT_EQ(c12.messages.size(), 1u) << c12.ResultText();
  EXPECT_NE(c12.messages[0].find("*** VAL not supported with 12-bit core devices! ***"), std::string::npos)
      << c12.messages[0];

  rig::Compilation c14 = rig::CompileBasic(
      dir, "P14.BAS", "DEVICE 16F877A\nDIM PAD[20] AS BYTE\nDIM S[100] AS BYTE\nDIM X AS WORD\nX = VAL(S, DEC)\n");
  EXPECT_EQ(c14.statusLine, "ERROR");
  ASSERT_EQ(c14.messages.size(), 1u) << c14.ResultText();
  EXPECT_NE(c14.messages[0].find("BYTE Array must fit into a single RAM bank for VAL. Relocation of the array is "
                                 "required"),
            std::string::npos)
      << c14.messages[0];
}

// An array that would have run on from bank 0 into bank 1 after the pad is
// placed inside bank 1, and VAL reads it.
TEST(ValPrograms, ArrayMovedIntoOneBankIsRead) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "P14.BAS",
                                         "DEVICE 16F877A\nDIM PAD[70] AS BYTE\nDIM S[30] AS BYTE\nDIM X AS WORD\n"
                                         "S[0] = \" \": S[1] = \"4\": S[2] = \"2\": S[3] = 0\nX = VAL(S, DEC)\n"
                                         "FINISH:\nSTOP\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.assembly.symbols.Value("_S#0") >> 7, c.assembly.symbols.Value("_S#29") >> 7);
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("_X"), 42u);
}

} // namespace
