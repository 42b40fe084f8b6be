// RAM allocation: placement order, bank gaps, array overlays, the counters and
// the bank-crossing warnings.
#include <gtest/gtest.h>

#include <vector>

#include "core/RamAllocation.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Reads the row names in table order, so a test can check how AllocateRam rebuilt the table, apart
// from the addresses that ValueOf checks.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const VariableRow& row : State().Variables.Rows()) names.push_back(row.name);
  return names;
}

// Declares a user BYTE array the way DIM does: head, then the elements.
void ByteArray(const std::string& name, int n) {
  // The head row carries the element count as its last argument, and each element is a row of its
  // own. ByteArray("A", 3) adds A, A#0, A#1 and A#2: four rows for three bytes.
  Row(name, TC_BYTE_ARRAY, SK_BYTE_ARRAY, 0, static_cast<std::uint16_t>(n));
  for (int i = 0; i < n; ++i) Row(name + "#" + std::to_string(i), TC_BYTE, SK_BYTE_ELEMENT);
}

// A WORD array: head, high row, then each element's two bytes.
void WordArray(const std::string& name, int n) {
  Row(name, TC_WORD_ARRAY, SK_WORD_ARRAY, 0, static_cast<std::uint16_t>(n));
  Row(name + "H", TC_BYTE, SK_WORD_ARRAY_HIGH);
  // Each element takes two rows, one for its low byte and one for its high byte, so WordArray("W",
  // 2) adds W, WH, W#0, W#0H, W#1 and W#1H.
  for (int i = 0; i < n; ++i) {
    Row(name + "#" + std::to_string(i), TC_WORD, SK_WORD_ELEMENT);
    Row(name + "#" + std::to_string(i) + "H", TC_BYTE, SK_WORD_ELEMENT);
  }
}

// User BYTE variables on every usable address below the given one.
void PadUpTo(int address) {
  // Call this before adding other rows that need RAM, so that the pads fill the RAM from its start
  // and the next user row lands on the given address.
  DeviceInfo& d = State().Device;
  for (int a = static_cast<int>(FirstRamAddress()); a < address; ++a) {
    bool usable = a >= d.BANKA_START && a <= d.BANKA_END && d.CORE == CORE_16;
    // Addresses between banks get no pad, because a pad there would be placed elsewhere and shift
    // the rest. PadUpTo(32) on the 12F509 adds P7 to P31, and each name gives the address its row
    // should receive.
    for (int n = 0; n < 16; ++n) usable = usable || (a >= BankStart(d, n) && a <= BankEnd(d, n));
    if (usable) Row("P" + std::to_string(a), TC_BYTE, SK_USER);
  }
}

} // namespace

TEST(RamAllocation, SystemVariablesComeFirstSortedByNameExceptOnTheTwelveBitCore) {
  UseDeviceRam("16F877A");
  Row("GEN", TC_BYTE, SK_SYSTEM_FIXED);
  Row("BPF", TC_BYTE, SK_SYSTEM_FIXED);
  Row("ZQ0", TC_BYTE, SK_SYSTEM_FIXED);
  EXPECT_TRUE(AllocateRam());
  EXPECT_EQ(Names(), (std::vector<std::string>{"BPF", "GEN", "ZQ0"}));
  EXPECT_EQ(ValueOf("BPF"), 32);
  EXPECT_EQ(ValueOf("GEN"), 33);
  EXPECT_EQ(ValueOf("ZQ0"), 34);
  EXPECT_EQ(State().SystemVariableCount, 3);
  // The three variables occupy 32 to 34, yet the next address is expected back at the start of
  // RAM, not at 35.
  EXPECT_EQ(State().Variables.NextRamAddress, 32u);

  // Selecting a device must also drop the earlier rows: TRISB can only get 7, the first RAM byte,
  // if GEN, BPF and ZQ0 are gone.
  UseDeviceRam("12F509");
  Row("TRISB", TC_BYTE, SK_SYSTEM_FIXED);
  Row("ZQ4", TC_BYTE, SK_SYSTEM_FIXED);
  Row("OPTION_REG", TC_BYTE, SK_SYSTEM_FIXED);
  EXPECT_TRUE(AllocateRam());
  // Declaration order holds here; sorting by name would have put OPTION_REG at 7.
  EXPECT_EQ(ValueOf("TRISB"), 7);
  EXPECT_EQ(ValueOf("ZQ4"), 8);
  EXPECT_EQ(ValueOf("OPTION_REG"), 9);
}

