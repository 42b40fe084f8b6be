// SELECT CASE in whole programs through the compiler, run in gpsim: every
// CASE form over the inputs 0 to 10, recording which bodies ran; negative
// constants against WORD and DWORD operands; the layout of the labels; the
// errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// A SELECT over X (0 to 10) whose bodies set B; `body` gives B for an input
// as the language defines it.
struct Form {
  const char* text;  // the lines between SELECT and ENDSELECT
  const char* operand;
  std::function<int(int)> body;
};

const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
      {"CASE 1, 3 TO 5\nB = 1\nCASE 7\nB = 2\nCASE ELSE\nB = 3\n", "X",
       [](int x) { return x == 1 || (x >= 3 && x <= 5) ? 1 : x == 7 ? 2 : 3; }},
      {"CASE < 3\nB = 1\nCASE <= 5\nB = 2\nCASE =< 6\nB = 3\nCASE ELSE\nB = 4\n", "X",
       [](int x) { return x < 3 ? 1 : x <= 5 ? 2 : x <= 6 ? 3 : 4; }},
      {"CASE > 8\nB = 1\nCASE >= 7\nB = 2\nCASE => 6\nB = 3\n", "X",
       [](int x) { return x > 8 ? 1 : x >= 7 ? 2 : x >= 6 ? 3 : 0; }},
      {"CASE <> 4\nB = 1\nCASE 4\nB = 2\n", "X", [](int x) { return x != 4 ? 1 : 2; }},
      {"CASE != 4, 5\nB = 1\nCASE ELSE\nB = 2\n", "X", [](int x) { return x != 4 || x == 5 ? 1 : 2; }},
      {"CASE 0, > 9, 5\nB = 1\nCASE ELSE\nB = 2\n", "X", [](int x) { return x == 0 || x > 9 || x == 5 ? 1 : 2; }},
      {"CASE 2 TO 3, 9\nB = 1\nCASE 0, 6 TO 7, 10\nB = 2\nCASE ELSE\nB = 3\n", "X",
       [](int x) { return (x >= 2 && x <= 3) || x == 9 ? 1 : x == 0 || x == 6 || x == 7 || x == 10 ? 2 : 3; }},
      // TCASE: the body before it runs on into its tests.
      {"CASE < 5\nB = B + 1\nTCASE < 3\nB = B + 2\nTCASE 4 TO 8\nB = B + 4\nCASE ELSE\nB = B + 8\n", "X",
       [](int x) { return (x < 5) + 2 * (x < 3) + (x >= 4 && x <= 8 ? 4 : 8); }},
      {"CASE 5\nB = 1\nCASE 11 TO 15\nB = 2\nCASE ELSE\nB = 3\n", "X * 2 + 1",
       [](int x) { return 2 * x + 1 == 5 ? 1 : 2 * x + 1 >= 11 && 2 * x + 1 <= 15 ? 2 : 3; }},
      {"CASE Y + 1\nB = 1\nCASE 2 * 4\nB = 2\nCASE Y TO Y * 3\nB = 3\n", "X",
       [](int x) { return x == 3 ? 1 : x == 8 ? 2 : x >= 2 && x <= 6 ? 3 : 0; }},
      {"CASE ELSE\nB = 5\n", "X", [](int) { return 5; }},
      {"B = 6\n", "X", [](int) { return 6; }},
      // A sign or complement belongs to its constant, taken in the operand's width.
      {"CASE ~250\nB = 1\nCASE -246\nB = 2\nCASE 3\nB = 3\n", "X",
       [](int x) { return x == 5 ? 1 : x == 10 ? 2 : x == 3 ? 3 : 0; }},
      {"CASE 1 : B = 1\nCASE 2 : B = 2 : B = B + 1\nCASE ELSE : B = 9\n", "X",
       [](int x) { return x == 1 ? 1 : x == 2 ? 3 : 9; }},
      {"B = 1\nCASE 0 TO 4\nB = B + 1\nCASE Y\nB = B + 2\n", "X",
       [](int x) { return x <= 4 ? 2 : 1; }},
      // Blocks inside the bodies.
      {"CASE < 5\nSELECT X\nCASE 1\nB = 1\nCASE ELSE\nB = 2\nENDSELECT\n"
       "CASE ELSE\nIF X = 7 THEN\nB = 3\nELSE\nB = 4\nENDIF\n",
       "X", [](int x) { return x < 5 ? (x == 1 ? 1 : 2) : x == 7 ? 3 : 4; }},
  };
  return forms;
}

// The hash the program keeps of a form's bodies over the inputs 0 to 10.
std::uint32_t Hash(const Form& f) {
  std::uint32_t h = 0;
  for (int x = 0; x <= 10; ++x) h = (h * 7 + static_cast<std::uint32_t>(f.body(x))) & 0xFFFF;
  return h;
}

