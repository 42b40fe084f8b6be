// PIC18 products into a DWORD of operands of at most 16 bits come from the
// hardware multiplier (m@py): their values, the 32-bit product of a WORD and
// a negative constant (still the long multiply), and the time of
// D = W1 * W2 (at most 60 instruction cycles on the 18F452; the shift-and-add
// loop took over 500).
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

TEST(HardwareMultiplyPrograms, DwordProductsOfSixteenBitOperands) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 18F452\n"
      "DIM W1 AS WORD\nDIM W2 AS WORD\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM T AS BIT\n"
      "DIM D AS DWORD\nDIM DBB AS DWORD\nDIM DBW AS DWORD\nDIM DWB AS DWORD\nDIM DK AS DWORD\n"
      "DIM DTW AS DWORD\nDIM DN AS DWORD\nDIM DCW AS DWORD\n"
      "W1 = 65535\nW2 = 65533\nB1 = 255\nB2 = 254\nT = 1\n"
      "MARK1:\n"
      "D = W1 * W2\n"
      "MARK2:\n"
      "DBB = B1 * B2\nDBW = B1 * W2\nDWB = W1 * B2\nDK = W1 * 40000\nDTW = T * W2\n"
      "DN = W2 * -3\nDCW = 50000 * W2\n"
      "FINISH:\nSTOP\n";
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.marks = {"MARK1", "MARK2"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Dword("_D"), 65535u * 65533u);
  EXPECT_EQ(run.Dword("DBB"), 255u * 254u);
  EXPECT_EQ(run.Dword("DBW"), 255u * 65533u);
  EXPECT_EQ(run.Dword("DWB"), 65535u * 254u);
  EXPECT_EQ(run.Dword("DK"), 65535u * 40000u);
  EXPECT_EQ(run.Dword("DTW"), 65533u);
  EXPECT_EQ(run.Dword("DN"), static_cast<std::uint32_t>(65533u * 0xFFFFFFFDu));
  EXPECT_EQ(run.Dword("DCW"), 50000u * 65533u);
  const std::uint64_t cycles = run.CyclesBetween("MARK1", "MARK2");
  EXPECT_LE(cycles, 60u);
  std::printf("18F452 D = W1 * W2: %llu cycles\n", static_cast<unsigned long long>(cycles));
}

} // namespace
