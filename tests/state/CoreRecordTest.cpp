#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "state/CoreRecord.h"

// The core-set spellings of the rows ("12", "14/16" ...) and the texts that
// are none.
TEST(CoreRecord, CoreSetTexts) {
  const struct {
    const char* text;
    CoreSet cores;
  } cases[] = {
      {"12", k12},           {"14", k14},  {"16", k16},       {"14/16", k14 | k16}, {"12/14/16", kAllCores},
      {"16/12", k12 | k16},  {"", kNoCore}, {"18", kNoCore},  {"12/", kNoCore},     {"12/x", kNoCore},
      {"1214", kNoCore},     {"12:", kNoCore}, {"/12", kNoCore},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCoreSet(c.text), c.cores) << c.text;
}

// The record follows the device's core number, and DECLARE CORE's default
// (the 14-bit core) serves a number that is none of them.
TEST(CoreRecord, ChosenByTheDevice) {
  ResetCompilerState();
  const struct {
    std::uint8_t device;
    int kind;
  } cases[] = {{12, 12}, {14, 14}, {18, 16}, {16, 14}, {0, 14}};
  for (const auto& c : cases) {
    State().Device.CORE = c.device;
    EXPECT_EQ(Core().kind, c.kind) << int(c.device);
    EXPECT_EQ(&Core(), &CoreRecordOf(Core().set));
    EXPECT_EQ(IsCore12() + IsCore14() + IsCore16(), 1);
  }
  ResetCompilerState();
}

TEST(CoreRecord, BanksAndCapabilities) {
  EXPECT_EQ(CoreRecordOf(k12).BankOf(0x30), 1);  // banks of 32 bytes
  EXPECT_EQ(CoreRecordOf(k12).BankOf(0x0F), 0);
  EXPECT_EQ(CoreRecordOf(k14).BankOf(0x1A0), 3); // banks of 128
  EXPECT_EQ(CoreRecordOf(k16).BankOf(0x2C5), 2); // banks of 256
  EXPECT_EQ(CoresWith(Capability::Interrupts), k14 | k16);
  EXPECT_EQ(CoresWith(Capability::Setf), k16);
  EXPECT_EQ(CoresWith(Capability::TrisInstruction), k12);
  EXPECT_EQ(CoresWith(Capability::CarryArithmetic), k16);
  EXPECT_EQ(CoresWith(Capability::Multiply), k16);
  EXPECT_EQ(CoresWith(Capability::FileToFile), k16);
  EXPECT_EQ(CoresWith(Capability::Movlb), k16);
  EXPECT_EQ(CoresWith(Capability::Return), k14 | k16);  // the 12-bit core returns by Retlw
  EXPECT_EQ(CoresWith(Capability::InterruptPriorities), k16);
  EXPECT_EQ(CoresWith(Capability::ProgramContextSave), k16);
  // The 12-bit FSR holds the bank bits: pointing it selects a bank.
  EXPECT_TRUE(CoreRecordOf(k12).IndirectSelectsBank());
  EXPECT_FALSE(CoreRecordOf(k14).IndirectSelectsBank());
  EXPECT_FALSE(CoreRecordOf(k16).IndirectSelectsBank());
  // TRISB of a 14-bit device (0x86) as an operand in bank 1, and of an
  // 18F device (0xF93), in the access bank with PORTB.
  EXPECT_EQ(CoreRecordOf(k14).DirectionOperand(0x06), 0x06);
  EXPECT_EQ(CoreRecordOf(k14).BankOf(0x06 + CoreRecordOf(k14).directionOffset), 1);
  EXPECT_EQ(CoreRecordOf(k16).DirectionOperand(0xF81), 0xF93);
  EXPECT_EQ(CoreRecordOf(k16).Spelling("Rlf"), "Rlcf");
  EXPECT_EQ(CoreRecordOf(k14).Spelling("Rlf"), "Rlf");
  ASSERT_NE(CoreRecordOf(k12).Dialect("{return}"), nullptr);
  EXPECT_EQ(*CoreRecordOf(k12).Dialect("{return}"), "retlw 0");
  EXPECT_EQ(CoreRecordOf(k14).Dialect("{nothing}"), nullptr);
}

// The page-select bits: the 12-bit core counts its pages from the code space,
// the 14-bit core takes the page count it is given (a DECLARE PIC_PAGES), and
// the 16-bit core selects none.
TEST(CoreRecord, PageBits) {
  const struct {
    CoreSet core;
    std::uint32_t codeWords;
    std::int32_t pages;
    int bits;
  } cases[] = {
      {k12, 256, 4, 0},  {k12, 512, 4, 0},  {k12, 1024, 1, 1},  {k12, 2048, 1, 2},
      {k14, 8192, 1, 0}, {k14, 1024, 2, 1}, {k14, 2048, 3, 2},  {k14, 8192, 4, 2}, {k14, 8192, 6, 2},
      {k16, 32768, 2, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CoreRecordOf(c.core).PageBits(c.codeWords, c.pages), c.bits) << int(c.core) << " " << c.codeWords;
  EXPECT_EQ(CoreRecordOf(k12).pageWords, 1u << CoreRecordOf(k12).pageAddressBit);
  EXPECT_EQ(CoreRecordOf(k14).pageWords, 1u << CoreRecordOf(k14).pageAddressBit);
}
