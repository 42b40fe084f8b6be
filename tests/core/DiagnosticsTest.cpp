// Diagnostics and the line sink: message forms and texts, pass gates, limits,
// the label line and the source-line remark label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "tests/support/Emit.h"

namespace {

using Lines = std::vector<std::string>;

// A fresh state in the given pass with line 12 of /p/PROG.BAS loaded.
void Begin(std::uint8_t pass, const std::string& line = "X = 1 : Y = 2") {
  // Resetting comes first because it would undo the fields set below. It also clears messages,
  // counts and flags, so a test may call Begin several times without carrying results over.
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = pass;
  st.CurrentFileName = "/p/PROG.BAS";
  st.CurrentFileNumber = 1;
  // Line numbers are kept from 0 and shown from 1, so 11 here appears as "Line [12]" in messages
  // and as L12 in remarks.
  st.CurrentLineNumber = 11;
  LoadStatementText(line);
  // The cursor is put at the start so that a later move to lineLength can be seen as the work of
  // an error report.
  st.Statement.cursor = 0;
}

// Starts the next source line, as the line loop does.
void NextLine() {
  ++State().CurrentLineNumber;
  // Without this the next report would be dropped, since a line accepts one error. The statement
  // text is not loaded again; only the number, flag and cursor change.
  State().Statement.lineHasError = false;
  State().Statement.cursor = 0;
}

// Failure messages print these as plain numbers, from 0 for kError to 4 for kReminder.
enum Kind { kError, kErrorCode, kLateError, kWarning, kReminder };

// Lets one table drive all five report functions. ReportErrorCode takes no text and
// ReportLateError takes no code, so for those kinds the unused column of a row has no effect.
void Report(Kind kind, ErrorCode code, const std::string& text) {
  switch (kind) {
    case kError: ReportError(code, text); break;
    case kErrorCode: ReportErrorCode(code); break;
    case kLateError: ReportLateError(text); break;
    case kWarning: ReportWarning(code, text); break;
    case kReminder: ReportReminder(code, text); break;
  }
}

struct FormCase {
  Kind kind;
  std::uint8_t pass;
  // For kError, kWarning and kReminder, 0 selects the short form, with neither line and file nor a
  // closing "!". Late errors ignore it and carry the line and file even though their rows hold 0.
  ErrorCode code;
  std::string text;
  const char* line;  // the MessageList entry, or nullptr for none
};

TEST(FrontDiagnostics, MessageForms) {
  // Entries are compared whole, so a change to the wording, spelling or tabs of a message must be
  // repeated here. Code 1 shows the given text itself. Code 2 puts the text before "Syntax Error",
  // or "General" when it is empty. A code with no text of its own, such as 8 or 200, is still
  // recorded, as "*** ! ***". The nullptr rows pin the passes: errors and warnings are listed in
  // pass 3, late errors and reminders in pass 4.
  const FormCase cases[] = {
      {kError, 3, 0, "Free text", "\t*** Free text ***"},
      {kError, 3, 1, "Free text", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** Free text! ***"},
      {kErrorCode, 3, 2, "", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** General Syntax Error! ***"},
      {kError, 3, 2, "FOR", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** FOR Syntax Error! ***"},
      {kErrorCode, 3, 3, "",
       "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** Comma missing, or command terminated "
       "incorrectly! ***"},
      {kError, 3, 14, "GOTO",
       "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** 'GOTO' is a PROTECTED keyword used by the "
       "compiler or assembler, and cannot be used at this position! ***"},
      {kError, 3, 18, "", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** Leading parenthasis '(' missing! ***"},
      {kError, 3, 33, "8",
       "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** BYTE array too small for possible "
       "conversion. At least 8 elements required! ***"},
      {kError, 3, 45, "", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** Cannot force a FLOAT value to a labels's address! ***"},
      {kError, 3, 93, "PUSH",
       "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** PUSH is not supported in this version of "
       "the compiler. Version 3.0 onwards only! ***"},
      {kError, 3, 8, "X", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** ! ***"},
      {kError, 3, 200, "X", "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** ! ***"},
      {kError, 1, 3, "", nullptr},
      {kError, 2, 3, "", nullptr},
      {kError, 4, 3, "", nullptr},
      {kLateError, 4, 0, "Unknown ENABLE request",
       "Error at Line [12]\tIn file [/p/PROG.BAS]\t*** Unknown ENABLE request! ***"},
      {kLateError, 3, 0, "late", nullptr},
      {kWarning, 3, 0, "Floating point library located in high memory",
       "\tWarning!\t*** Floating point library located in high memory ***"},
      {kWarning, 3, 1, "Odd", "Warning! Line [12]\tIn file [/p/PROG.BAS]\t*** Odd! ***"},
      {kWarning, 3, 69, "",
       "Warning! Line [12]\tIn file [/p/PROG.BAS]\t*** This DECLARE will overide previous "
       "Declares of the same type! ***"},
      {kWarning, 3, 30, "SETF", "Warning! Line [12]\tIn file [/p/PROG.BAS]\t*** SETF is a two part mnemonic! ***"},
      {kWarning, 3, 36, "X", "Warning! Line [12]\tIn file [/p/PROG.BAS]\t*** ! ***"},
      {kWarning, 2, 69, "", nullptr},
      {kWarning, 4, 69, "", nullptr},
      {kReminder, 4, 0, "Note", "\tReminder!\t*** Note ***"},
      {kReminder, 4, 37, "BUF",
       "Reminder! Line [12]\tIn file [/p/PROG.BAS]\t*** Make sure BYTE array or STRING BUF is "
       "large enough to accomodate the BINARY conversion! ***"},
      {kReminder, 4, 41, "",
       "Reminder! Line [12]\tIn file [/p/PROG.BAS]\t*** SIGN comparison on an unsigned variable. "
       "Two's compliment values will be operated on! ***"},
      {kReminder, 4, 44, "", "Reminder! Line [12]\tIn file [/p/PROG.BAS]\t*** ! ***"},
      {kReminder, 3, 1, "Note", nullptr},
  };
  for (const FormCase& c : cases) {
    Begin(c.pass);
    Report(c.kind, c.code, c.text);
    // A row without a line expects an empty list, so a message reported in the wrong pass fails
    // the test.
    const Lines expected = c.line ? Lines{c.line} : Lines{};
    EXPECT_EQ(State().MessageList, expected) << "kind " << c.kind << " pass " << int(c.pass)
                                             << " code " << int(c.code);
    const bool isError = c.kind == kError || c.kind == kErrorCode || c.kind == kLateError;
    // Errors end the line in every pass; warnings and reminders leave the cursor.
    EXPECT_EQ(State().Statement.cursor, isError ? State().Statement.lineLength : 0u);
    // The count follows the list, not the call: code 3 in pass 1 moves the cursor to the end of
    // the line but leaves the count at 0.
    EXPECT_EQ(State().ErrorCount, (isError && c.line) ? 1u : 0u);
  }
}

TEST(FrontDiagnostics, CodesWithoutText) {
  // These 14 codes and the 79 counted below make up all 93, so no other code in the range may come
  // back empty. Several of them do have a warning or reminder text, such as 69 and 37.
  const int noErrorText[] = {8, 29, 30, 31, 35, 36, 37, 38, 39, 41, 44, 69, 88, 90};
  for (int code : noErrorText) EXPECT_EQ(ErrorMessage(code, "W"), "") << code;
  int withText = 0;
  for (int code = 1; code <= 93; ++code) withText += !ErrorMessage(code, "W").empty();
  EXPECT_EQ(withText, 79);
  EXPECT_EQ(ReminderMessage(36, "S"),
            "Make sure BYTE array or STRING S is large enough to accomodate the DECIMAL conversion");
  EXPECT_EQ(ReminderMessage(38, "S"),
            "Make sure BYTE array or STRING S is large enough to accomodate the HEXADECIMAL "
            "conversion");
  // Code 30 has the same wording in both tables, so a change to one must be made to the other.
  EXPECT_EQ(ReminderMessage(30, "SETF"), WarningMessage(30, "SETF"));
}

// Each report gets its own line, so the rule of one error per line cannot be what stops the 22nd;
// only the limit can.
TEST(FrontDiagnostics, AtMostTwentyOneErrors) {
  Begin(3);
  for (int i = 0; i < 22; ++i) {
    ReportErrorCode(3);
    NextLine();
  }
  EXPECT_EQ(State().MessageList.size(), 21u);
  EXPECT_EQ(State().ErrorCount, 21u);
  // A dropped error leaves the line open for warnings.
  ReportErrorCode(3);
  EXPECT_FALSE(State().Statement.lineHasError);
  ReportWarning(69, "");
  // The list grows from 21 to 22, so the limit holds back errors and not warnings.
  EXPECT_EQ(State().MessageList.size(), 22u);
}

TEST(FrontDiagnostics, OneErrorPerLineAndWarningsAfterIt) {
  Begin(3);
  ReportWarning(69, "");  // recorded: the line has no error yet
  ReportError(2, "FOR");
  ReportError(2, "NEXT");  // same line: dropped
  ReportWarning(69, "");   // same line: dropped, yet warnings were issued
  ReportReminder(1, "r");
  // The two entries are the first warning and the FOR error. The reminder would be dropped here in
  // any case, since reminders are recorded in pass 4.
  EXPECT_EQ(State().MessageList.size(), 2u);
  EXPECT_EQ(State().ErrorCount, 1u);
  EXPECT_TRUE(State().WarningsIssued);
  NextLine();
  ReportError(2, "NEXT");
  // NEXT is accepted now because NextLine cleared lineHasError, which makes it the third entry.
  EXPECT_EQ(State().MessageList.size(), 3u);
}

TEST(FrontDiagnostics, WarningAndReminderSwitches) {
  Begin(3);
  ReportWarning(69, "");
  EXPECT_TRUE(State().WarningsIssued);
  State().Declare.WARNINGS = 0;
  ReportWarning(69, "");
  EXPECT_TRUE(State().WarningsIssued); // the listed warning still counts
  EXPECT_EQ(State().MessageList.size(), 1u);
  // Starting again clears WarningsIssued, so the check below sees only what the pass 2 warning
  // does.
  Begin(2);
  ReportWarning(69, "");  // not recorded outside pass 3, but counts as issued
  EXPECT_TRUE(State().WarningsIssued);
  EXPECT_TRUE(State().MessageList.empty());
  Begin(4);
  // Pass 4 is where reminders are normally listed, so the empty list can only come from the
  // switch.
  State().Declare.REMINDERS = 0;
  ReportReminder(1, "r");
  EXPECT_TRUE(State().MessageList.empty());
  Begin(4);
  // The flag is set by hand because ReportError records nothing in pass 4. It shows that an
  // earlier error on the line silences reminders as well as warnings.
  State().Statement.lineHasError = true;
  ReportReminder(1, "r");
  EXPECT_TRUE(State().MessageList.empty());
}

TEST(FrontDiagnostics, LineSinkRecordsOnlyInPassFour) {
  for (std::uint8_t pass = 1; pass <= 4; ++pass) {
    Begin(pass);
    EmitLine("\tMovlw 5");
    // One call adds one entry, even when the text contains line breaks; the text is neither split
    // nor trimmed.
    EmitLine("\r\n #include \"X.QMZ\" \r\n");
    EXPECT_EQ(State().AsmText.size(), pass == 4 ? 2u : 0u);
  }
  // This reads the state left by the last round of the loop. Pass 4 must stay last, or there would
  // be no second entry to index.
  EXPECT_EQ(State().AsmText[1], "\r\n #include \"X.QMZ\" \r\n");
}

struct LabelCase {
  std::uint8_t pass;
  std::uint8_t core;
  std::int32_t actualBanks;
  // The bank held in BankCache before the label is written.
  std::int32_t bank;
  Lines text;
};

TEST(FrontDiagnostics, LabelLineReturnsToBankZero) {
  // Only the bank bits that are set get cleared: on the 14-bit core bank 3 (binary 11) needs
  // STATUS bits 5 and 6, while bank 2 (binary 10) needs bit 6 alone. From bank 0 the label stands
  // by itself. The label precedes the clearing instructions, so a jump to it runs them too.
  const LabelCase cases[] = {
      {2, 14, 3, 3, {}},
      {4, 14, 3, 0, {"L1"}},
      {4, 14, 3, 3, {"L1", "\tBcf STATUS,5", "\tBcf STATUS,6", "ram_bank = 0"}},
      {4, 14, 3, 2, {"L1", "\tBcf STATUS,6", "ram_bank = 0"}},
      {4, 14, 1, 1, {"L1", "\tBcf STATUS,5", "ram_bank = 0"}},
      {4, 12, 3, 1, {"L1", "\tBcf FSR,5", "ram_bank = 0"}},
      {4, 18, 15, 5, {"L1", "\tMovlb 0", "ram_bank = 0"}},
  };
  for (const LabelCase& c : cases) {
    Begin(c.pass);
    State().Device.CORE = c.core;
    State().Device.ACTUAL_BANKS = c.actualBanks;
    State().Emit.BankCache = c.bank;
    EmitLabelLine("L1");
    EXPECT_EQ(State().AsmText, c.text) << "core " << int(c.core) << " bank " << c.bank;
    support::ExpectAssembles(State().AsmText);
    // This holds in pass 2 as well, where no text is written, so the tracked bank after a label is
    // the same whether or not the pass emits code.
    EXPECT_EQ(State().Emit.BankCache, 0);
  }
}

struct RemarkCase {
  std::uint8_t pass;
  std::uint32_t fileNumber;
  std::uint32_t lineNumber;  // counted from 0
  std::string line;
  int remarks;
  Lines text;
};

TEST(FrontDiagnostics, SourceLineRemarkLabel) {
  // The directory is cut from the file name, the leading tab is dropped and an inner tab becomes a
  // space. The row with file 2 still shows PROG.BAS because only the number is changed, not
  // CurrentFileName.
  const RemarkCase cases[] = {
      {4, 1, 11, "X = 1", 1, {"; L12_F1 in [PROG.BAS] X = 1"}},
      {4, 1, 11, "\tX =\t1", 1, {"; L12_F1 in [PROG.BAS] X = 1"}},
      {4, 2, 1234566, "High PortB.0", 1, {"; L1234567_F2 in [PROG.BAS] High PortB.0"}},
      {4, 1, 11, "X = 1", 0, {}},
      {3, 1, 11, "X = 1", 1, {}},
  };
  for (const RemarkCase& c : cases) {
    Begin(c.pass, c.line);
    CompilerState& st = State();
    st.CurrentFileNumber = c.fileNumber;
    st.CurrentLineNumber = c.lineNumber;
    st.Declare.REMARKS = c.remarks;
    // This flag lets the first call write the remark; the call clears it, which keeps the second
    // one silent.
    st.Statement.newLine = true;
    EmitSourceLineLabel();
    EmitSourceLineLabel();  // a second statement of the line writes nothing
    EXPECT_EQ(st.AsmText, c.text) << c.line;
    support::ExpectAssembles(st.AsmText);
    // With remarks on, the flag is cleared even in pass 3, where nothing is written. With remarks
    // off it is left set.
    EXPECT_EQ(st.Statement.newLine, c.remarks == 0) << c.line;
  }
}

}  // namespace
