// Label-address loaders, proved in gpsim: the loaded bytes are the label's
// address as the assembler places it.
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "core/Operands.h"
#include "emit/Moves.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"

namespace {

// Each case needs eight free bytes in a row from base: ADDR takes four, LBYTE and FLAGS one each,
// WADDR two, so 0x20 runs to 0x27 and 0x07 to 0x0E.
struct LabelCase {
  const char* device;
  int base; // RAM address of the first variable
};

class LabelAddress : public ::testing::TestWithParam<LabelCase> {};

} // namespace

TEST_P(LabelAddress, LandsInEveryDestinationType) {
  const LabelCase c = GetParam();
  support::UseDevice(c.device);
  support::DefineBytes("ADDR", c.base, 4);
  support::Define("LBYTE", c.base + 4);
  support::Define("FLAGS", c.base + 5);
  support::DefineBytes("WADDR", c.base + 6, 2);
  std::vector<std::string> body;
  // Fill the destinations with a pattern first, so cleared bytes show.
  for (const char* name : {"ADDR", "ADDRH", "ADDRHH", "ADDRHHH", "LBYTE", "FLAGS", "WADDR", "WADDRH"})
    body.insert(body.end(), {"\tmovlw 0xA5", "\tmovwf " + std::string(name)});
  LoadLabelAddressDword("far_target", "ADDR");
  LoadLabelAddressByte("far_target", "LBYTE");
  LoadLabelAddressWord("far_target", "WADDR");
  LoadLabelAddressBit("far_target", "FLAGS", 6);
  // The loaders' lines go in after the fill; placed before it, the 0xA5 pattern would overwrite
  // their results.
  for (const std::string& line : support::TakeLines()) body.push_back(line);
  std::vector<std::string> extra;
  // The padding pushes far_target past address 255, so its high byte is not zero and a loader that
  // dropped that byte would fail.
  for (int i = 0; i < 300; ++i) extra.push_back("\tnop");
  extra.push_back("far_target");
  extra.push_back("\treturn");

  rig::TempDir dir;
  rig::Assembly program = rig::AssembleText(dir, "LABELS.ASM", support::Program(body, extra));
  ASSERT_TRUE(program.Clean()) << program.ErrorText();
  const auto target = static_cast<std::uint32_t>(program.symbols.Value("far_target"));
  ASSERT_GT(target, 255u);
  rig::SimResult run = rig::RunToLabel(program, "stop_here");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  // Comparing all four bytes with a 16-bit value also demands that the upper two, preset to 0xA5,
  // were cleared.
  EXPECT_EQ(run.Dword("ADDR"), target & 0xFFFFu);
  EXPECT_EQ(run.Word("WADDR"), target & 0xFFFFu);
  EXPECT_EQ(run.Byte("LBYTE"), target & 0xFFu);
  // Bit 6 receives bit 0 of the address. It starts at 0 in 0xA5, so only an odd address shows it
  // being set.
  EXPECT_EQ((run.Byte("FLAGS") >> 6) & 1u, target & 1u);
  // The other seven bits must keep the pattern.
  EXPECT_EQ(run.Byte("FLAGS") & ~0x40u, 0xA5u & ~0x40u);
}

INSTANTIATE_TEST_SUITE_P(Devices, LabelAddress,
                         ::testing::Values(LabelCase{"16F877A", 0x20}, LabelCase{"12F509", 0x07}),
                         [](const auto& info) { return std::string("P") + info.param.device; });
