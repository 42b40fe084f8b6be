// The legacy VAR and CON forms.
#include <gtest/gtest.h>

#include "tests/support/State.h"

using namespace support;

// Feeds the legacy name-first VAR and CON lines to CompileDeclaration, then checks the rows
// through RowOf and the texts through Messages. Lines of one test build on each other, so a target
// such as TBL or RATE must be declared before the line that aliases it. UseDeviceRam starts each
// test and each refusal case.
TEST(DimVarCon, VarDeclaresThroughTheDimDeclarers) {
  UseDeviceRam("16F877A");
  CompileDeclaration("CNT VAR BYTE");
  CompileDeclaration("TBL VAR WORD[10]");
  CompileDeclaration("BUF VAR BYTE[4] AT 100");
  CompileDeclaration("FL VAR BIT");
  CompileDeclaration("D VAR DWORD");
  // The high byte of word element 0 becomes an alias with the text TBL#0H.
  CompileDeclaration("HI VAR TBL#0.HIGHBYTE");
  CompileDeclaration("TEN VAR 10");
  CompileDeclaration("ALIAS VAR CNT");
  CompileDeclaration("WIDE VAR D");
  CompileDeclaration("TBL2 VAR TBL");
  EXPECT_EQ(RowOf("CNT").type, TC_BYTE);
  // The size counts elements, not bytes: WORD[10] gives 10.
  EXPECT_EQ(RowOf("TBL").size, 10);
  EXPECT_EQ(RowOf("TBL").kind, SK_WORD_ARRAY);
  EXPECT_EQ(RowOf("BUF").kind, SK_BYTE_ARRAY_AT);
  EXPECT_EQ(RowOf("FL").text, "_B#VR1");
  // The one-letter name D is stored with a leading '_', and its upper word has a row of its own.
  EXPECT_EQ(RowOf("_DHH").type, TC_WORD);
  EXPECT_EQ(RowOf("HI").text, "TBL#0H");
  EXPECT_EQ(RowOf("TEN").value, 10);
  EXPECT_EQ(RowOf("ALIAS").text, "CNT");
  EXPECT_EQ(RowOf("WIDEHHH").text, "_DHHH");
  EXPECT_EQ(RowOf("TBL2").type, TC_WORD_ARRAY);
  EXPECT_EQ(Messages(), "");
}

TEST(DimVarCon, ConDeclaresConstantsAndAliases) {
  UseDeviceRam("16F877A");
  // No program text is scanned here, so the label is put in by hand for GO CON START to find.
  State().Labels.Add("START");
  CompileDeclaration("DIM RATE AS WORD, FLAG AS BIT");
  CompileDeclaration("LIMIT CON 100");
  CompileDeclaration("DOUBLE CON (50 * 2)");
  CompileDeclaration("SPEED CON RATE");
  CompileDeclaration("GO CON START");
  CompileDeclaration("F2 CON FLAG");
  CompileDeclaration("L2 CON LIMIT");
  EXPECT_EQ(RowOf("LIMIT").value, 100);
  EXPECT_EQ(RowOf("DOUBLE").value, 100);
  EXPECT_EQ(RowOf("SPEED").text, "RATE");
  EXPECT_EQ(RowOf("SPEEDH").text, "RATEH");
  EXPECT_EQ(RowOf("GO").type, TC_LABEL);
  EXPECT_EQ(RowOf("F2").type, TC_BIT);
  // A bit alias takes the bit's own text, whereas the word alias SPEED takes the name RATE.
  EXPECT_EQ(RowOf("F2").text, "_B#VR1");
  EXPECT_EQ(RowOf("L2").value, 100);
  EXPECT_EQ(Messages(), "");
}

TEST(DimVarCon, RemindersComeInPassFourOnly) {
  UseDeviceRam("16F877A");
  CompileDeclaration("LIMIT CON 100");
  CompileDeclaration("CNT VAR BYTE");
  EXPECT_EQ(Messages(), "");
  State().CompilePass = 4;
  AllocateRam();
  // Counted after AllocateRam, so that the comparison covers just the two repeated lines.
  const std::size_t rows = State().Variables.Count();
  CompileDeclaration("LIMIT CON 100");
  CompileDeclaration("CNT VAR BYTE");
  // Repeating the lines in pass 4 neither adds rows nor reports duplicates; the two messages are
  // the reminders.
  EXPECT_EQ(State().Variables.Count(), rows);
  ASSERT_EQ(State().MessageList.size(), 2u) << Messages();
  EXPECT_NE(State().MessageList[0].find("*** Not TAVRIN+ syntax. Recognised only for Backward compatability. "
                                        "Use SYMBOL instead! ***"),
            std::string::npos);
  EXPECT_NE(State().MessageList[1].find("Use DIM instead! ***"), std::string::npos);
}

TEST(DimVarCon, EveryMessage) {
  struct Case {
    const char* setup;
    const char* line;
    const char* message;
  };
  // The array limits both come to 256 bytes: 256 BYTE elements or 128 WORD elements, so WORD[129]
  // is one too many.
  const Case cases[] = {
      {"", "BUF VAR BYTE[0]", "Too few elements in BYTE array 'BUF' declaration. Minimum value is 1"},
      {"", "BUF VAR BYTE[300]", "Too many elements in BYTE array 'BUF' declaration. Maximum value is 256"},
      {"", "TBL VAR WORD[129]", "Too many elements in WORD array 'TBL' declaration. Maximum value is 128"},
      {"", "TBL VAR WORD[0]", "Too few elements in WORD array 'TBL' declaration. Minimum value is 1"},
      {"", "BUF VAR BYTE[3", "Square closing bracket ']' missing"},
      {"", "D VAR DWORD[2]", "DWORD arrays not implemented"},
      {"", "F VAR FLOAT[2]", "FLOAT arrays not implemented"},
      {"", "B VAR BIT[2]", "BIT arrays are not supported"},
      {"", "X VAR", "Missing Variable name"},
      {"", "X CON", "Missing Constant value"},
      {"", "X CON -5", "Constant declaration missing"},
      {"DIM CNT AS BYTE", "CNT VAR BYTE", "Duplicate Variable 'CNT' "},
      {"DIM CNT AS BYTE", "CNT CON 5", "Duplicate Variable 'CNT' "},
      {"DIM CNT AS BYTE", "X VAR CNT.HIGHBYTE", "Invalid Cast for this type of variable"},
      {"", "X CON NOWHERE", " Variable ' NOWHERE ' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UseDeviceRam("16F877A");
    if (*c.setup) CompileDeclaration(c.setup);
    // Drops whatever the setup line recorded, so that the single message expected below belongs to
    // the tested line.
    State().MessageList.clear();
    State().ErrorCount = 0;
    CompileDeclaration(c.line);
    ASSERT_EQ(State().MessageList.size(), 1u) << Messages();
    // The surrounding "*** " and "! ***" pin the whole message, including the leading blank of the
    // NOWHERE case, not just a part of it.
    EXPECT_NE(Messages().find(std::string("*** ") + c.message + "! ***"), std::string::npos) << Messages();
  }
}