TEST(RamAllocation, RebuildsTheTableInKindOrder) {
  UseDeviceRam("16F877A");
  // The kinds are declared out of order on purpose, so the expected order can only come from the
  // rebuild.
  Row("LIMIT", TC_CONST, SK_CONSTANT, 10);
  Row("USER1", TC_BYTE, SK_USER);
  Row("WSAVE", TC_BYTE, SK_CONTEXT, 127);
  Row("FIXED", TC_BYTE, SK_AT, 100);
  Row("SYS4", TC_BYTE, SK_SYSTEM);
  Row("PORTB", TC_BYTE, SK_PREDEFINED, 6);
  Row("GEN", TC_BYTE, SK_SYSTEM_FIXED);
  Row("HIDDEN", TC_BYTE, SK_NO_LIST);
  // No row is named _B#VR1 in this table, so the alias has no target to follow and keeps 40.
  Row("FLAG", TC_BIT, SK_ALIAS, 40, 3, "_B#VR1");
  Row("NLC", TC_CONST, SK_NO_LIST_CONSTANT, 7);
  Row("USB1", TC_BYTE, SK_USB, 300);
  EXPECT_TRUE(AllocateRam());
  EXPECT_EQ(Names(), (std::vector<std::string>{"PORTB", "GEN", "SYS4", "USER1", "HIDDEN", "FIXED", "WSAVE",
                                               "USB1", "LIMIT", "FLAG", "NLC"}));
  EXPECT_EQ(ValueOf("PORTB"), 6);
  EXPECT_EQ(ValueOf("GEN"), 32);
  EXPECT_EQ(ValueOf("SYS4"), 33);
  EXPECT_EQ(ValueOf("USER1"), 34);
  EXPECT_EQ(ValueOf("HIDDEN"), 35);
  EXPECT_EQ(ValueOf("FIXED"), 100);
  EXPECT_EQ(ValueOf("WSAVE"), 127);
  EXPECT_EQ(ValueOf("LIMIT"), 10);
  EXPECT_EQ(ValueOf("FLAG"), 40); // kept as declared
  // Every row that takes a byte is counted: GEN SYS4 USER1 HIDDEN FIXED WSAVE USB1.
  EXPECT_EQ(State().SystemRamBytes, 7);
}

TEST(RamAllocation, ArrayHeadsOverlayTheirFirstElementAndOwnNoByte) {
  UseDeviceRam("16F877A");
  for (int i = 0; i < 8; ++i) Row("PAD" + std::to_string(i), TC_BYTE, SK_USER); // 32..39
  ByteArray("A", 3);
  Row("PAD8", TC_BYTE, SK_USER); // 43
  for (int i = 9; i < 15; ++i) Row("PAD" + std::to_string(i), TC_BYTE, SK_USER); // 44..49
  WordArray("W", 2);
  Row("AFTER", TC_BYTE, SK_USER);
  EXPECT_TRUE(AllocateRam());
  // The head shares address 40 with A#0. PAD8 at 43 proves it, since a head with its own byte
  // would push PAD8 to 44.
  EXPECT_EQ(ValueOf("A"), 40);
  EXPECT_EQ(ValueOf("A#0"), 40);
  EXPECT_EQ(ValueOf("A#2"), 42);
  EXPECT_EQ(ValueOf("PAD8"), 43);
  EXPECT_EQ(ValueOf("W"), 50);
  EXPECT_EQ(ValueOf("WH"), 51);
  EXPECT_EQ(ValueOf("W#0"), 50);
  EXPECT_EQ(ValueOf("W#0H"), 51);
  EXPECT_EQ(ValueOf("W#1"), 52);
  EXPECT_EQ(ValueOf("W#1H"), 53);
  EXPECT_EQ(ValueOf("AFTER"), 54);
  // 15 pads, 3 BYTE elements, 4 WORD element bytes, AFTER: the heads and the
  // WORD array's high row own nothing.
  EXPECT_EQ(State().SystemRamBytes, 15 + 3 + 4 + 1);
}

