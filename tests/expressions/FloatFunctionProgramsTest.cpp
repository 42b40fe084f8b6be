// SIN, COS, TAN, ATAN, ASIN, ACOS, EXP, LOG, LOG10, SQR and POW in whole
// programs through the compiler, run in gpsim.
//
// The integer SIN and COS run over every angle against the sine table worked
// out on the host. The float forms run on the 18F452 against a stand-in
// float function library written here: each of its routines scales its
// argument by a power of two of its own and overwrites every scratch
// register the compiler declares for it, and POW multiplies x by y; so the
// results show that the argument reached the routine, that the routine's
// result reached the destination and that no pending value lived in the
// routine's scratch registers.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/FloatModel.h"

namespace fs = std::filesystem;

namespace {

std::uint32_t Value(const rig::SimResult& run, const std::string& name, int bytes) {
  return bytes == 1 ? run.Byte(name) : bytes == 2 ? run.Word(name) : run.Dword(name);
}

double FloatValue(const rig::SimResult& run, const std::string& name) {
  return fpmodel::ToDouble({run.Byte(name), run.Byte(name + "H"), run.Byte(name + "HH"), run.Byte(name + "HHH")});
}

int HostSine(int angle) {
  return static_cast<int>(std::lround(127.0 * std::sin(angle * 2.0 * 3.14159265358979323846 / 256.0)));
}

std::string Header(const std::string& device) {
  return "DEVICE " + device + "\n" + (rig::DeviceCore(device) == 14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "");
}

// ------------------------------------------------------------ integer forms

// Every angle's SIN and COS folded into two 32-bit hashes (h = h * 31 + the
// result sign-extended to a WORD), which any single wrong result changes;
// then the results (name, size in bytes, value) into each kind of
// destination and inside expressions.
struct Expect {
  const char* name;
  int bytes;
  std::uint32_t value;
};

const char* const kSineProgram =
    "DIM N AS WORD\nDIM S AS WORD\nDIM K AS WORD\nDIM HS AS DWORD\nDIM HC AS DWORD\n"
    "HS = 0\nHC = 0\n"
    "FOR N = 0 TO 255\nS = SIN N\nHS = HS * 31 + S\nK = COS N\nHC = HC * 31 + K\nNEXT\n"
    "DIM A AS BYTE\nDIM R1 AS BYTE\nDIM R2 AS WORD\nDIM R3 AS DWORD\nDIM R4 AS WORD\nDIM R5 AS DWORD\n"
    "DIM R6 AS BIT\nDIM R7 AS BIT\nDIM R8 AS BYTE\nDIM R9 AS WORD\nDIM R10 AS DWORD\nDIM F1 AS FLOAT\n"
    "DIM F2 AS FLOAT\nDIM Q1 AS BYTE\nDIM Q2 AS BYTE\nDIM Q3 AS BYTE\nDIM Q4 AS BYTE\nDIM WQ AS WORD\n"
    "DIM Q5 AS BYTE\nDIM Q6 AS BYTE\n"
    "A = 192\n"
    "R1 = SIN A\n"              // -127
    "R2 = SIN A\n"              // sign-extended
    "R3 = COS 128\n"            // -127 into a DWORD
    "R4 = 1000 + SIN (A)\n"     // 873
    "R5 = 1000 + SIN (A)\n"     // 873: the temporary is as wide as the DWORD
    "R6 = SIN 64\n"             // 127: bit 0 set
    "R7 = COS 64\n"             // 0
    "R8 = (SIN -A) + 1\n"       // SIN 64 + 1 = 128
    "R9 = COS (A + 64) * 2\n"   // COS 0 * 2 = 254
    "R10 = COS (A) - SIN (A + 1)\n"  // cos 192 - sin 193, signed
    "F1 = SIN A\n"              // -127.0
    "F2 = SIN (A) * 2\n"        // -254.0
    "WQ = 40000\n"
    "Q1 = SQR 0\n"
    "Q2 = SQR 1\n"
    "Q3 = SQR 65535\n"
    "Q4 = SQR WQ\n"
    "Q5 = R6\n"
    "Q6 = R7\n";

std::vector<Expect> SineResults() {
  std::uint32_t hs = 0, hc = 0;
  for (int n = 0; n < 256; ++n) {
    hs = hs * 31 + static_cast<std::uint16_t>(HostSine(n));
    hc = hc * 31 + static_cast<std::uint16_t>(HostSine(n + 64));
  }
  return {{"HS", 4, hs},
          {"HC", 4, hc},
          {"R1", 1, 129},
          {"R2", 2, 65409},
          {"R3", 4, 0xFFFFFF81u},
          {"R4", 2, 873},
          {"R5", 4, 873},
          {"R8", 1, 128},
          {"R9", 2, 254},
          {"R10", 4, static_cast<std::uint32_t>(HostSine(192 + 64) - HostSine(193))},
          {"Q1", 1, 0},
          {"Q2", 1, 1},
          {"Q3", 1, 255},
          {"Q4", 1, 200},
          {"Q5", 1, 1},
          {"Q6", 1, 0}};
}

// Compiles and runs the sine program; the compilation for its messages.
rig::Compilation RunSineProgram(const std::string& device, const std::string& settings) {
  rig::TempDir dir;
  rig::Compilation c =
      rig::CompileWithLibrary(dir, "PROG.BAS", device, Header(device) + settings + kSineProgram + "FINISH:\nEND\n");
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
  if (!c.Succeeded()) return c;
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 2000000);
  EXPECT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  if (!run.reachedLabel) return c;
  for (const Expect& e : SineResults()) EXPECT_EQ(Value(run, e.name, e.bytes), e.value) << device << " " << e.name;
  EXPECT_DOUBLE_EQ(FloatValue(run, "F1"), -127.0) << device;
  EXPECT_DOUBLE_EQ(FloatValue(run, "F2"), -254.0) << device;
  return c;
}

