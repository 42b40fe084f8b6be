// Float arithmetic in whole programs through the compiler, run in gpsim on
// 16F877A and 18F452 with the float library each core's writer includes: the
// results in RAM against the host model of the format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/FloatModel.h"

namespace {

using fpmodel::Bytes;

// Narrows the double to float before the conversion, so an expected constant is already rounded to
// single precision: 0.0489 stands for the float nearest to it, not for the longer double.
Bytes C(double text) { return fpmodel::FromDouble(static_cast<float>(text)); }
Bytes I(std::int64_t v) { return fpmodel::FromInt(v); }

// The bare name is element 0 of the model's layout, the exponent byte; H, HH and HHH follow in
// address order, so the result compares directly with a model value.
Bytes FloatAt(const rig::SimResult& run, const std::string& name) {
  return {run.Byte(name), run.Byte(name + "H"), run.Byte(name + "HH"), run.Byte(name + "HHH")};
}

// Integers lie low byte first, so the loop starts at the highest suffix and shifts down to the
// bare name: WHOLE with 0 in WHOLEH and 25 in WHOLE reads as 25. The suffix table limits bytes to
// 4.
std::uint32_t Value(const rig::SimResult& run, const std::string& name, int bytes) {
  std::uint32_t v = 0;
  const char* const suffix[] = {"", "H", "HH", "HHH"};
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | run.Byte(name + suffix[i]);
  return v;
}

// The test puts the DEVICE line in front. Each result has a variable of its own that no later
// statement overwrites, so one stop at FINISH is enough to read them all.
const char* const kProgram =
    "DIM RAW AS WORD\n"
    "DIM TEMP AS FLOAT\n"
    "DIM CELS AS FLOAT\n"
    "DIM THIRD AS FLOAT\n"
    "DIM WHOLE AS WORD\n"
    "DIM MILLI AS DWORD\n"
    "DIM NEGD AS DWORD\n"
    "DIM BA AS BYTE\n"
    "DIM BB AS BYTE\n"
    "DIM WA AS WORD\n"
    "DIM WB AS WORD\n"
    "DIM FLAG AS BIT\n"
    "DIM SUMF AS FLOAT\n"
    "DIM DIFF AS FLOAT\n"
    "DIM WPROD AS FLOAT\n"
    "DIM QUAD AS FLOAT\n"
    "DIM EIGHTH AS FLOAT\n"
    "DIM ZERO AS FLOAT\n"
    "DIM ZQUAD AS FLOAT\n"
    "DIM BOTH AS FLOAT\n"
    "DIM BYTEF AS FLOAT\n"
    "DIM BYTEW AS BYTE\n"
    "DIM FOLD AS FLOAT\n"
    "DIM RATIO AS FLOAT\n"
    "DIM REVF AS FLOAT\n"
    "DIM ORF AS FLOAT\n"
    "DIM WC AS WORD\n"
    "RAW = 512\n"
    "TEMP = RAW * 0.0489\n"
    "CELS = TEMP - 40.5\n"
    "THIRD = CELS / 3\n"
    "WHOLE = TEMP\n"
    "MILLI = TEMP * 1000\n"
    "NEGD = CELS\n"
    "BA = 5\n"
    "BB = 10\n"
    "WA = 65535\n"
    "WB = 65535\n"
    "FLAG = 1\n"
    "SUMF = FLAG + WA\n"
    "DIFF = BA - BB\n"
    "WPROD = WA * WB\n"
    "QUAD = CELS * 4\n"
    "EIGHTH = CELS / 8\n"
    "ZERO = 0\n"
    "ZQUAD = ZERO * 4\n"
    "BOTH = TEMP + CELS\n"
    "BYTEF = BA * 2.5\n"
    "BYTEW = TEMP / 2.5\n"
    "FOLD = 0.1 + 0.2\n"
    "RATIO = BA / BB\n"
    "WC = 4\n"
    "REVF = BA REV WC\n"
    "ORF = WA | BA\n"
    "FINISH:\nEND\n";

class FloatPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(FloatPrograms, ResultsInRam) {
  const std::string device = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, "DEVICE " + device + "\n" + kProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 400000);
  // Short of FINISH the RAM would hold only part of the results, so the comparisons below depend
  // on this.
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);

  // The expected values repeat the program's steps in its order, each rounded to single precision:
  // about 25.04 for temp, then about -15.46 for cels. Working from the exact decimals could differ
  // in the last bit.
  const Bytes temp = fpmodel::Mul(I(512), C(0.0489)).value;
  const Bytes cels = fpmodel::Sub(temp, C(40.5)).value;
  struct Expect {
    const char* name;
    Bytes value;
  };
  // SUMF is 1 + 65535, which would wrap to 0 in 16 bits. WPROD needs all 32 bits unsigned: read as
  // signed, 4294836225 would be -131071.
  const std::vector<Expect> floats = {
      {"TEMP", temp},
      {"CELS", cels},
      {"THIRD", fpmodel::Div(cels, C(3)).value},
      {"SUMF", I(65536)},                         // at DWORD width, not WORD
      {"DIFF", I(-5)},                            // signed
      {"WPROD", I(4294836225ll)},                  // rounded, not the signed 32-bit product
      {"QUAD", fpmodel::Mul(cels, C(4)).value},   // the exponent byte alone
      {"EIGHTH", fpmodel::Div(cels, C(8)).value},
      {"ZQUAD", Bytes{}},                         // zero stays zero
      {"BOTH", fpmodel::Add(temp, cels).value},
      {"BYTEF", C(12.5)},
      {"FOLD", C(0.300000011920929)},
      {"RATIO", fpmodel::Div(I(5), I(10)).value},
      {"REVF", I(10)},                            // 0101 reversed in 4 bits, converted
      {"ORF", I(65535)},
  };
  // All four bytes must match, so a ZQUAD with a sign bit or stray mantissa bytes fails although
  // its value is zero.
  for (const Expect& e : floats) {
    Bytes got = FloatAt(run, e.name);
    EXPECT_EQ(got, e.value) << device << " " << e.name << ": " << fpmodel::ToDouble(got) << " want "
                            << fpmodel::ToDouble(e.value);
  }
  // The mask cuts the model's integer to the width of the WORD; BYTEW below is cut to 8 bits
  // likewise.
  EXPECT_EQ(Value(run, "WHOLE", 2), fpmodel::ToInt(temp).value & 0xFFFF) << device;
  EXPECT_EQ(Value(run, "MILLI", 4), fpmodel::ToInt(fpmodel::Mul(temp, C(1000)).value).value) << device;
  // Value returns the raw pattern, so -15 is compared as 4294967281.
  EXPECT_EQ(Value(run, "NEGD", 4), fpmodel::ToInt(cels).value) << device;  // -15.4..: -15
  EXPECT_EQ(Value(run, "BYTEW", 1), fpmodel::ToInt(fpmodel::Div(temp, C(2.5)).value).value & 0xFF) << device;
}

INSTANTIATE_TEST_SUITE_P(Devices, FloatPrograms, ::testing::ValuesIn(rig::kCompiledProgramDevicesWide),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