TEST(RamAllocation, WordArrayHighRowPushedAcrossTheGapKeepsElementsOnTheHead) {
  UseDeviceRam("16F877A");
  PadUpTo(127);
  // TBLH no longer fits in bank 0 and goes to 160, where bank 1 starts. The elements must take the
  // same path: low byte of element 0 at 127, its high byte at 160, and element 1 at 161 and 162.
  WordArray("TBL", 2); // head at 127, the last byte of bank 0
  AllocateRam();
  EXPECT_EQ(ValueOf("TBL"), 127);
  EXPECT_EQ(ValueOf("TBLH"), 160);
  EXPECT_EQ(ValueOf("TBL#0"), 127);
  EXPECT_EQ(ValueOf("TBL#0H"), 160);
  EXPECT_EQ(ValueOf("TBL#1"), 161);
  EXPECT_EQ(ValueOf("TBL#1H"), 162);
}

TEST(RamAllocation, UserVariablesSkipTheBankGap) {
  UseDeviceRam("12F509");
  PadUpTo(32);
  Row("NEXT", TC_BYTE, SK_USER);
  AllocateRam();
  EXPECT_EQ(ValueOf("P31"), 31);
  EXPECT_EQ(ValueOf("NEXT"), 48);
  EXPECT_FALSE(State().FitsInFirstBank);
}

TEST(RamAllocation, AtVariablesKeepTheirAddressesAndWordElementsComeDownByOne) {
  UseDeviceRam("16F877A");
  Row("X", TC_BYTE, SK_AT, 48);
  Row("T", TC_WORD_ARRAY, SK_WORD_ARRAY_AT, 80, 2);
  Row("TH", TC_BYTE, SK_WORD_ARRAY_AT_HIGH, 81);
  // The element rows are declared one above their real place, as if the head owned a byte.
  // Allocation lowers each by one, so T#0 goes from 81 to 80, onto the head, and T#1H from 84 to
  // 83.
  Row("T#0", TC_WORD, SK_WORD_ELEMENT_AT, 81);
  Row("T#0H", TC_BYTE, SK_WORD_ELEMENT_AT, 82);
  Row("T#1", TC_WORD, SK_WORD_ELEMENT_AT, 83);
  Row("T#1H", TC_BYTE, SK_WORD_ELEMENT_AT, 84);
  AllocateRam();
  EXPECT_EQ(ValueOf("X"), 48);
  EXPECT_EQ(ValueOf("T"), 80);
  EXPECT_EQ(ValueOf("TH"), 81);
  EXPECT_EQ(ValueOf("T#0"), 80);
  EXPECT_EQ(ValueOf("T#1H"), 83);
  EXPECT_EQ(State().SystemRamBytes, 1 + 4);
  EXPECT_TRUE(State().FitsInFirstBank);
}

TEST(RamAllocation, FitsInFirstBankFollowsTheCore) {
  UseDeviceRam("18F452");
  Row("FAR", TC_BYTE, SK_AT, 300);
  AllocateRam();
  EXPECT_FALSE(State().FitsInFirstBank);

  UseDeviceRam("18F452");
  for (int i = 0; i < 255; ++i) Row("V" + std::to_string(i), TC_BYTE, SK_USER);
  AllocateRam();
  EXPECT_TRUE(State().FitsInFirstBank);
  // This row joins a table that has already been allocated, so a second AllocateRam must work on
  // its own result. The 256th byte is the one that clears the flag.
  Row("ONE_MORE", TC_BYTE, SK_USER);
  AllocateRam();
  EXPECT_FALSE(State().FitsInFirstBank);
}

TEST(RamAllocation, TooManySystemVariablesIsReportedButPlacedAnyway) {
  UseDeviceRam("12F509"); // bank 0 holds 25 bytes
  // Numbering from 100 keeps all names equally long, so name order and declaration order agree.
  // S100 gets 7, and S124, the 25th, gets 31.
  for (int i = 0; i < 40; ++i) Row("S" + std::to_string(100 + i), TC_BYTE, SK_SYSTEM);
  EXPECT_FALSE(AllocateRam());
  EXPECT_EQ(State().SystemBytesNeeded, 40);
  // Kind 4 skips the bank gap as every other kind does: bank 0 holds 7..31,
  // the rest follow from bank 1's start at 48, never the registers between.
  EXPECT_EQ(ValueOf("S124"), 31);
  EXPECT_EQ(ValueOf("S125"), 48);
  EXPECT_EQ(ValueOf("S139"), 48 + 14);
}