const char* const kIntegerForms16 =
    "DECLARE QUIRN_COMPATIBLE_SIN ON\nDECLARE QUIRN_COMPATIBLE_COS ON\nDECLARE QUIRN_COMPATIBLE_SQR ON\n";

class IntegerSinePrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(IntegerSinePrograms, EveryAngleEqualsTheTable) {
  const std::string device = GetParam();
  const rig::Compilation c = RunSineProgram(device, rig::DeviceCore(device) == 16 ? kIntegerForms16 : "");

  // Off the 16-bit core every SIN, COS and SQR says it chose the integer form.
  if (rig::DeviceCore(device) == 14) {
    std::set<std::string> lines;
    for (const std::string& m : c.messages)
      if (m.rfind("Reminder! Line [", 0) == 0 &&
          m.find("only available with 16-bit core devices. Switching to QUIRN COMPATIBLE (8-bit integer only) "
                 "mode! ***") != std::string::npos)
        lines.insert(m.substr(0, m.find(']')));
    EXPECT_EQ(lines.size(), 18u) << c.ResultText();
  } else {
    for (const std::string& m : c.messages) EXPECT_EQ(m.find("Reminder"), std::string::npos) << m;
  }
}

// With a bootloader below the vectors the sine table lies beyond the first
// 256 bytes, and sin reads it by its whole address.
TEST(IntegerSineBootloader, TableBeyondTheFirstPage) {
  RunSineProgram("18F452", std::string(kIntegerForms16) + "DECLARE BOOTLOADER LOW\n");
}