std::string Bodies(const Form& f) {
  std::string s;
  for (int x = 0; x <= 10; ++x) s += std::to_string(f.body(x)) + " ";
  return s;
}

std::string Header(const std::string& device) {
  return "DEVICE " + device + "\n" + (rig::DeviceCore(device) == 14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "");
}

std::uint32_t Word(const rig::SimResult& run, const std::string& name) {
  return run.Byte(name) | static_cast<std::uint32_t>(run.Byte(name + "H")) << 8;
}

// Compiles the program for the device and runs it in gpsim to FINISH.
void RunToFinish(const std::string& device, const std::string& program, rig::SimResult& run) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  run = rig::RunToLabel(c.assembly, "FINISH", 600000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
}

class SelectPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(SelectPrograms, EveryCaseFormOverTheInputs) {
  const std::string device = GetParam();
  const std::vector<Form>& forms = Forms();
  // The 12-bit device holds a few forms a program.
  const std::size_t batch = rig::DeviceCore(device) == 12 ? 5 : forms.size();
  for (std::size_t first = 0; first < forms.size(); first += batch) {
    const std::size_t end = std::min(first + batch, forms.size());
    std::string program = Header(device) + "DIM X AS BYTE\nDIM B AS BYTE\nDIM Y AS BYTE\n";
    for (std::size_t i = first; i < end; ++i) program += "DIM H" + std::to_string(i) + " AS WORD\n";
    program += "Y = 2\n";
    for (std::size_t i = first; i < end; ++i) program += "H" + std::to_string(i) + " = 0\n";
    program += "FOR X = 0 TO 10\n";
    for (std::size_t i = first; i < end; ++i) {
      const std::string h = "H" + std::to_string(i);
      program += std::string("B = 0\nSELECT ") + forms[i].operand + "\n" + forms[i].text + "ENDSELECT\n" + h +
                 " = " + h + " * 7 + B\n";
    }
    program += "NEXT\nFINISH:\nEND\n";
    rig::SimResult run;
    RunToFinish(device, program, run);
    if (HasFatalFailure()) return;
    for (std::size_t i = first; i < end; ++i)
      EXPECT_EQ(Word(run, "H" + std::to_string(i)), Hash(forms[i]))
          << device << ": SELECT " << forms[i].operand << "\n" << forms[i].text << "bodies for 0..10: "
          << Bodies(forms[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SelectPrograms, ::testing::Values("16F877A", "18F452", "12F509"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Negative constants against a DWORD (signed) and a WORD (its 16-bit
// pattern), and a DWORD operand beyond 65535.
class SelectWidePrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(SelectWidePrograms, SignedConstantsInTheOperandsWidth) {
  const std::string device = GetParam();
  const long long inputs[] = {-5, -3, -1, 0, 2, 70000};
  const auto dwordBody = [](long long d) { return d == -3 ? 1 : d >= -5 && d <= -2 ? 2 : d < 0 ? 3 : d == 70000 ? 4 : 5; };
  std::string program = Header(device) + "DIM D AS DWORD\nDIM W1 AS WORD\n";
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    const std::string r = "R" + std::to_string(i);
    program += "DIM " + r + " AS BYTE\nD = " + std::to_string(inputs[i]) + "\nSELECT D\nCASE -3\n" + r +
               " = 1\nCASE -5 TO -2\n" + r + " = 2\nCASE < 0\n" + r + " = 3\nCASE 70000\n" + r + " = 4\nCASE ELSE\n" +
               r + " = 5\nENDSELECT\n";
  }
  program += "DIM Q1 AS BYTE\nDIM Q2 AS BYTE\nW1 = 65533\nQ1 = 0\nSELECT W1\nCASE -3\nQ1 = 1\nENDSELECT\n"
             "W1 = 3\nQ2 = 0\nSELECT W1\nCASE -3\nQ2 = 1\nCASE 3\nQ2 = 2\nENDSELECT\n";
  program += "FINISH:\nEND\n";
  rig::SimResult run;
  RunToFinish(device, program, run);
  if (HasFatalFailure()) return;
  for (std::size_t i = 0; i < std::size(inputs); ++i)
    EXPECT_EQ(run.Byte("R" + std::to_string(i)), dwordBody(inputs[i])) << device << " D = " << inputs[i];
  EXPECT_EQ(run.Byte("Q1"), 1) << device;
  EXPECT_EQ(run.Byte("Q2"), 2) << device;
}

INSTANTIATE_TEST_SUITE_P(Devices, SelectWidePrograms, ::testing::Values("16F877A", "18F452"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A computed operand keeps its value over statements written before the
// first CASE that call a subroutine with expressions of its own.
class SelectHeldOperandPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(SelectHeldOperandPrograms, ASubroutineBeforeTheFirstCaseKeepsTheOperand) {
  const std::string device = GetParam();
  const std::string program = Header(device) +
                              "DIM AV AS BYTE\nDIM BV AS BYTE\nDIM OUTV AS BYTE\nAV = 3 : BV = 4 : OUTV = 0\n"
                              "SELECT AV + BV\n  GOSUB SUBR\n  CASE 7\n    OUTV = 1\n  CASE ELSE\n    OUTV = 2\n"
                              "ENDSELECT\nFINISH:\nEND\n"
                              "SUBR:\n  BV = (AV + 1) - (BV + 2) + AV\n  RETURN\n";
  rig::SimResult run;
  RunToFinish(device, program, run);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.Byte("OUTV"), 1) << device;
  EXPECT_EQ(run.Byte("BV"), 1) << device;  // 4 - 6 + 3
}

INSTANTIATE_TEST_SUITE_P(Devices, SelectHeldOperandPrograms, ::testing::Values("16F877A", "18F452", "12F509"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The labels of SELECT X / CASE 1, 2 / a / CASE 3 TO 5 / b / CASE ELSE / c /
// ENDSELECT: each placed label ("bc@LLn:") and each jump ("->bc@LLn") in
// the order the .ASM holds them.
TEST(SelectLayout, LabelsOfListRangeAndElse) {
  rig::TempDir dir;
  const std::string program = "DEVICE 16F877A\nDIM X AS BYTE\nDIM A AS BYTE\nSELECT X\nCASE 1, 2\nA = 1\n"
                              "CASE 3 TO 5\nA = 2\nCASE ELSE\nA = 3\nENDSELECT\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  std::ifstream in(dir.File("PROG.ASM"));
  const std::string asmText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> seen;
  std::size_t at = 0;
  while (at < asmText.size()) {
    std::size_t end = asmText.find('\n', at);
    if (end == std::string::npos) end = asmText.size();
    std::string line = asmText.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    const std::size_t label = line.find("bc@LL");
    // Page selection names the label too; only the jumps and the labels count.
    if (label == std::string::npos || line.find("set@page") != std::string::npos ||
        line.find("pagesel") != std::string::npos || line.rfind("\tif ", 0) == 0)
      continue;
    seen.push_back(label == 0 ? line + ":" : "->" + line.substr(label));
  }
  const std::vector<std::string> expected = {"->bc@LL3", "->bc@LL2", "bc@LL3:", "->bc@LL1", "bc@LL2:", "->bc@LL5",
                                             "->bc@LL5", "->bc@LL7", "bc@LL5:", "bc@LL7:", "bc@LL1:"};
  EXPECT_EQ(seen, expected);
}

// The errors of SELECT, each with the line it is reported at.
TEST(SelectErrors, GoldenTexts) {
  rig::TempDir dir;
  const std::string program =
      "DEVICE 16F877A\nDIM X AS BYTE\nDIM A AS BYTE\n"
      "SUB1:\n"
      "SELECT X\n"            // 5
      "CASE ! 3\n"            // 6
      "A = 1\n"
      "ENDSELECT\n"
      "SELECT X\n"            // 9
      "CASE 1, ELSE\n"        // 10
      "ENDSELECT\n"
      "SELECT X\n"            // 12
      "CASE ELSE\n"
      "CASE 4\n"              // 14
      "ENDSELECT\n"
      "SELECT X\n"            // 16
      "CASE ADIN 0\n"         // 17
      "ENDSELECT\n"
      "SELECT X\n"            // 19
      "CASE -SUB1\n"          // 20
      "ENDSELECT\n"
      "SELECT X\n"            // 22
      "CASE 1\n"
      "A = 2\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  EXPECT_EQ(c.statusLine, "ERROR");
  const std::pair<int, const char*> expected[] = {
      {6, "Unknown operator for CASE"},
      {10, "Cannot use ELSE as part of muliple Conditions"},
      {14, "CASE cannot follow CASE ELSE in the same SELECT block"},
      {17, "Inline Commands not supported at this position"},
      {20, "Cannot precede a label name with a sign or compliment"},
      {22, "SELECT without corresponding ENDSELECT"},
  };
  ASSERT_EQ(c.messages.size(), std::size(expected)) << c.ResultText();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::string line = "Error at Line [" + std::to_string(expected[i].first) + "]\tIn file [";
    EXPECT_EQ(c.messages[i].rfind(line, 0), 0u) << c.messages[i];
    EXPECT_NE(c.messages[i].find(std::string("*** ") + expected[i].second), std::string::npos) << c.messages[i];
  }
  // The block statements' own error line has a blank before the "!".
  EXPECT_NE(c.messages.back().find("ENDSELECT ! ***"), std::string::npos) << c.messages.back();
}

} // namespace
