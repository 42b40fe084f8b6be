// DIM: the rows of every form, and every message.
#include <gtest/gtest.h>

#include <vector>

#include "core/Operands.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Compiles DIM statements directly against the compiler's in-memory state and checks what they
// leave behind: rows in the variable table, the next RAM address, the count of user RAM bytes and
// the message list. A test picks a device with UseDeviceRam, which leaves the variable table
// empty, then feeds statements in order, since later ones may refer to names and addresses set by
// earlier ones. ExpectRows compares whole rows, while the long message table pairs one faulty line
// with the one message it must give. Two tests go on to pass 4 and AllocateRam to see what
// allocation changes and that repeated declarations are accepted.
struct Expected {
  const char* name;
  std::uint8_t type;
  std::uint8_t kind;
  // An address for variables and their aliases, the number itself for constants, and 0 for the
  // label alias.
  std::int32_t value;
  // The element count on an array's head row and the bit number on a bit alias; the other rows
  // listed here have 0.
  std::uint16_t size;
  // A variable's own name, the target's name for an alias, or the decimal digits for an integer
  // constant. One-letter names carry a leading underscore, so D is looked up as _D.
  const char* text;
};

// Looks each row up by name, so the order of the list does not matter and rows left out of it are
// not checked. EXPECT rather than ASSERT lets one run show every column that differs, with the
// row's name in the trace.
void ExpectRows(const std::vector<Expected>& rows) {
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.name);
    const VariableRow row = RowOf(e.name);
    EXPECT_EQ(row.type, e.type);
    EXPECT_EQ(row.kind, e.kind);
    EXPECT_EQ(row.value, e.value);
    EXPECT_EQ(row.size, e.size);
    EXPECT_EQ(row.text, e.text);
  }
}

} // namespace

// From 32 the variables run on without gaps: CNT 32, TOTAL 33-34, D 35-38, F 39-42, HIDE 43. Each
// multi-byte variable also gets rows for its upper bytes, and the HH row of a DWORD is a WORD so
// that its upper half can be used as one.
TEST(DimStatement, ScalarVariablesTakeConsecutiveBytes) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM CNT AS BYTE, TOTAL AS WORD");
  CompileDeclaration("DIM D AS DWORD, F AS FLOAT");
  CompileDeclaration("DIM HIDE AS BYTE NO_LIST, FIX AS WORD AT 0x60");
  ExpectRows({
      {"CNT", TC_BYTE, SK_USER, 32, 0, "CNT"},
      {"TOTAL", TC_WORD, SK_USER, 33, 0, "TOTAL"},
      {"TOTALH", TC_BYTE, SK_USER, 34, 0, "TOTALH"},
      {"_D", TC_DWORD, SK_USER, 35, 0, "_D"},
      {"_DH", TC_BYTE, SK_USER, 36, 0, "_DH"},
      {"_DHH", TC_WORD, SK_USER, 37, 0, "_DHH"},
      {"_DHHH", TC_BYTE, SK_USER, 38, 0, "_DHHH"},
      {"_F", TC_FLOAT, SK_USER, 39, 0, "_F"},
      {"_FHH", TC_BYTE, SK_USER, 41, 0, "_FHH"},
      {"HIDE", TC_BYTE, SK_NO_LIST, 43, 0, "HIDE"},
      {"FIX", TC_WORD, SK_AT, 0x60, 0, "FIX"},
      {"FIXH", TC_BYTE, SK_AT, 0x61, 0, "FIXH"},
  });
  EXPECT_EQ(State().Variables.NextRamAddress, 44u); // AT leaves the next address alone
  // 1 + 2 + 4 + 4 + 1 bytes for the variables placed in sequence, plus the 2 of FIX: bytes placed
  // with AT count as used although they do not move the next address.
  EXPECT_EQ(State().UserRamBytes, 14);
  EXPECT_EQ(Messages(), "");
}