INSTANTIATE_TEST_SUITE_P(Devices, IntegerSinePrograms, ::testing::ValuesIn(rig::kCompiledProgramDevicesWide),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The 12-bit core, whose sin leaves its result in ZQ0: a few angles into
// each destination it has.
class IntegerSine12 : public ::testing::TestWithParam<const char*> {};

TEST_P(IntegerSine12, ResultsIntoEachDestination) {
  const std::string device = GetParam();
  rig::TempDir dir;
  const std::string program = Header(device) +
                              "DIM A AS BYTE\nDIM R1 AS BYTE\nDIM R2 AS WORD\nDIM R3 AS BYTE\nDIM R4 AS WORD\n"
                              "DIM R5 AS BYTE\n"
                              "A = 192\n"
                              "R1 = SIN A\n"
                              "R2 = COS 128\n"
                              "R3 = SIN (A - 150) + 1\n"  // sin 42 + 1
                              "R4 = 1000 + COS (128)\n"
                              "R5 = SQR 1\n"
                              "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  EXPECT_EQ(run.Byte("R1"), 129);
  EXPECT_EQ(Value(run, "R2", 2), 65409u);
  EXPECT_EQ(run.Byte("R3"), (HostSine(42) + 1) & 255);
  EXPECT_EQ(Value(run, "R4", 2), 873u);
  EXPECT_EQ(run.Byte("R5"), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, IntegerSine12, ::testing::Values("12F509", "16F505"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// -------------------------------------------------------------- float forms

// The stand-in library: routine, request symbol, the power of two it scales
// by, and the scratch registers the compiler declares for it ("ZQ0*" is
// ZQ0 to ZQ0HHH).
struct StandIn {
  const char* routine;
  const char* request;
  int scale;
  const char* scratch;
};

const StandIn kStandIns[] = {
    {"FPSIN@32", "FP@SIN_REQ", 1, "ZQ0* ZQ1* ZQ2*"},
    {"FPCOS@32", "FP@COS_REQ", 2, "ZQ0* ZQ1* ZQ2*"},
    {"FPTAN@32", "FP@TAN_REQ", 3, "ZQ0* ZQ1* ZQ2* ZQ7* QMZ_CARG*"},
    {"FPATAN@32", "FP@ATAN_REQ", 4, "ZQ0* ZQ1* ZQZHHH ZQ2*"},
    {"FPASIN@32", "FP@ASIN_REQ", 5, "ZQ0* ZQ1* ZQZHHH ZQ2* QMZ_CARG*"},
    {"FPACOS@32", "FP@ACOS_REQ", 6, "ZQ0* ZQ1* ZQZHHH ZQ2* QMZ_CARG*"},
    {"FPLOG@32", "FP@LOG_REQ", 7, "ZQ0* ZQ1* ZQ3 ZQ3H ZQ7*"},
    {"FPLOG10@32", "FP@LOG10_REQ", 8, "ZQ0* ZQ1* ZQ3 ZQ3H ZQ4 ZQ7*"},
    {"FPEXP@32", "FP@EXP_REQ", 9, "ZQ0* ZQ1* ZQ2* ZQ7* ZQZH ZQZHH ZQZHHH"},
    {"FPSQR@32", "FP@SQR_REQ", 10, "ZQ0* ZQ1* ZQ2H ZQ2HH"},
};

std::string Clobber(const std::string& scratch) {
  std::string lines;
  std::size_t at = 0;
  while (at < scratch.size()) {
    std::size_t end = scratch.find(' ', at);
    if (end == std::string::npos) end = scratch.size();
    std::string name = scratch.substr(at, end - at);
    at = end + 1;
    if (name.back() == '*') {
      name.pop_back();
      for (const char* suffix : {"", "H", "HH", "HHH"}) lines += "\tsetf " + name + suffix + "\n";
    } else {
      lines += "\tsetf " + name + "\n";
    }
  }
  return lines;
}

std::string StandInLibrary() {
  std::string text = "; stand-in float functions of the tests\n";
  for (const StandIn& s : kStandIns) {
    text += " ifdef " + std::string(s.request) + "\n" + s.routine + "\n" + Clobber(s.scratch) + "\tmovlw " +
            std::to_string(s.scale) + "\n\ttstfsz QMZ_AARG\n\taddwf QMZ_AARG,f\n\treturn\n endif\n";
  }
  // x (at FSR1) times y (in ZQ2), by the float core's multiply.
  text += " ifdef FP@POW_REQ\nFPPOW@32\n"
          "\tmovff POSTINC1,QMZ_AARG\n\tmovff POSTINC1,QMZ_AARGH\n\tmovff POSTINC1,QMZ_AARGHH\n"
          "\tmovff POSTINC1,QMZ_AARGHHH\n"
          "\tmovff ZQ2,QMZ_BARG\n\tmovff ZQ2H,QMZ_BARGH\n\tmovff ZQ2HH,QMZ_BARGHH\n\tmovff ZQ2HHH,QMZ_BARGHHH\n" +
          Clobber("GEN ZQ0* ZQ1* ZQ2* ZQ7* ZQ3 ZQ3H") + "\tgoto FPM@32\n endif\n";
  return text;
}

// A copy of the compiler whose INC folder has the stand-in library.
std::string CompilerWithStandIns(const rig::TempDir& dir) {
  const fs::path bin = fs::path(dir.File("bin"));
  const fs::path builtInc = fs::path(TAVRIN_BINARY_DIR) / "INC";
  fs::create_directories(bin / "INC");
  fs::copy_file(rig::CompilerPath(), bin / "tavrin");
  for (const auto& entry : fs::directory_iterator(builtInc))
    if (entry.path().filename() != "FLM_TRIG.INC")
      fs::create_symlink(entry.path(), bin / "INC" / entry.path().filename());
  std::ofstream(bin / "INC" / "FLM_TRIG.INC") << StandInLibrary();
  return (bin / "tavrin").string();
}

struct FloatCase {
  const char* name;
  const char* type;  // the destination's
  const char* line;
  double value;      // by the stand-ins' rules
};

// A = 3, B = 5, C = 1.5, BY = 4, W0 = 3.
const FloatCase kFloatCases[] = {
    {"F1", "FLOAT", "F1 = A * B + TAN (C)", 15 + 1.5 * 8},   // A * B waits through TAN
    {"F2", "FLOAT", "F2 = SIN(C)", 3},
    {"F3", "FLOAT", "F3 = COS C", 6},
    {"F4", "FLOAT", "F4 = POW(A, 2.5)", 7.5},
    {"F5", "FLOAT", "F5 = POW(BY, C + 1)", 10},
    {"F6", "FLOAT", "F6 = SIN(COS(C))", 12},
    {"W1", "WORD", "W1 = LOG(C)", 192},
    {"D1", "DWORD", "D1 = EXP(A)", 1536},
    {"F7", "FLOAT", "F7 = A - ATAN(B * C) * 2", 3 - 240},
    {"F8", "FLOAT", "F8 = SQR(C)", 1536},
    {"F9", "FLOAT", "F9 = ASIN -C", -48},
    {"F10", "FLOAT", "F10 = ACOS(BY)", 256},
    {"F11", "FLOAT", "F11 = LOG10 (W0)", 768},
    {"X1", "BYTE", "X1 = TAN (BY)", 32},
    {"F12", "FLOAT", "F12 = POW(SIN(C), A)", 9},
    {"F13", "FLOAT", "F13 = A * B + POW (C, B)", 22.5},
    {"F14", "FLOAT", "F14 = A * B - EXP(C)", 15 - 768},
    {"F15", "FLOAT", "F15 = SIN (A + B) + COS (BY + 1)", 16 + 20},
    {"F16", "FLOAT", "F16 = POW (A, -B)", -15},
    {"W2", "WORD", "W2 = 2 + SQR W0", 2 + 3 * 1024},
    {"F17", "FLOAT", "F17 = POW (-A, B)", -15},
    {"F18", "FLOAT", "F18 = SIN(COS(C) + 1)", (6 + 1) * 2},
    {"F19", "FLOAT", "F19 = TAN(-SIN C)", -3 * 8},
};

TEST(FloatFunctionPrograms, StandInLibraryResultsInRam) {
  rig::TempDir dir;
  std::string program =
      "DEVICE 18F452\nDIM A AS FLOAT\nDIM B AS FLOAT\nDIM C AS FLOAT\nDIM BY AS BYTE\nDIM W0 AS WORD\n"
      "A = 3\nB = 5\nC = 1.5\nBY = 4\nW0 = 3\n";
  for (const FloatCase& f : kFloatCases) program += std::string("DIM ") + f.name + " AS " + f.type + "\n" + f.line + "\n";
  program += "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program, {}, CompilerWithStandIns(dir));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // The float forms are the 16-bit core's default: no reminder; a function
  // inside another is no command standing where a value is read: no warning.
  for (const std::string& m : c.messages) {
    EXPECT_EQ(m.find("Reminder"), std::string::npos) << m;
    EXPECT_EQ(m.find("may overwrite"), std::string::npos) << m;
  }
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 400000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  for (const FloatCase& f : kFloatCases) {
    const std::string type = f.type;
    const double got = type == "FLOAT" ? FloatValue(run, f.name)
                                       : Value(run, f.name, type == "BYTE" ? 1 : type == "WORD" ? 2 : 4);
    EXPECT_DOUBLE_EQ(got, f.value) << f.line;
  }
}

// The float functions of the library in programs that mix them with
// arithmetic, against the host's double precision: each result within a few
// units in the last place of the float (2^-18 of its size, or of 1 below 1).
struct LibraryCase {
  const char* name;
  const char* type;
  const char* line;
  double value;
};

// A = 0.5, B = 3, C = 1.25, BY = 4, W0 = 40000.
const LibraryCase kLibraryCases[] = {
    {"F1", "FLOAT", "F1 = A * B + TAN (C)", 0.5 * 3 + std::tan(1.25)},
    {"F2", "FLOAT", "F2 = SIN(C) * 2 + 1", std::sin(1.25) * 2 + 1},
    {"F3", "FLOAT", "F3 = ATAN (B / 2)", std::atan(1.5)},
    {"F4", "FLOAT", "F4 = POW(B, 2.5)", std::pow(3.0, 2.5)},
    {"F5", "FLOAT", "F5 = EXP(A) - LOG(B)", std::exp(0.5) - std::log(3.0)},
    {"F6", "FLOAT", "F6 = LOG10(W0)", std::log10(40000.0)},
    {"F7", "FLOAT", "F7 = SQR(B) * 2", std::sqrt(3.0) * 2},
    {"F8", "FLOAT", "F8 = ASIN(A) + ACOS(A)", std::asin(0.5) + std::acos(0.5)},
    {"F9", "FLOAT", "F9 = POW(BY, A)", 2},
    {"F10", "FLOAT", "F10 = COS(-C)", std::cos(1.25)},
    {"F11", "FLOAT", "F11 = 10 * LOG(BY + 1)", 10 * std::log(5.0)},
    {"F12", "FLOAT", "F12 = SIN(COS(A))", std::sin(std::cos(0.5))},
    {"F13", "FLOAT", "F13 = A - TAN(A) * B", 0.5 - std::tan(0.5) * 3},
    {"W1", "WORD", "W1 = SQR W0", 200},
    {"X1", "BYTE", "X1 = EXP(BY)", 54},
    {"F14", "FLOAT", "F14 = POW(-B, 3) + 1", -26},
};

TEST(FloatFunctionPrograms, LibraryResultsInRam) {
  rig::TempDir dir;
  std::string program =
      "DEVICE 18F452\nDIM A AS FLOAT\nDIM B AS FLOAT\nDIM C AS FLOAT\nDIM BY AS BYTE\nDIM W0 AS WORD\n"
      "A = 0.5\nB = 3\nC = 1.25\nBY = 4\nW0 = 40000\n";
  for (const LibraryCase& f : kLibraryCases)
    program += std::string("DIM ") + f.name + " AS " + f.type + "\n" + f.line + "\n";
  program += "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 3000000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  for (const LibraryCase& f : kLibraryCases) {
    const std::string type = f.type;
    if (type != "FLOAT") {
      EXPECT_EQ(Value(run, f.name, type == "BYTE" ? 1 : 2), static_cast<std::uint32_t>(f.value)) << f.line;
      continue;
    }
    const double got = FloatValue(run, f.name);
    EXPECT_LE(std::fabs(got - f.value), std::ldexp(std::max(std::fabs(f.value), 1.0), -18))
        << f.line << ": " << got << " against " << f.value;
  }
}

// ----------------------------------------------------------------- refusals

TEST(FloatFunctionErrors, FloatOnlyFunctionsOffTheSixteenBitCore) {
  rig::TempDir dir;
  const char* const functions[] = {"TAN F", "ATAN (F)", "ASIN F", "ACOS F", "EXP F",
                                   "LOG F", "LOG10 F",  "POW (F, 2)", "1 + TAN F"};
  const char* const keywords[] = {"TAN", "ATAN", "ASIN", "ACOS", "EXP", "LOG", "LOG10", "POW", "TAN"};
  std::string program = "DEVICE 16F877A\nDIM X AS BYTE\nDIM F AS FLOAT\n";
  for (const char* f : functions) program += std::string("X = ") + f + "\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  EXPECT_EQ(c.statusLine, "ERROR");
  ASSERT_EQ(c.messages.size(), std::size(functions)) << c.ResultText();
  for (std::size_t i = 0; i < std::size(functions); ++i) {
    const std::string line = "Error at Line [" + std::to_string(i + 4) + "]\tIn file [";
    EXPECT_EQ(c.messages[i].rfind(line, 0), 0u) << c.messages[i];
    EXPECT_NE(c.messages[i].find(std::string("\t*** Floating Point ") + keywords[i] +
                                 " only available with 16-bit core devices! ***"),
              std::string::npos)
        << c.messages[i];
  }
}

// Faults in the arguments of the float forms, one a line.
TEST(FloatFunctionErrors, ArgumentFaultsOnTheSixteenBitCore) {
  struct Fault {
    const char* line;
    const char* message;
  };
  const Fault faults[] = {
      {"F = TAN", "Variable or Value is Missing"},
      {"F = POW (F 2)", "Comma missing, or command terminated incorrectly"},
      {"F = TAN \"AB\"", "A Quoted character string is not supported at this position"},
      {"F = TAN ~F", "Cannot complement a FLOAT type value or variable"},
      {"F = POW (F, )", "Variable or Value is Missing"},
      {"F = SIN (F", "Closing parenthasis ')' missing"},
      {"F = LOG10 PRINT", "Incorrect use of command PRINT"},
      {"F = POW (~F, 2)", "Cannot complement a FLOAT type value or variable"},
      {"F = EXP (F) + COS (F", "Closing parenthasis ')' missing"},
  };
  rig::TempDir dir;
  std::string program = "DEVICE 18F452\nDIM F AS FLOAT\n";
  for (const Fault& f : faults) program += std::string(f.line) + "\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  EXPECT_EQ(c.statusLine, "ERROR");
  ASSERT_EQ(c.messages.size(), std::size(faults)) << c.ResultText();
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    const std::string line = "Error at Line [" + std::to_string(i + 3) + "]\tIn file [";
    EXPECT_EQ(c.messages[i].rfind(line, 0), 0u) << c.messages[i];
    EXPECT_NE(c.messages[i].find(std::string("\t*** ") + faults[i].message + "! ***"), std::string::npos)
        << faults[i].line << ": " << c.messages[i];
  }
}

} // namespace
