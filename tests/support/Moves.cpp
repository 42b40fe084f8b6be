/*
 * Places test variables between guard bytes, emits their presets, and checks the outcome of one
 * simulated run on the host. The names of the guards are shared across the file: placing a
 * variable records them and the final check reads them. The device must be chosen before a placer
 * is made, and variables placed before the code under test is emitted, because placing also emits
 * the guard loads. The run comes last and consumes the emitted lines.
 */
#include "tests/support/Moves.h"

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"

namespace support {

namespace {

const char* const kSuffix[] = {"", "H", "HH", "HHH"};
constexpr std::uint8_t kGuard = 0x5A;

// Making a new placer empties this list, so only guards of the latest one are checked.
std::vector<std::string> gGuards;

} // namespace

RamPlacer::RamPlacer() {
  gGuards.clear();
  // General-purpose RAM after the system variables the members use (GEN, ZQ0
  // to ZQ4 and the float accumulator at the start of bank 0).
  switch (State().Device.CORE) {
  // Each end address is exclusive: the first bank here offers 0x10 to 0x1F.
  case CORE_12:
    next_ = {0x10, 0x30}, end_ = {0x20, 0x40};
    break;
  case CORE_14:
    next_ = {0x40, 0xA0, 0x120, 0x1A0}, end_ = {0x70, 0xF0, 0x170, 0x1F0};
    break;
  default:
    next_ = {0x40, 0x1C0, 0x2C0, 0x500}, end_ = {0x80, 0x200, 0x300, 0x600};
  }
  start_ = next_;
  // System variables at fixed places in bank 0.
  int system = State().Device.CORE == CORE_16 ? 0x08 : State().Device.CORE == CORE_14 ? 0x20 : 0x0A;
  // The 12-bit core gets only these three names; ZQ0 and QMZ_AARG are not defined there.
  if (State().Device.CORE == CORE_12) {
    Define("ZQ4", 0x07);
    Define("GEN", 0x08);
    Define("TRISB", 0x09);
    return;
  }
  for (const char* name : {"ZQ4", "GEN"}) Define(name, system++);
  DefineBytes("ZQ0", system, 4);
  DefineBytes("QMZ_AARG", system + 4, 4);
}

// The guards must be forgotten too, since their addresses will be reused and may no longer hold
// the guard value.
void RamPlacer::Restart() {
  next_ = start_;
  gGuards.clear();
}

// Takes bytes + 2 addresses: two bytes at 0x40 put guards at 0x40 and 0x43, the value at 0x41 and
// 0x42, and the next variable at 0x44. A full bank falls back to bank 0; if that is full as well,
// the test fails but goes on.
std::string RamPlacer::Place(const std::string& name, int bytes, int bank) {
  int b = bank % Banks();
  if (next_[b] + bytes + 2 > end_[b]) b = 0;
  EXPECT_LE(next_[b] + bytes + 2, end_[b]) << "test RAM used up";
  int address = next_[b];
  Define(name + "_GL", address);
  DefineBytes(name, address + 1, bytes);
  Define(name + "_GR", address + 1 + bytes);
  gGuards.push_back(name + "_GL");
  gGuards.push_back(name + "_GR");
  next_[b] = address + bytes + 2;
  LoadConstantToByte(std::to_string(kGuard), name + "_GL");
  LoadConstantToByte(std::to_string(kGuard), name + "_GR");
  return name;
}

void ExpectValue(std::vector<ExpectedByte>& expected, const std::string& name, int bytes, std::uint32_t value,
                 const std::string& what) {
  for (int i = 0; i < bytes; ++i)
    expected.push_back({name + kSuffix[i], static_cast<std::uint8_t>(value >> (8 * i)), what});
}

void Preset(const std::string& name, int bytes, std::uint32_t value) {
  for (int i = 0; i < bytes; ++i)
    LoadConstantToByte(std::to_string((value >> (8 * i)) & 255), name + kSuffix[i]);
}

void RunAndCheck(const std::vector<ExpectedByte>& expected) {
  // Emits code, so it must come before the lines are taken.
  ResetRamBank();
  rig::TempDir dir;
  rig::Assembly program = rig::AssembleText(dir, "T.ASM", Program(TakeLines()));
  ASSERT_TRUE(program.Clean()) << program.ErrorText();
  rig::SimResult run = rig::RunToLabel(program, "stop_here", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 3000);
  for (const ExpectedByte& e : expected)
    EXPECT_EQ(run.Byte(e.name), e.value) << State().DeviceName << " " << e.what << ": " << e.name;
  for (const std::string& guard : gGuards) EXPECT_EQ(run.Byte(guard), kGuard) << "guard " << guard;
}

} // namespace support