TEST(DimStatement, MissingAsDefaultsToByteWithOneWarning) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM CNT, BUF[300], OTHER");
  EXPECT_EQ(RowOf("CNT").type, TC_BYTE);
  // 300 is more than the 256 elements allowed with AS BYTE; without AS that limit is not applied.
  EXPECT_EQ(RowOf("BUF").size, 300);
  EXPECT_EQ(RowOf("OTHER").type, TC_BYTE);
  ASSERT_EQ(State().MessageList.size(), 1u);
  EXPECT_NE(Messages().find("*** Missing AS keyword. Defaulting to BYTE size! ***"), std::string::npos)
      << Messages();
}

// At declaration a WORD array's high row and its first element both stand one past the head: TBL
// is at 35, TBLH and TBL#0 at 36, and TBL#1H at 36 + 3 = 39. A BYTE array has no high row, so
// BUF#0 shares the head's address.
TEST(DimStatement, ArraysHaveAHeadAndElementRows) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM BUF[3] AS BYTE, TBL[2] AS WORD");
  ExpectRows({
      {"BUF", TC_BYTE_ARRAY, SK_BYTE_ARRAY, 32, 3, "BUF"},
      {"BUF#0", TC_BYTE, SK_BYTE_ELEMENT, 32, 0, "BUF#0"},
      {"BUF#2", TC_BYTE, SK_BYTE_ELEMENT, 34, 0, "BUF#2"},
      {"TBL", TC_WORD_ARRAY, SK_WORD_ARRAY, 35, 2, "TBL"},
      {"TBLH", TC_BYTE, SK_WORD_ARRAY_HIGH, 36, 0, "TBLH"},
      {"TBL#0", TC_WORD, SK_WORD_ELEMENT, 36, 0, "TBL#0"},
      {"TBL#1H", TC_BYTE, SK_WORD_ELEMENT, 39, 0, "TBL#1H"},
  });
  EXPECT_EQ(State().UserRamBytes, 3 + 4); // heads and the high row own nothing
  EXPECT_EQ(Messages(), "");
  UseDeviceRam("18F452");
  // Exactly the largest counts allowed, 256 bytes and 128 words, so a limit test that is off by
  // one would give a message here. Together they need 512 bytes, hence the larger device.
  CompileDeclaration("DIM BIG[256] AS BYTE, WIDE[128] AS WORD");
  EXPECT_EQ(Messages(), "");
}

TEST(DimStatement, AtArraysTakeConsecutiveAddressesWithinRam) {
  UseDeviceRam("16F877A"); // bank 0 ends at 127, bank 1 starts at 160
  // Four bytes from 124 end on 127, the last byte of bank 0, so the array just fits.
  CompileDeclaration("DIM A1[4] AS BYTE AT 124 NON_BANKED");
  EXPECT_EQ(RowOf("A1").kind, SK_BYTE_ARRAY_AT);
  EXPECT_EQ(RowOf("A1#3").value, 127);
  // Past the bank's end lie the device's registers: neither form is declared.
  CompileDeclaration("DIM A2[4] AS BYTE AT 126");
  // The elements would be at 126, 127 and 128, so number 2 is the first beyond the bank. Find
  // gives a negative index for a name that has no row.
  EXPECT_LT(State().Variables.Find("A2#2"), 0);
  CompileDeclaration("DIM A3[4] AS BYTE AT 126 NON_BANKED");
  EXPECT_LT(State().Variables.Find("A3#2"), 0);
  CompileDeclaration("DIM W1[2] AS WORD AT 80");
  ExpectRows({
      {"W1", TC_WORD_ARRAY, SK_WORD_ARRAY_AT, 80, 2, "W1"},
      {"W1H", TC_BYTE, SK_WORD_ARRAY_AT_HIGH, 81, 0, "W1H"},
      {"W1#0", TC_WORD, SK_WORD_ELEMENT_AT, 81, 0, "W1#0"},
      {"W1#1H", TC_BYTE, SK_WORD_ELEMENT_AT, 84, 0, "W1#1H"},
  });
  EXPECT_EQ(State().Variables.NextRamAddress, 32u);
  // After allocation the elements of the WORD array have moved down by one, from 81 to 80 and from
  // 84 to 83, so that they begin at the address given with AT.
  State().CompilePass = 4;
  AllocateRam();
  EXPECT_EQ(ValueOf("W1#0"), 80);
  EXPECT_EQ(ValueOf("W1#1H"), 83);
}

