// The program's flow through the tables of computed jumps the statements
// write: every entry of every form, on every core, is reached from the
// statement, as the statement recorded the table (the long 12-bit entries
// load their page bits before their Goto, which a reading of the text alone
// took for the end of the table). A record that does not fit the text is
// left out.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/Diagnostics.h"
#include "driver/ProgramFlow.h"
#include "emit/Mnemonics.h"
#include "state/CompilerState.h"
#include "statements/flow/FlowStatements.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

namespace {

struct Form {
  const char* what;
  const char* line;   // the statement, its keyword first
  void (*compile)();
  int labels;         // L0 ... its targets, each placed after the statement
  int returns;        // the Retlw lines of a data table, each to be reached
};

void Lookup() { CompileLookup(0, 0, "", 0); }
void Lookupl() { CompileLookupl(0, 0, "", 0); }

std::string Labels(int n, const char* separator) {
  std::string text;
  for (int k = 0; k < n; ++k) text += (k ? separator : "") + std::string("L") + std::to_string(k);
  return text;
}

std::string Values(int n) {
  std::string text;
  for (int k = 0; k < n; ++k) text += (k ? ", " : "") + std::to_string(k + 1);
  return text;
}

std::vector<Form> Forms() {
  static const std::string branch = "BRANCH IX, [" + Labels(5, ", ") + "]";
  static const std::string branchl = "BRANCHL IX, [" + Labels(5, ", ") + "]";
  static const std::string wordIndex = "BRANCHL WX, [" + Labels(4, ", ") + "]";
  static const std::string onGoto = "ON IX GOTO " + Labels(4, ", ");
  static const std::string onGotol = "ON IX GOTOL " + Labels(4, ", ");
  static const std::string onComputed = "ON IX + 1 GOTOL " + Labels(3, ", ");
  static const std::string lookup = "LOOKUP IX, [" + Values(6) + "], RX";
  static const std::string lookupl = "LOOKUPL IX, [" + Values(3) + ", 1000, 2000], WX";
  return {
      {"BRANCH", branch.c_str(), CompileBranch, 5, 0},
      {"BRANCHL", branchl.c_str(), CompileBranchl, 5, 0},
      {"BRANCHL, WORD index", wordIndex.c_str(), CompileBranchl, 4, 0},
      {"ON GOTO", onGoto.c_str(), CompileOnGotoGosub, 4, 0},
      {"ON GOTOL", onGotol.c_str(), CompileOnGotoGosub, 4, 0},
      {"ON GOTOL, computed index", onComputed.c_str(), CompileOnGotoGosub, 3, 0},
      {"LOOKUP", lookup.c_str(), Lookup, 0, 6},
      {"LOOKUPL", lookupl.c_str(), Lookupl, 0, 5},
  };
}

// The statement on the device, each of its labels placed after it with a
// line of its own, then the flow of the text.
void CompileForm(const std::string& device, const Form& form) {
  support::UseDeviceAtLine5(device);
  support::Define("IX", 0x10);
  support::DefineBytes("WX", 0x11, 2);
  support::Define("RX", 0x13);
  for (int k = 0; k < form.labels; ++k) State().Labels.Add("L" + std::to_string(k));
  support::Statement(form.line);
  form.compile();
  ASSERT_EQ(support::Messages().find("rror"), std::string::npos) << device << " " << form.what << "\n"
                                                                  << support::Messages();
  EmitLine("\tgoto $");
  for (int k = 0; k < form.labels; ++k) {
    EmitLabel("L" + std::to_string(k));
    EmitLine("\tincf RX,f");
    EmitLine("\tgoto $");
  }
}

TEST(ProgramFlowTables, EveryEntryOfEveryFormIsReached) {
  for (const char* device : {"12F509", "16F505", "16F877A", "18F452"})
    for (const Form& form : Forms()) {
      // The 16-bit core reads a table of data with table reads: no jump
      // lands there.
      if (std::string(device) == "18F452" && form.returns > 0) continue;
      CompileForm(device, form);
      const std::string what = std::string(device) + " " + form.what;
      ASSERT_FALSE(State().JumpTables.empty()) << what;
      const ProgramFlow flow(State().AsmText, State().JumpTables);
      const std::set<std::size_t> reached = flow.Reach(flow.Start());
      for (int k = 0; k < form.labels; ++k) {
        const auto label = flow.Label("L" + std::to_string(k));
        ASSERT_TRUE(label) << what;
        EXPECT_TRUE(reached.count(*label)) << what << ": entry " << k << " not reached";
      }
      int returns = 0;
      for (const std::size_t at : reached) returns += flow.Lines()[at].op == "RETLW";
      if (form.returns > 0) EXPECT_GE(returns, form.returns) << what;
    }
}

// A jump lands on an entry's start (and on each return of a table of data)
// alone: the page bits the long 12-bit entry loads lead on to its own Goto,
// never into the next entry.
TEST(ProgramFlowTables, LongEntriesOfTheTwelveBitCoreLeadToTheirOwnLabel) {
  const Form form = Forms()[1];
  CompileForm("12F509", form);
  const ProgramFlow flow(State().AsmText, State().JumpTables);
  ASSERT_EQ(State().JumpTables.size(), 1u);
  std::string label = State().JumpTables[0].label;
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto table = flow.Label(label);
  ASSERT_TRUE(table) << label;
  const ProgramFlow::Line& landing = flow.Lines()[*table];
  ASSERT_EQ(landing.lands.size(), 5u);
  for (std::size_t k = 0; k < landing.lands.size(); ++k) {
    const std::size_t at = landing.lands[k];
    ASSERT_LT(at + 2, flow.Lines().size());
    EXPECT_EQ(flow.Lines()[at].op, "MOVLW");
    EXPECT_EQ(flow.Lines()[at + 1].op, "MOVWF");
    const ProgramFlow::Line& jump = flow.Lines()[at + 2];
    EXPECT_EQ(jump.op, "GOTO");
    EXPECT_FALSE(jump.fallsThrough) << "entry " << k;
    ASSERT_EQ(jump.operands.size(), 1u);
    EXPECT_EQ(jump.operands[0], "L" + std::to_string(k));
  }
}

// A record of another text (its label elsewhere, its landings out of
// order or past the text) is left out: the flow is the text's own.
TEST(ProgramFlowTables, ARecordThatDoesNotFitTheTextIsLeftOut) {
  support::FreshAtLine5(4, 12);
  // (A label named B would be the assembler's B instruction in column 1.)
  const TextList text = {"\taddwf PCL,F", "T1", "\tgoto A", "\tgoto BX", "A\tgoto A", "BX\tgoto BX"};
  const std::size_t b = 5;
  struct Case {
    const char* what;
    std::vector<JumpTableRecord> tables;
    bool reachesB;
  };
  const std::vector<Case> cases = {
      {"its own record", {{"T1", 1, {2, 3}, 4}}, true},
      {"no record: the text read", {}, true},
      {"another label", {{"T2", 1, {3}, 4}}, true},
      {"landings out of order", {{"T1", 1, {3, 2}, 4}}, true},
      {"a landing past the text", {{"T1", 1, {2, 9}, 10}}, true},
      {"a landing before its label", {{"T1", 1, {0}, 4}}, true},
      // A record that fits is taken as it is: the entries it leaves out
      // are not reached.
      {"the first entry alone", {{"T1", 1, {2}, 3}}, false},
  };
  for (const Case& c : cases) {
    const ProgramFlow flow(text, c.tables);
    ASSERT_EQ(flow.Label("BX"), b) << c.what;
    EXPECT_EQ(flow.Reach(flow.Start()).count(b) != 0, c.reachesB) << c.what;
  }
}

}  // namespace
