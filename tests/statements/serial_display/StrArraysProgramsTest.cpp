// STR$, STR and STRN in whole programs through the compiler, run in gpsim:
// every number conversion (DEC, SDEC, HEX, SHEX, BIN, SBIN, digit counts up to
// the largest of each, the I-prefixed forms) of BYTE, WORD, DWORD, FLOAT and constant values into text
// arrays in RAM banks 1 to 3 (and one placed by the compiler), checked byte by
// byte against the host's formatting, with the terminating 0 and an untouched
// byte after it; the copies and fills of STR and STRN; and their error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/FloatModel.h"
#include "tests/support/LibrarySim.h"

namespace {

struct Case {
  const char* conversion;  // the word after STR$ (with its digit count)
  const char* type;        // BYTE, WORD, DWORD, FLOAT or CONST
  const char* value;       // as written in the program
};

const Case kCases[] = {
    {"DEC", "BYTE", "0"},         {"DEC", "BYTE", "255"},        {"DEC", "WORD", "65535"},
    {"DEC", "WORD", "0"},         {"DEC", "DWORD", "4294967295"}, {"DEC", "DWORD", "0"},
    {"DEC3", "BYTE", "7"},        {"DEC2", "WORD", "1234"},      {"DEC7", "WORD", "12"},
    {"DEC5", "DWORD", "1234567"}, {"DEC10", "DWORD", "12"},      {"SDEC", "BYTE", "251"},
    {"SDEC", "WORD", "32768"},    {"SDEC3", "WORD", "65531"},    {"SDEC", "DWORD", "4294967295"},
    {"SDEC", "DWORD", "4171510507"}, {"SDEC", "BYTE", "5"},      {"HEX", "BYTE", "171"},
    {"HEX", "WORD", "0"},         {"HEX4", "BYTE", "171"},       {"HEX1", "WORD", "171"},
    {"HEX2", "WORD", "4660"},     {"HEX3", "WORD", "4660"},      {"HEX", "DWORD", "65536"},
    {"HEX8", "DWORD", "255"},     {"SHEX", "WORD", "65535"},     {"SHEX2", "WORD", "65534"},
    {"SHEX", "DWORD", "4294967040"}, {"BIN", "BYTE", "5"},       {"BIN8", "BYTE", "5"},
    {"BIN", "WORD", "0"},         {"BIN12", "WORD", "2730"},     {"BIN4", "WORD", "65535"},
    {"BIN", "DWORD", "1"},        {"SBIN", "BYTE", "254"},       {"IDEC", "WORD", "300"},
    {"ISDEC", "WORD", "65526"},   {"IHEX2", "WORD", "4660"},     {"ISHEX", "BYTE", "255"},
    {"IBIN4", "BYTE", "9"},       {"ISBIN", "WORD", "65533"},    {"DEC", "CONST", "300"},
    {"DEC", "CONST", "70000"},    {"HEX", "CONST", "200"},       {"SDEC", "CONST", "-5"},
    {"DEC", "FLOAT", "1.5"},      {"DEC", "FLOAT", "-2.25"},     {"DEC5", "FLOAT", "0.1"},
    {"DEC", "FLOAT", "0"},        {"DEC1", "FLOAT", "0.999"},    {"DEC", "FLOAT", "8388607"},
    {"DEC2", "FLOAT", "123456789"}, {"SDEC", "FLOAT", "-1000.5"}, {"DEC8", "FLOAT", "3.14159"},
    // Integer parts of 2^32 and more, every digit of them.
    {"DEC", "FLOAT", "5000000000.0"}, {"DEC1", "FLOAT", "4294967296.0"}, {"SDEC2", "FLOAT", "-1E20"},
    {"DEC1", "FLOAT", "3.4E38"},  {"DEC", "FLOAT", "-6.8E38"},   {"DEC", "FLOAT", "16777217"},
    // Counts beyond what a byte or word fills: every digit asked for.
    {"DEC7", "WORD", "54321"},    {"HEX6", "WORD", "54321"},     {"DEC6", "BYTE", "200"},
    {"SDEC7", "WORD", "65531"},   {"SHEX6", "BYTE", "251"},      {"BIN20", "WORD", "43690"},
    {"DEC8", "CONST", "300"},     {"IHEX5", "BYTE", "171"},
};

// The digits the routines send: the count (or all significant digits) of
// the value's positions in its class, zero-filled.
std::string Digits(std::uint64_t value, int base, int positions, int count) {
  std::string all;
  for (int i = 0; i < positions; ++i, value /= static_cast<std::uint64_t>(base))
    all.insert(all.begin(), "0123456789ABCDEF"[value % static_cast<std::uint64_t>(base)]);
  if (count > 0) return all.substr(static_cast<std::size_t>(positions - std::min(count, positions)));
  const std::size_t first = all.find_first_not_of('0');
  return first == std::string::npos ? "0" : all.substr(first);
}

std::string Expected(const Case& c) {
  std::string word = c.conversion;
  std::string prefix;
  if (word[0] == 'I') {
    word = word.substr(1);
    const char last = word.find("HEX") != std::string::npos ? '$' : word.find("BIN") != std::string::npos ? '%' : '#';
    prefix = std::string(1, last);
  }
  const bool isSigned = word[0] == 'S';
  if (isSigned) word = word.substr(1);
  const int base = word.rfind("DEC", 0) == 0 ? 10 : word.rfind("HEX", 0) == 0 ? 16 : 2;
  const int count = word.size() > 3 ? std::stoi(word.substr(3)) : 0;
  const std::string type = c.type;
  if (type == "FLOAT")
    return prefix + fpmodel::DisplayText(fpmodel::FromDouble(std::stod(c.value)), count ? count : 3);
  std::int64_t v = std::stoll(c.value);
  int bits = type == "BYTE" ? 8 : type == "WORD" ? 16 : 32;
  if (type == "CONST") bits = v < 0 ? 8 : v <= 255 ? 8 : v <= 65535 ? 16 : 32;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  std::uint64_t u = static_cast<std::uint64_t>(v) & mask;
  // A byte travels through the 16-bit routines, a signed one sign-extended;
  // a count beyond what they write takes the 32-bit routines.
  const int wordPositions = base == 10 ? 5 : 16 / (base == 16 ? 4 : 1);
  const int classBits = bits == 32 || count > wordPositions ? 32 : 16;
  const int positions = base == 10 ? (classBits == 32 ? 10 : 5) : classBits / (base == 16 ? 4 : 1);
  std::string sign;
  if (isSigned && (u >> (bits - 1)) & 1) {
    sign = "-";
    u = (std::uint64_t{1} << bits) - u;
  }
  return prefix + sign + Digits(u, base, positions, count);
}

// The conversions of the cases in as few programs as hold them, each after
// the declarations given.
void RunConversions(const std::string& device, const std::vector<const Case*>& cases,
                    const std::string& declarations) {
  const bool core14 = rig::DeviceCore(device) == 14;
  // Text arrays in banks 1, 2 and 3 of the 16F877A, each inside one bank;
  // the cases that do not fit one program go to the next.
  const int spans[][2] = {{0x110, 0x16F}, {0x190, 0x1EF}};
  std::size_t next = 0;
  while (next < cases.size()) {
    std::string dims = "DIM NEAR[8] AS BYTE\n", code;
    std::vector<std::size_t> batch;
    std::vector<std::string> arrays;
    int span = 0, at = spans[0][0];
    for (; next < cases.size(); ++next) {
      const Case& c = *cases[next];
      const int size = static_cast<int>(Expected(c).size()) + 2;
      if (core14 && at + size - 1 > spans[span][1]) {
        if (span == 1) break;
        at = spans[++span][0];
      }
      const std::string array = "TXT" + std::to_string(next), value = "NV" + std::to_string(next);
      dims += "DIM " + array + "[" + std::to_string(size) + "] AS BYTE" +
              (core14 ? " AT " + std::to_string(at) : "") + "\n";
      at += size;
      for (int i = 0; i < size; ++i) code += array + "[" + std::to_string(i) + "] = 170\n";
      const std::string type = c.type;
      std::string operand = c.value;
      if (type != "CONST") {
        dims += "DIM " + value + " AS " + type + "\n";
        code += value + " = " + c.value + "\n";
        operand = value;
      }
      code += "STR " + array + " = STR$ (" + c.conversion + " " + operand + ")\n";
      batch.push_back(next);
      arrays.push_back(array);
    }
    // One conversion into an array the compiler places, after text and a value.
    dims += "DIM VN AS WORD\n";
    code += "VN = 4321\nSTR NEAR = \"AB\", 7, STR$ (DEC VN)\n";
    rig::TempDir dir;
    const std::string header =
        "DEVICE " + device + "\n" + (core14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "") + declarations;
    rig::Compilation comp = rig::CompileWithLibrary(dir, "PROG.BAS", device, header + dims + code + "FINISH:\nEND\n");
    ASSERT_TRUE(comp.Succeeded()) << comp.ResultText();
    rig::SimResult run = rig::RunToLabel(comp.assembly, "FINISH", 3000000);
    ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
    for (std::size_t k = 0; k < batch.size(); ++k) {
      const Case& c = *cases[batch[k]];
      const std::string want = Expected(c);
      const int address = static_cast<int>(comp.assembly.symbols.Value(arrays[k]));
      std::string got;
      for (std::size_t i = 0; i < want.size(); ++i) got += static_cast<char>(run.At(address + static_cast<int>(i)));
      EXPECT_EQ(got, want) << device << ": STR$ (" << c.conversion << " " << c.type << " " << c.value << ")";
      EXPECT_EQ(run.At(address + static_cast<int>(want.size())), 0) << c.conversion << " " << c.value;
      EXPECT_EQ(run.At(address + static_cast<int>(want.size()) + 1), 170) << c.conversion << " " << c.value;
    }
    const int near = static_cast<int>(comp.assembly.symbols.Value("NEAR"));
    const int wantNear[] = {'A', 'B', 7, '4', '3', '2', '1', 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(run.At(near + i), wantNear[i]) << device << " NEAR[" << i << "]";
  }
}

class StrDollarPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(StrDollarPrograms, ConversionsMatchTheHost) {
  std::vector<const Case*> cases;
  for (const Case& c : kCases) cases.push_back(&c);
  RunConversions(GetParam(), cases, "");
}

// The large float display (its printer from the INC folder) shows every
// FLOAT as the standard one does.
TEST_P(StrDollarPrograms, LargeFloatDisplayMatchesTheHost) {
  std::vector<const Case*> cases;
  for (const Case& c : kCases)
    if (std::string(c.type) == "FLOAT") cases.push_back(&c);
  RunConversions(GetParam(), cases, "DECLARE FLOAT_DISPLAY_TYPE LARGE\n");
}

INSTANTIATE_TEST_SUITE_P(Devices, StrDollarPrograms, ::testing::Values("16F877A", "18F452"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

namespace {

// Copies and fills: STR of text, values and a copy; STRN of text, of a
// zero-ended string and of an array, each ended by a 0 inside the array; a
// copy across a RAM bank boundary.
TEST(StrAndStrnPrograms, CopiesAndFills) {
  rig::TempDir dir;
  const std::string program =
      "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
      "DIM SRC[6] AS BYTE\nDIM D1[6] AS BYTE\nDIM D2[8] AS BYTE\nDIM D3[4] AS BYTE\nDIM D4[6] AS BYTE\n"
      "DIM D5[5] AS BYTE\nDIM D6[6] AS BYTE\nDIM X AS BYTE\nDIM W1 AS WORD\nDIM I AS BYTE\nDIM ERRS AS BYTE\n"
      "DIM SRC2[100] AS BYTE\nDIM BIG[100] AS BYTE\n"
      "X = 33\nW1 = 1234\n"
      "FOR I = 0 TO 5 : D1[I] = 170 : D2[I] = 170 : D4[I] = 170 : D6[I] = 170 : NEXT\n"
      "FOR I = 0 TO 4 : D5[I] = 170 : NEXT\nD2[6] = 170 : D2[7] = 170\n"
      "STR SRC = \"HEY\", 0, 9, 8\n"
      "STR D1 = STR SRC\n"
      "STR D2 = \"AAB\", X, W1, 300, STR$ (DEC X)\n"
      "STRN D3 = \"ABC\"\n"
      "STRN D4 = STRN SRC\n"
      "STRN D5 = STR SRC\n"
      "STR D6 = STR SRC\\2\n"
      "FOR I = 0 TO 99 : SRC2[I] = I + 1 : NEXT\n"
      "STR BIG = STR SRC2\n"
      "ERRS = 0\nFOR I = 0 TO 99\nIF BIG[I] <> I + 1 THEN ERRS = ERRS + 1\nNEXT\n"
      "FINISH:\nEND\n";
  rig::Compilation comp = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(comp.Succeeded()) << comp.ResultText();
  rig::SimResult run = rig::RunToLabel(comp.assembly, "FINISH", 2000000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  struct Expect {
    const char* array;
    std::vector<int> bytes;
  };
  const Expect expected[] = {
      {"SRC", {'H', 'E', 'Y', 0, 9, 8}},
      {"D1", {'H', 'E', 'Y', 0, 9, 8}},
      {"D2", {'A', 'A', 'B', 33, 1234 & 255, 300 & 255, '3', '3'}},
      {"D3", {'A', 'B', 'C', 0}},
      {"D4", {'H', 'E', 'Y', 0, 170, 170}},          // stops at the zero byte
      {"D5", {'H', 'E', 'Y', 0, 0}},                 // four copied, the 0 inside the array
      {"D6", {'H', 'E', 170, 170, 170, 170}},        // a count of 2
  };
  for (const Expect& e : expected) {
    const int at = static_cast<int>(comp.assembly.symbols.Value(e.array));
    for (std::size_t i = 0; i < e.bytes.size(); ++i)
      EXPECT_EQ(run.At(at + static_cast<int>(i)), e.bytes[i]) << e.array << "[" << i << "]";
  }
  EXPECT_EQ(run.Byte("ERRS"), 0) << "the copy across the bank boundary";
}

// Quoted text into arrays outside the first bank, each right after a
// statement that left the first bank selected: every character lands in its
// array and the bytes the program keeps in the first bank stay as written.
struct QuotedTextTarget {
  const char* device;
  const char* arrays;  // the DIMs of FIRST (a byte kept in the first bank), BUF and TXT
};

std::ostream& operator<<(std::ostream& out, const QuotedTextTarget& t) { return out << t.device; }

class QuotedTextBeyondTheFirstBank : public ::testing::TestWithParam<QuotedTextTarget> {};

TEST_P(QuotedTextBeyondTheFirstBank, EveryCharacterLandsInItsArray) {
  const QuotedTextTarget target = GetParam();
  rig::TempDir dir;
  const std::string program = std::string("DEVICE ") + target.device + "\n" + target.arrays +
                              "FIRST = $11\nSTR BUF = \"HELLO\"\nFIRST = $12\nSTRN TXT = \"XYZ\"\n"
                              "FINISH:\nSTOP\n";
  rig::Compilation comp = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(comp.Succeeded()) << comp.ResultText();
  // RAM is read by address: gpsim's model of the 16F74 cannot be asked for W,
  // which the rig's ordinary runs read.
  std::vector<std::string> script = {"break c 100000", "break e FINISH", "run"};
  const auto read = [&](const char* name, int count) {
    const auto at = comp.assembly.symbols.Value(name);
    for (int i = 0; i < count; ++i) {
      script.push_back("echo @@@r");
      script.push_back("ramData[" + std::to_string(at + i) + "]");
    }
  };
  read("BUF", 5);
  read("TXT", 4);
  read("FIRST", 1);
  const std::vector<std::uint64_t> values = MarkedValues(RunGpsim(comp.assembly, script), "r");
  ASSERT_EQ(values.size(), 10u);
  const std::string text(values.begin(), values.end());
  EXPECT_EQ(text.substr(0, 5), "HELLO");
  EXPECT_EQ(text.substr(5, 4), std::string("XYZ\0", 4));
  EXPECT_EQ(values[9], 0x12u) << "the byte in the first bank";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, QuotedTextBeyondTheFirstBank,
    ::testing::Values(
        QuotedTextTarget{"16F877A", "DIM FIRST AS BYTE\nDIM FILLER[95] AS BYTE\nDIM BUF[8] AS BYTE\nDIM TXT[4] AS BYTE\n"},
        QuotedTextTarget{"16F74", "DIM FIRST AS BYTE\nDIM FILLER[95] AS BYTE\nDIM BUF[8] AS BYTE\nDIM TXT[4] AS BYTE\n"},
        QuotedTextTarget{"16F628A", "DIM FIRST AS BYTE\nDIM FILLER[93] AS BYTE\nDIM BUF[8] AS BYTE\nDIM TXT[4] AS BYTE\n"},
        QuotedTextTarget{"18F452", "DIM FIRST AS BYTE AT $90\nDIM BUF[8] AS BYTE AT $190\nDIM TXT[4] AS BYTE AT $290\n"}),
    [](const ::testing::TestParamInfo<QuotedTextTarget>& info) { return std::string("Pic") + info.param.device; });

// The errors of STR, STRN and STR$, one a line, as the result file lists them.
TEST(StrAndStrnErrors, GoldenTexts) {
  rig::TempDir dir;
  const char* const lines[][2] = {
      {"STR X = \"A\"", "Assignment Variable must be a BYTE array"},
      {"STR D1 \"A\"", "Operator missing"},
      {"STR D1 = STR W1", "Must be a BYTE ARRAY variable for STR"},
      {"STR D1 = STR SRC\\X", "Must be a constant value for STR length"},
      {"STR D1 = STR", "Array name is Missing"},
      {"STR D1 = STR SRC\\", "Variable or Value is Missing"},
      {"STR D3 = \"ABCDE\"", "Too many values for the length of the assignment ARRAY (D3 holds 4 elements; 5 values "
                             "given)"},
      {"STR D3 = 1, 2, 3, 4, 5", "Too many values for the length of the assignment ARRAY (D3 holds 4 elements; 5 values "
                                 "given)"},
      {"STR D1 = \"AB", "'STR' Character String End Quote Missing"},
      {"STRN X = \"A\"", "Assignment Variable must be a BYTE array acting as a String"},
      {"STRN D3 = \"ABCD\"", "Too many characters for the length of the Destination String"},
      {"STRN D3 = \"AB", "'STRN' Character String End Quote Missing"},
      {"STR D1 = STR$ (XYZ 5)", "Unknown Conversion type in STR$"},
      {"STR D8 = STR$ (HEX9 X)", "Invalid HEX modifier"},
      {"STR D8 = STR$ (DEC0 X)", "Invalid DEC modifier"},
      {"STR D8 = STR$ (HEX F)", "Cannot display a HEX floating point value"},
      {"STR D8 = STR$ (BIN F + 1)", "Cannot display a BINARY floating point value"},
      {"STR D8 = STR$ (DEC9 F)", "Cannot display more than 8 remainder digits"},
      {"STR D8 = STR$ (DEC ~F)", "Cannot complement a FLOAT type value or variable"},
  };
  const int first = 8;
  std::string program =
      "DEVICE 16F877A\nDIM SRC[6] AS BYTE\nDIM D1[6] AS BYTE\nDIM D3[4] AS BYTE\nDIM D8[40] AS BYTE\n"
      "DIM X AS BYTE\nDIM W1 AS WORD\nDIM F AS FLOAT\n";
  for (const auto& line : lines) program += std::string(line[0]) + "\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  EXPECT_EQ(c.statusLine, "ERROR");
  ASSERT_EQ(c.messages.size(), std::size(lines)) << c.ResultText();
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    const std::string at = "Error at Line [" + std::to_string(static_cast<int>(i) + first + 1) + "]\tIn file [";
    EXPECT_EQ(c.messages[i].rfind(at, 0), 0u) << c.messages[i];
    EXPECT_NE(c.messages[i].find(std::string("*** ") + lines[i][1] + "! ***"), std::string::npos) << c.messages[i];
  }
}

// The size reminders of STR$ and the refusal of a text array that crosses a
// RAM bank on the 14-bit core.
// The float printers' decimal digits lie side by side among the system
// variables; a variable the program placed AT an address among them splits
// them, and the compile fails rather than print through the wrong bytes.
TEST(StrDollarMessages, FloatDigitsSplitByAnAtVariable) {
  for (const char* at : {"$24", "$2C"}) {
    rig::TempDir dir;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                           std::string("DEVICE 16F877A\nDIM X AS BYTE AT ") + at +
                                               "\nDIM F AS FLOAT\nDIM T[20] AS BYTE AT $110\nF = 1.5\n"
                                               "STR T = STR$ (DEC F)\n");
    EXPECT_EQ(c.statusLine, "ERROR") << at;
    EXPECT_NE(c.ResultText().find("The float display's 20 digit bytes cannot lie side by side in RAM"),
              std::string::npos)
        << c.ResultText();
    EXPECT_FALSE(c.assembly.Clean()) << at;
  }
}

TEST(StrDollarMessages, RemindersAndBanks) {
  rig::TempDir dir;
  rig::Compilation ok = rig::CompileBasic(
      dir, "PROG.BAS",
      "DEVICE 16F877A\nDIM A8[8] AS BYTE\nDIM A9[9] AS BYTE\nDIM A10[10] AS BYTE\nDIM X AS BYTE\n"
      "STR A8 = STR$ (HEX X)\nSTR A9 = STR$ (HEX X)\nSTRN A10 = STR$ (ISHEX X)\n");
  ASSERT_TRUE(ok.Succeeded()) << ok.ResultText();
  std::string reminders;
  for (const std::string& m : ok.messages)
    if (m.find("large enough") != std::string::npos) reminders += m + "\n";
  EXPECT_NE(reminders.find("A8 is large enough to accomodate the HEXADECIMAL"), std::string::npos) << reminders;
  EXPECT_NE(reminders.find("A10 is large enough"), std::string::npos) << reminders;
  // The messages name the program's folder, which is random: look for the array's own words.
  EXPECT_EQ(reminders.find(" A9 is large enough"), std::string::npos) << reminders;

  rig::TempDir dir2;
  rig::Compilation bad = rig::CompileBasic(
      dir2, "PROG.BAS", "DEVICE 16F877A\nDIM BIG[100] AS BYTE\nDIM X AS BYTE\nSTR BIG = STR$ (DEC X)\n");
  EXPECT_EQ(bad.statusLine, "ERROR");
  EXPECT_NE(bad.ResultText().find("Assignment BYTE Array must fit into a single RAM bank for STR$ on a 14-bit core "
                                  "device. Relocation of the array is required"),
            std::string::npos)
      << bad.ResultText();
}

} // namespace