// Eight bits fill one hidden byte, _B#VR1, and the ninth opens _B#VR2 at the next address. Each
// bit is an alias whose text names the holding byte and whose size column is the bit number.
// BOOLEAN takes a place in the same byte as BIT does, or B7 would not land on bit 7.
TEST(DimStatement, BitVariablesShareHoldingBytes) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM B0 AS BIT, B1 AS BIT, B2 AS BIT, B3 AS BIT, B4 AS BOOLEAN, B5 AS BIT, B6 AS BIT, B7 AS BIT");
  CompileDeclaration("DIM B8 AS BIT");
  ExpectRows({
      {"_B#VR1", TC_BYTE, SK_USER, 32, 0, "_B#VR1"},
      {"B0", TC_BIT, SK_ALIAS, 32, 0, "_B#VR1"},
      {"B7", TC_BIT, SK_ALIAS, 32, 7, "_B#VR1"},
      {"_B#VR2", TC_BYTE, SK_USER, 33, 0, "_B#VR2"},
      {"B8", TC_BIT, SK_ALIAS, 33, 0, "_B#VR2"},
  });
}

// The base row keeps the whole number and the H rows hold its upper bytes: 70000 is $11170, so
// BIGH is $11 = 17, BIGHH is 1 and BIGHHH is 0. 300 is $12C, which makes LIMITH 1.
TEST(DimStatement, IntegerAndFloatConstants) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM LIMIT AS 300, BIG AS 70000, SMALL AS $1F, EXPR AS (2 + 3) * 4, NEG AS -1");
  ExpectRows({
      {"LIMIT", TC_CONST, SK_CONSTANT, 300, 0, "300"},
      {"LIMITH", TC_CONST, SK_CONSTANT, 1, 0, "1"},
      {"BIG", TC_CONST, SK_CONSTANT, 70000, 0, "70000"},
      {"BIGH", TC_CONST, SK_CONSTANT, 17, 0, "17"},
      {"BIGHH", TC_CONST, SK_CONSTANT, 1, 0, "1"},
      {"BIGHHH", TC_CONST, SK_CONSTANT, 0, 0, "0"},
      {"SMALL", TC_CONST, SK_CONSTANT, 31, 0, "31"},
      {"EXPR", TC_CONST, SK_CONSTANT, 20, 0, "20"},
  });
  // 31 fits in one byte, so no high row is made.
  EXPECT_EQ(State().Variables.Find("SMALLH"), -1);
  CompileDeclaration("DIM TWICE AS LIMIT * 2, QUIET AS 5 NO_LIST");
  EXPECT_EQ(RowOf("TWICE").value, 600);
  EXPECT_EQ(RowOf("QUIET").kind, SK_NO_LIST_CONSTANT);
  CompileDeclaration("DIM RATIO AS 3.14159");
  const VariableRow ratio = RowOf("RATIO");
  EXPECT_EQ(ratio.type, TC_FLOAT_CONST);
  // The value column has only the whole part; the fraction survives in the text, which is what
  // gets converted below.
  EXPECT_EQ(ratio.value, 3);
  // The expected bytes come from the compiler's own conversion of the row's text, so the check
  // ties the H rows to bytes 1 to 3 of that result and needs no encoding written out here.
  ConvertFloatConstant(ratio.text);
  const auto bytes = State().Literals.floatBytes;
  EXPECT_EQ(RowOf("RATIOH").value, static_cast<std::int32_t>(bytes[1]));
  EXPECT_EQ(RowOf("RATIOHH").value, static_cast<std::int32_t>(bytes[2]));
  EXPECT_EQ(RowOf("RATIOHHH").value, static_cast<std::int32_t>(bytes[3]));
  EXPECT_EQ(RowOf("RATIOHHH").type, TC_CONST);
  CompileDeclaration("DIM HALF AS RATIO / 2");
  EXPECT_EQ(RowOf("HALF").type, TC_FLOAT_CONST);
  // 3.14159 / 2 is 1.570795, of which the value column keeps 1.
  EXPECT_EQ(RowOf("HALF").value, 1);
  EXPECT_EQ(Messages(), "");
}