TEST(RamAllocation, WarnsOfVariablesCrossingABankBoundary) {
  struct Case {
    const char* device;
    std::uint8_t type;
    int address; // where the variable lands
    const char* warning; // empty: none
  };
  // The cases pair a variable that just crosses with one that just fits. Bank 1 ends at 239: a
  // DWORD at 237 covers 237 to 240 and crosses, while one at 236 ends exactly on 239.
  const Case cases[] = {
      {"16F877A", TC_WORD, 127, "WORD Variable '_X' Crossing Bank boundary 0-1"},
      {"16F877A", TC_WORD, 126, ""},
      {"16F877A", TC_DWORD, 239 - 2, "DWORD Variable '_X' Crossing Bank boundary 1-2"},
      {"16F877A", TC_DWORD, 239 - 3, ""},
      {"16F877A", TC_FLOAT, 367, "FLOAT Variable '_X' Crossing Bank boundary 2-3"},
      {"18F452", TC_WORD, 127, "WORD Variable '_X' Crossing ACCESS Bank boundary"},
      {"18F452", TC_DWORD, 254, "DWORD Variable '_X' Crossing Bank boundary 0-1"},
      {"18F452", TC_WORD, 767, "WORD Variable '_X' Crossing Bank boundary 2-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " at " + std::to_string(c.address));
    UseDeviceRam(c.device);
    State().CompilePass = 4;
    PadUpTo(c.address);
    Row("_X", c.type, SK_USER);
    AllocateRam();
    // Stops the test if the padding missed the address, since the warning checks below would then
    // mean nothing.
    ASSERT_EQ(ValueOf("_X"), c.address);
    if (*c.warning) {
      ASSERT_EQ(State().MessageList.size(), 1u);
      EXPECT_EQ(State().MessageList[0], std::string("\tWarning!\t*** ") + c.warning + " ***");
      EXPECT_TRUE(State().WarningsIssued);
    } else {
      EXPECT_TRUE(State().MessageList.empty());
    }
  }
}

TEST(RamAllocation, WarningsOffRecordNothing) {
  UseDeviceRam("16F84");
  State().Declare.WARNINGS = 0;
  State().WarningsIssued = true;
  // RAM ends at 79 on the 16F84, so the WORD's second byte falls outside the bank.
  PadUpTo(79);
  Row("_X", TC_WORD, SK_USER);
  AllocateRam();
  EXPECT_TRUE(State().MessageList.empty());
  EXPECT_TRUE(State().WarningsIssued); // an earlier warning still counts
}

TEST(RamAllocation, AliasesAndBitVariablesFollowTheirTargets) {
  UseDeviceRam("16F877A");
  // Declared in pass 3 after a system variable took the first byte; the
  // final allocation puts the system variable first anyway, but the user
  // rows move when another one comes before them.
  Row("ZQ0", TC_BYTE, SK_SYSTEM, 32);
  Row("TOTAL", TC_WORD, SK_USER, 33);
  Row("TOTALH", TC_BYTE, SK_USER, 34);
  Row("_B#VR1", TC_BYTE, SK_USER, 35);
  Row("FLAG", TC_BIT, SK_ALIAS, 35, 0, "_B#VR1");
  Row("SPEEDH", TC_WORD, SK_ALIAS, 34, 0, "TOTALH");
  // Its target TOTAL does exist and moves to 34, but a label alias keeps its own value. The float
  // constant below does too.
  Row("GO", TC_LABEL, SK_ALIAS, 7, 0, "TOTAL");
  Row("HALF", TC_FLOAT_CONST, SK_ALIAS, 2, 0, "2.5");
  Row("LED", TC_BIT, SK_ALIAS, 6, 3, "PORTB");
  // Declared last but placed first, at 32, which moves every RAM row above up by one and makes the
  // aliases follow.
  Row("GEN", TC_BYTE, SK_SYSTEM_FIXED);
  AllocateRam();
  EXPECT_EQ(ValueOf("GEN"), 32);
  EXPECT_EQ(ValueOf("ZQ0"), 33);
  EXPECT_EQ(ValueOf("TOTALH"), 35);
  EXPECT_EQ(ValueOf("SPEEDH"), 35);
  EXPECT_EQ(ValueOf("_B#VR1"), 36);
  EXPECT_EQ(ValueOf("FLAG"), 36);
  EXPECT_EQ(ValueOf("GO"), 7);
  EXPECT_EQ(ValueOf("HALF"), 2);
  EXPECT_EQ(ValueOf("LED"), 6); // no such row here: kept
}