TEST(DimStatement, AliasesOfVariablesLabelsPartsAndBits) {
  UseDeviceRam("16F877A");
  // START and PORTB are entered by hand so that GO and LED have something to refer to.
  State().Labels.Add("START");
  State().Variables.Append({"PORTB", "PORTB", 6, TC_BYTE, 0, SK_PREDEFINED, 0});
  CompileDeclaration("DIM CNT AS BYTE, TOTAL AS WORD, D AS DWORD"); // 32; 33-34; 35-38
  CompileDeclaration("DIM SPEED AS TOTAL, GO AS START, LED AS PORTB.3");
  // A bit number beyond the first byte is split into byte and bit: TOTAL.9 is 8 + 1, so bit 1 of
  // TOTALH at 34. Likewise bit 27 of D is 3 * 8 + 3, so bit 3 of _DHHH at 35 + 3 = 38.
  CompileDeclaration("DIM HI AS TOTAL.HIGHBYTE, B9 AS TOTAL.9, TOP AS D.HIGHWORD, LW AS TOTAL.LOWWORD");
  // CNT.DWORD widens a single byte: BIG covers 32 to 35 and so overlaps TOTAL and the first byte
  // of D. No bytes are reserved for it.
  CompileDeclaration("DIM B2 AS D.BYTE2, BIG AS CNT.DWORD, BIT27 AS 27, B27 AS D.BIT27");
  ExpectRows({
      {"SPEED", TC_WORD, SK_ALIAS, 33, 0, "TOTAL"},
      {"SPEEDH", TC_WORD, SK_ALIAS, 34, 0, "TOTALH"},
      {"GO", TC_LABEL, SK_ALIAS, 0, 0, "START"},
      {"LED", TC_BIT, SK_ALIAS, 6, 3, "PORTB"},
      {"HI", TC_BYTE, SK_ALIAS, 34, 0, "TOTALH"},
      {"B9", TC_BIT, SK_ALIAS, 34, 1, "TOTALH"},
      {"TOP", TC_WORD, SK_ALIAS, 37, 0, "_DHH"},
      {"TOPH", TC_BYTE, SK_ALIAS, 38, 0, "_DHHH"},
      {"LW", TC_WORD, SK_ALIAS, 33, 0, "TOTAL"},
      {"LWH", TC_BYTE, SK_ALIAS, 34, 0, "TOTALH"},
      {"B2", TC_BYTE, SK_ALIAS, 37, 0, "_DHH"},
      {"BIG", TC_DWORD, SK_ALIAS, 32, 0, "CNT"},
      {"BIGHHH", TC_BYTE, SK_ALIAS, 35, 0, "CNTHHH"},
      {"B27", TC_BIT, SK_ALIAS, 38, 3, "_DHHH"},
  });
  EXPECT_EQ(Messages(), "");
}

TEST(DimStatement, SharedDeclaresOnce) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM T AS BYTE SHARED");
  CompileDeclaration("DIM T AS BYTE SHARED");
  CompileDeclaration("DIM ARR[4] AS BYTE SHARED");
  CompileDeclaration("DIM ARR[4] AS BYTE SHARED");
  // One row for T, and a head plus four elements for ARR; the repeated statements add none.
  EXPECT_EQ(State().Variables.Count(), 1u + 5u);
  EXPECT_EQ(Messages(), "");
}

// Each line, after the set-up lines, gives exactly this one message.
TEST(DimStatement, EveryMessage) {
  // An empty setup means nothing is declared beforehand, and an empty message means the line must
  // compile silently. The message is given without the asterisks and exclamation mark that
  // surround it in the list.
  struct Case {
    const char* device;
    const char* setup;
    const char* line;
    const char* message;
  };
  // The oversized counts are chosen so that wrapping would make them look valid: 65537 and -65535
  // become 1 in 16 bits, 65664 becomes 128, and 4294967297 becomes 1 in 32 bits. On the 18F452 a
  // STRING with bad syntax or size gets that message alone; only a well-formed one reaches the
  // message that strings are not supported. In the last case the colon ends the DIM, so the Y
  // after it is not taken for a missing comma.
  const Case cases[] = {
      {"16F877A", "", "DIM", "Missing Variable name"},
      {"16F877A", "", "DIM GOTO AS BYTE", "'GOTO' is a PROTECTED keyword used by the compiler or assembler, and "
                                         "cannot be used at this position"},
      {"16F877A", "", "DIM BUF[0] AS BYTE", "Too few elements in ARRAY 'BUF' Declaration. Minimum value is 1"},
      {"16F877A", "", "DIM BUF[257] AS BYTE", "Too many elements in BYTE array 'BUF' declaration. Maximum value is 256"},
      {"16F877A", "", "DIM TBL[129] AS WORD", "Too many elements in WORD array 'TBL' declaration. Maximum value is 128"},
      // Counts are never cut down to what fits: not to 16 bits, not modulo 2^32 (a
      // number beyond 32 bits is refused as it is read).
      {"16F877A", "", "DIM BUF[65537] AS BYTE", "Too many elements in BYTE array 'BUF' declaration. Maximum value is 256"},
      {"16F877A", "", "DIM TBL[65664] AS WORD", "Too many elements in WORD array 'TBL' declaration. Maximum value is 128"},
      {"16F877A", "", "DIM BUF[-65535] AS BYTE", "Too many elements in BYTE array 'BUF' declaration. Maximum value is 256"},
      {"16F877A", "", "DIM BUF[4294967297] AS BYTE", "Number 4294967297 is beyond 32 bits: value out of range"},
      {"16F877A", "", "DIM BUF[$100000002] AS BYTE", "Number $100000002 is beyond 32 bits: value out of range"},
      {"16F877A", "", "DIM BUF[%100000000000000000000000000000001] AS BYTE", "Number %100000000000000000000000000000001 is beyond 32 bits: value out of range"},
      {"16F877A", "", "DIM BUF[4294967296 + 1] AS BYTE", "Number 4294967296 is beyond 32 bits: value out of range"},
      {"16F877A", "", "DIM BUF[X] AS BYTE", "Variable or Value is Missing"},
      {"16F877A", "", "DIM BUF[3 AS BYTE", "Square closing bracket ']' missing"},
      {"16F877A", "", "DIM F[2] AS FLOAT", "FLOAT arrays not implemented"},
      {"16F877A", "", "DIM D[2] AS DWORD", "DWORD arrays not implemented yet. Hopefully, in the next release"},
      {"16F877A", "", "DIM B[2] AS BIT", "BIT arrays not supported in this version of the compiler"},
      {"12F509", "", "DIM F AS FLOAT", "FLOAT variables not supported with 12-bit core devices"},
      {"12F509", "", "DIM F AS DWORD", "DWORD variables not supported with 12-bit core devices"},
      {"16F877A", "", "DIM S AS STRING * 10", "STRING variables only supported on 16-bit core devices (STRING variables "
                                              "are not built in this compiler: use a BYTE array with STR)"},
      {"12F509", "", "DIM S AS STRING * 10", "STRING variables only supported on 16-bit core devices (STRING variables "
                                             "are not built in this compiler: use a BYTE array with STR)"},
      {"18F452", "", "DIM S AS STRING * 10", "STRING VARIABLE Declaration is not supported in this version of the "
                                             "compiler. Version 3.0 onwards only (STRING variables are not built in "
                                             "this compiler: use a BYTE array, DIM S[10] AS BYTE, with STR)"},
      {"18F452", "", "DIM S AS STRING 10", "Missing Asterisk after STRING declaration"},
      {"18F452", "", "DIM S AS STRING *", "Missing String size value"},
      {"18F452", "", "DIM TXT AS STRING * 256", "Too many elements in STRING 'TXT' declaration. Maximum value is 255"},
      {"18F452", "", "DIM TXT AS STRING * 0", "Too few elements in STRING 'TXT' declaration. Minimum value is 1"},
      {"16F877A", "", "DIM X AS NOWHERE", "Variable type declaration missing or incorrect"},
      {"16F877A", "DIM CNT AS BYTE", "DIM CNT AS WORD", "Duplicate Variable 'CNT' "},
      {"16F877A", "DIM CNT AS BYTE", "DIM X AS CNT.HIGHBYTE", "Invalid Cast for this type of variable"},
      {"16F877A", "DIM CNT AS BYTE", "DIM B9 AS CNT.9", "Bit number out of range for this type of variable"},
      {"16F877A", "DIM TOTAL AS WORD", "DIM B9 AS TOTAL.16", "Bit number out of range for this type of variable"},
      {"16F877A", "DIM FL AS BIT", "DIM X AS FL.1", "Invalid Cast for this type of variable"},
      {"16F877A", "DIM T AS WORD", "DIM T AS BYTE SHARED", "Variable '_T' Declared earlier as a different type"},
      {"16F877A", "DIM TT AS WORD", "DIM TT AS BYTE SYSTEM", "Variable 'TT' Declared earlier as a different type"},
      {"16F877A", "DIM A[3] AS BYTE", "DIM A[4] AS BYTE SHARED", "Lengths do not match for SHARED Byte Array _A"},
      {"16F877A", "DIM A[3] AS WORD", "DIM A[4] AS WORD SHARED", "Lengths do not match for SHARED Word Array _A"},
      {"16F877A", "", "DIM FL AS BIT AT 40", "Unsupported extension for this type of variable"},
      {"16F877A", "", "DIM A[2] AS BYTE NO_LIST", "Unsupported extension for this type of variable"},
      {"16F877A", "DIM CNT AS BYTE", "DIM AL AS CNT NO_LIST", "Unsupported extension for this type of variable"},
      {"16F877A", "", "DIM X = 5", "DIM statement requires an AS directive"},
      {"16F877A", "", "DIM X AS BYTE Y", "Comma missing, or command terminated incorrectly"},
      {"16F877A", "", "DIM X AS BYTE, , Y AS BYTE", "Missing Variable name"},
      {"16F877A", "", "DIM Q AS 1 / 0", "Division by Zero error"},
      {"16F877A", "", "DIM X AS BYTE : Y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases reuse names such as CNT, T and A with different types, so each must start from an
    // empty variable table.
    UseDeviceRam(c.device);
    if (*c.setup) CompileDeclaration(c.setup);
    // Drops whatever the setup line reported, so that the count below belongs to the tested line
    // alone.
    State().MessageList.clear();
    State().ErrorCount = 0;
    CompileDeclaration(c.line);
    if (!*c.message) {
      EXPECT_EQ(Messages(), "");
      continue;
    }
    // Exactly one message, so an error must not set off others. ASSERT leaves the whole test, so
    // cases after a wrong count are not run.
    ASSERT_EQ(State().MessageList.size(), 1u) << Messages();
    // The added prefix and ending pin the message at both ends, so extra words on either side
    // fail, and the trailing space in the 'CNT' duplicate case matters.
    EXPECT_NE(Messages().find(std::string("*** ") + c.message + "! ***"), std::string::npos) << Messages();
  }
}

// Calls CompileDim itself instead of CompileDeclaration, because the label flag has to be set
// between loading the text and compiling it.
TEST(DimStatement, LabelOnTheSameLineIsRefused) {
  UseDeviceRam("16F877A");
  LoadStatementText("DIM X AS BYTE");
  // Just past the three letters of DIM, where the variable list starts.
  State().Statement.cursor = 3;
  State().Statement.statementLabel = true;
  CompileDim();
  EXPECT_NE(Messages().find("Label not allowed on the same line as a DIM statement"), std::string::npos);
  // The refused statement must not leave a row behind either.
  EXPECT_EQ(State().Variables.Find("_X"), -1);
}

// A later pass reads the same source again, so even CNT, which is neither SHARED nor SYSTEM, must
// be accepted a second time. Declaring it twice within one pass is the duplicate error in the
// table above.
TEST(DimStatement, PassFourMeetsItsOwnRowsSilently) {
  UseDeviceRam("16F877A");
  CompileDeclaration("DIM CNT AS BYTE, T AS WORD SHARED, S AS BYTE SYSTEM");
  State().CompilePass = 4;
  AllocateRam();
  // Counted after AllocateRam, so a difference can only come from the second DIM.
  const std::size_t rows = State().Variables.Count();
  CompileDeclaration("DIM CNT AS BYTE, T AS WORD SHARED, S AS BYTE SYSTEM");
  EXPECT_EQ(State().Variables.Count(), rows);
  EXPECT_EQ(Messages(), "");
}
