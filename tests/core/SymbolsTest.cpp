// The symbol tables: mangling, insertion with its RAM bookkeeping and bank
// gaps, lookups with their messages, and the clashes between the tables.
#include <gtest/gtest.h>

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "state/LibraryFlags.h"
#include "core/SystemVariables.h"
#include "tests/support/State.h"

using namespace support;

// MangleName rewrites its argument in place. A lone character other than a digit, or one letter
// before '#', gains an underscore, so "B#0" becomes "_B#0" while "BC#0" and "1" stay as they are.
// "_A" and "_B#0" also come out unchanged, so a table name can go through a second time without
// gaining another underscore.
TEST(SymbolNames, OneLetterNamesAndHashNamesTakeAnUnderscore) {
  FreshPass(2);
  // This row decides the "L" case below: a one-letter name that is a known label keeps its
  // spelling, where "A" does not.
  State().Labels.Add("L");
  struct Case { const char* in; const char* out; } cases[] = {
      {"A", "_A"}, {"_", "__"}, {"AB", "AB"}, {"B#0", "_B#0"}, {"BC#0", "BC#0"},
      {"_A", "_A"}, {"_B#0", "_B#0"}, {"1", "1"}, {"L", "L"}, {"", ""}};
  for (const auto& c : cases) {
    std::string name = c.in;
    MangleName(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
  // In pass 1 no label is known yet, so even a label's name is mangled.
  State().CompilePass = 1;
  std::string name = "L";
  MangleName(name);
  EXPECT_EQ(name, "_L");
}

// The lookup works on the mangled name and writes it back into the caller's string, but a failed
// lookup reports the spelling the program used. The first byte declared after FreshPass lands at
// 0x20, which is the address expected further down.
TEST(SymbolLookup, FindsMangledRowsAndReportsTheNameAsWritten) {
  FreshPass(3);
  DeclareUser("A", TC_BYTE);
  ASSERT_EQ(State().Variables[0].name, "_A");
  std::string name = "A";
  // The name has to be a variable here, because the call changes it from "A" to "_A" for the check
  // that follows.
  EXPECT_TRUE(FindVariable(true, name));
  EXPECT_EQ(name, "_A");
  EXPECT_EQ(State().Resolved.value, 0x20);
  EXPECT_EQ(State().Resolved.sourceName, "_A");
  EXPECT_EQ(State().Variables.PendingFixedValue, 0x20);

  // A failed lookup also empties Resolved.sourceName, so the "_A" left by the search before it
  // does not linger. The message shows Q, not _Q.
  EXPECT_FALSE(FindVariable(true, std::string("Q")));
  EXPECT_NE(Messages().find("***  Variable ' Q ' not found! ***"), std::string::npos) << Messages();
  EXPECT_EQ(State().Resolved.sourceName, "");

  ClearMessages();
  // This check mangles the name as well, which is why its message shows '_A' although "A" was
  // passed. True means that the name is already taken.
  EXPECT_TRUE(CheckDuplicateVariable("A"));
  EXPECT_NE(Messages().find("Duplicate Variable '_A' !"), std::string::npos) << Messages();
  ClearMessages();
  // Messages pile up until they are cleared, so the empty text after this call shows that a free
  // name is accepted silently.
  EXPECT_FALSE(CheckDuplicateVariable("NEW"));
  EXPECT_EQ(Messages(), "");
}

TEST(SymbolInsert, SkipsTheBankGapButNeverMovesConstants) {
  // A variable whose next free address falls between the general purpose areas moves up to the
  // start of the following area: 0x80 becomes 0xA0 and 0xF0 becomes 0x110. A constant's value is a
  // number and not a place in RAM, so it has to stay exactly as given.
  FreshPass(2);
  State().Variables.NextRamAddress = 0x80;
  DeclareUser("X", TC_BYTE);
  EXPECT_EQ(State().Variables[0].value, 0xA0);
  State().Variables.NextRamAddress = 0xF0;
  DeclareUser("Y", TC_BYTE);
  EXPECT_EQ(State().Variables[1].value, 0x110);

  // The next address is put back on the edge of a gap, so the constant 0x80 equals an address that
  // would be moved for a variable. Neither the constant's value nor the RAM pointer may change.
  State().Variables.NextRamAddress = 0x80;
  DeclareIntegerConstant("LIMIT", 0x80);
  EXPECT_EQ(State().Variables[2].value, 0x80);
  EXPECT_EQ(State().Variables[2].kind, SK_CONSTANT);
  EXPECT_EQ(State().Variables.NextRamAddress, 0x80u);
}

// The limit is tested against what is already used before a row is added. With two bytes
// available, A1 and A2 both fit, and the third row is turned away whatever its kind.
TEST(SymbolInsert, RefusesEveryRowOnceTheDeviceRamIsUsedUp) {
  FreshPass(3);
  State().Device.AVAILABLE_RAM = 2;
  DeclareUser("A1", TC_BYTE);
  DeclareUser("A2", TC_BYTE); // brings the count to AVAILABLE_RAM, still added
  EXPECT_EQ(State().Variables.Count(), 2u);
  EXPECT_FALSE(State().RamOverflowFlag);
  // A constant needs no RAM of its own, yet it is refused too once the device is full. The row
  // count stays at 2 and the overflow flag is raised.
  DeclareIntegerConstant("K", 5);
  EXPECT_EQ(State().Variables.Count(), 2u);
  EXPECT_TRUE(State().RamOverflowFlag);
  EXPECT_EQ(Messages(), "\t*** Too Many Variables used for this device ***\n");
  // Before pass 3 the limit is not tested.
  FreshPass(2);
  // One byte is available and two variables are declared. Both are accepted, because this is pass
  // 2.
  State().Device.AVAILABLE_RAM = 1;
  DeclareUser("A1", TC_BYTE);
  DeclareUser("A2", TC_BYTE);
  EXPECT_EQ(State().Variables.Count(), 2u);
}

TEST(SymbolInsert, AFullTableIsReportedNotOverrun) {
  FreshPass(3);
  // The RAM limit is set far above the table size, so that the table's own capacity is what stops
  // the last row in pass 3.
  State().Device.AVAILABLE_RAM = 100000;
  // The number in each name keeps the rows distinct, so no duplicate message can disturb the check
  // for silence.
  for (std::size_t i = 0; i < VariableTable::kCapacity; ++i) DeclareIntegerConstant("K" + std::to_string(i), 1);
  EXPECT_EQ(Messages(), "");
  DeclareIntegerConstant("ONE_MORE", 1);
  EXPECT_EQ(State().Variables.Count(), VariableTable::kCapacity);
  EXPECT_NE(Messages().find("The maximum is 5000"), std::string::npos) << Messages();
}

TEST(SymbolInsert, FixedSystemNamesAreForcedToKindThree) {
  FreshPass(2);
  // The row being added takes its data from Resolved, so this is filled before AddVariable is
  // called.
  State().Resolved = ResolvedOperand{TC_BYTE, 0, 0, "GEN", ""};
  // GEN is passed as SK_SYSTEM but stored as SK_SYSTEM_FIXED: for such names the kind in the table
  // depends on the name and not on the argument.
  AddVariable(true, "GEN", SK_SYSTEM, 0);
  EXPECT_EQ(State().Variables[0].kind, SK_SYSTEM_FIXED);
  State().Resolved.text = "WREG";
  AddFixedRow("WREG", SK_PREDEFINED);
  EXPECT_EQ(State().Variables[1].text, "WREG");
  EXPECT_EQ(State().UserRamBytes, 1);
}

// Pass 1 fills the label table and notes repeats without looking anything up. From then on the
// table is searched, and AddLabel checks names instead of collecting them. The test moves
// CompilePass forward by hand and keeps the same table.
TEST(Labels, PassOneCollectsLaterPassesCheck) {
  FreshPass(1);
  State().CurrentLineNumber = 4;
  AddLabel("LOOP");
  State().CurrentLineNumber = 9;
  AddLabel("LOOP");
  EXPECT_EQ(State().Labels.Count(), 1u);
  // A repeated label adds no second row. It is noted apart, with its own place and that of the
  // first definition, so that a message can name both lines.
  ASSERT_EQ(State().Labels.Duplicates().size(), 1u);
  EXPECT_EQ(State().Labels.Duplicates()[0].name, "LOOP");
  EXPECT_EQ(State().Labels.Duplicates()[0].place.line, 10u);
  EXPECT_EQ(State().Labels.Duplicates()[0].first.line, 5u);
  EXPECT_EQ(FindLabel(true, "LOOP"), -1); // nothing is found in pass 1

  State().CompilePass = 3;
  // FindLabel answers 1 for a hit and -1 for a miss. Its first argument asks for a message on a
  // miss, so the empty name below is looked up with false.
  EXPECT_EQ(FindLabel(true, "LOOP"), 1);
  EXPECT_EQ(FindLabel(false, ""), -1);
  EXPECT_EQ(FindLabel(true, "NOWHERE"), -1);
  EXPECT_NE(Messages().find("Label 'NOWHERE' not found"), std::string::npos);

  ClearMessages();
  DeclareUser("COUNT", TC_BYTE);
  AddLabel("COUNT");
  EXPECT_NE(Messages().find("Duplicate LABEL and VARIABLE name found 'COUNT' !"), std::string::npos);
  ClearMessages();
  // With 33 characters the name is one over the limit of 32.
  const std::string longName(33, 'L');
  AddLabel(longName);
  EXPECT_NE(Messages().find("LABEL '" + longName + "' name is longer than the maximum 32 characters allowed"),
            std::string::npos);

  ClearMessages();
  std::string name = "LOOP";
  // True here means that the name clashes with a label and the message has been given, so a caller
  // must not read it as approval.
  EXPECT_TRUE(CheckNameNotLabel(name));
  EXPECT_NE(Messages().find("The variable name 'LOOP' is already being used as a LABEL"), std::string::npos);
}

// A label that finds no room in pass 1 is dropped without a word. In a later pass L7 is found in
// the table and passes silently, while LAST is missing from it, and that absence is what brings
// the message.
TEST(Labels, ALabelBeyondTheTableIsReportedFromPassTwoOn) {
  FreshPass(1);
  for (std::size_t i = 0; i < LabelTable::kCapacity; ++i) AddLabel("L" + std::to_string(i));
  AddLabel("LAST");
  State().CompilePass = 3;
  AddLabel("L7");
  // This has to be tested before LAST is added again, to show that neither the overflow in pass 1
  // nor a stored label says anything.
  EXPECT_EQ(Messages(), "");
  AddLabel("LAST");
  EXPECT_NE(Messages().find("Too many labels"), std::string::npos);
}

// FindMacro answers 1 or 0, unlike FindLabel with its 1 and -1. It also leaves the return type of
// the macro it found in CurrentMacroType, so a caller should read that before the next lookup.
TEST(Macros, CollectedInPassOneAndFoundWithTheirType) {
  FreshPass(1);
  AddMacroName("BLINK");
  AddMacroName("BLINK");
  EXPECT_EQ(State().Macros.Count(), 1u);
  EXPECT_EQ(FindMacro(true, "BLINK"), 0);
  State().CompilePass = 3;
  // The return type is set by hand, so that the lookup has something other than its fallback value
  // to deliver.
  State().Macros.Entry(0).returnType = TC_WORD;
  EXPECT_EQ(FindMacro(true, "BLINK"), 1);
  EXPECT_EQ(State().Macros.CurrentMacroType, TC_WORD);
  // A miss puts CurrentMacroType back to 1, so the TC_WORD of BLINK does not carry over to a macro
  // that was not found.
  EXPECT_EQ(FindMacro(false, "OTHER"), 0);
  EXPECT_EQ(State().Macros.CurrentMacroType, 1);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(FindMacro(true, "OTHER"), 0);
  EXPECT_NE(Messages().find("Macro 'OTHER' not found"), std::string::npos);
  ClearMessages();
  // The macro comes first and the variable second. The clash shows when the macro's name is added
  // again in pass 3.
  DeclareUser("BLINK", TC_BYTE);
  AddMacroName("BLINK");
  EXPECT_NE(Messages().find("Duplicate MACRO and VARIABLE name found 'BLINK'!"), std::string::npos);
}

TEST(SymbolAddresses, SameBankOnlyForRowsInOneGeneralPurposeBank) {
  FreshPass(2);
  // AddFixedRow places its row at NextRamAddress with the type held in Resolved, so both are set
  // before each call.
  auto reg = [](const char* name, std::uint32_t address) {
    State().Variables.NextRamAddress = address;
    State().Resolved.type = TC_BYTE;
    AddFixedRow(name, SK_PREDEFINED);
  };
  reg("STATUS", 3);
  reg("FSR", 4);
  reg("PORTB", 6);
  // A0 and B0 get 0x20 and 0x21 in the first bank, C2 gets 0x110 and D3 0x190. Two-character names
  // are used because they are not mangled.
  State().Variables.NextRamAddress = 0x20;
  DeclareUser("A0", TC_BYTE);
  DeclareUser("B0", TC_BYTE);
  State().Variables.NextRamAddress = 0x110;
  DeclareUser("C2", TC_BYTE);
  State().Variables.NextRamAddress = 0x190;
  DeclareUser("D3", TC_BYTE);
  EXPECT_TRUE(IsSameRamBank("A0", "B0"));
  EXPECT_FALSE(IsSameRamBank("A0", "C2"));
  // Register addresses 1 to 4 are no bank numbers.
  EXPECT_FALSE(IsSameRamBank("STATUS", "C2"));
  EXPECT_FALSE(IsSameRamBank("FSR", "D3"));
  // An address outside the general purpose banks matches nothing, not even itself, so false does
  // not prove that two names lie in different banks.
  EXPECT_FALSE(IsSameRamBank("PORTB", "PORTB"));
  EXPECT_EQ(GetVariableAddress("C2"), 0x110);
  EXPECT_EQ(GetVariableAddress("5"), 0); // a literal has no address
  // For a constant the "address" is its value, so 300 comes back although no RAM is taken.
  DeclareIntegerConstant("LIMIT", 300);
  EXPECT_EQ(GetVariableAddress("LIMIT"), 300);
}

// A register's address is looked up in place for a plain name; every name
// gets the address, the messages and the traces resolving it would give, and
// the operand being compiled is left as it was.
TEST(SymbolAddresses, LookupInPlaceMatchesResolvingTheName) {
  FreshPass(3);
  State().Labels.Add("LOOP");
  State().Variables.NextRamAddress = 6;
  State().Resolved.type = TC_BYTE;
  AddFixedRow("PORTB", SK_PREDEFINED);
  State().Variables.NextRamAddress = 0x20;
  DeclareUser("A", TC_BYTE);   // one letter: the row is _A
  DeclareUser("CNT", TC_WORD);
  DeclareIntegerConstant("LIMIT", 300);
  // Each field gets a value that a lookup is unlikely to produce, so a field that was overwritten
  // stands out.
  const ResolvedOperand sentinel{TC_DWORD, 77, 5, "KEEP", "SRC", '-', 9};
  // These are the traces a lookup may leave behind, gathered so that both ways of finding an
  // address can be compared field by field.
  struct Seen {
    std::int32_t address, pending;
    std::string sourceName, messages;
    char sign;
    std::uint32_t magnitude;
  };
  // The address argument is worked out before the body runs, so the traces read here are those of
  // the lookup just made. Clearing the messages afterwards gives the next lookup an empty list.
  const auto seen = [&](std::int32_t address) {
    const ResolvedOperand& r = State().Resolved;
    Seen s{address, State().Variables.PendingFixedValue, r.sourceName, Messages(), r.literalSign, r.literalMagnitude};
    ClearMessages();
    return s;
  };
  // The names cover a mangled letter, a word and its high byte, a constant, a register, a label,
  // two bit forms, an unknown name and a literal.
  for (const char* name : {"A", "CNT", "CNTH", "LIMIT", "PORTB", "LOOP", "PORTB.1", "CNT.9", "NOPE", "5"}) {
    State().Variables.PendingFixedValue = -1;
    State().Resolved = sentinel;
    // ResolveOperand may leave the value alone, as for a name it cannot find. Starting from 0
    // makes that read as "no address", where the sentinel's 77 would look like a real one.
    State().Resolved.value = 0;
    ResolveOperand(true, name);
    const Seen expected = seen(State().Resolved.value);
    State().Variables.PendingFixedValue = -1;
    State().Resolved = sentinel;
    const Seen got = seen(GetVariableAddress(name));
    EXPECT_EQ(got.address, expected.address) << name;
    EXPECT_EQ(got.pending, expected.pending) << name;
    EXPECT_EQ(got.sourceName, expected.sourceName) << name;
    EXPECT_EQ(got.messages, expected.messages) << name;
    EXPECT_EQ(got.sign, expected.sign) << name;
    EXPECT_EQ(got.magnitude, expected.magnitude) << name;
    // GetVariableAddress may change the source name and the literal fields, which were compared
    // above, but the operand's type, value, size and text must still be the sentinel's.
    const ResolvedOperand& r = State().Resolved;
    EXPECT_EQ(r.type, sentinel.type) << name;
    EXPECT_EQ(r.value, sentinel.value) << name;
    EXPECT_EQ(r.size, sentinel.size) << name;
    EXPECT_EQ(r.text, sentinel.text) << name;
  }
  // A takes 0x20 and the word CNT takes 0x21 and 0x22, so its high byte CNTH is at 0x22. A label
  // has no RAM address and gives 0.
  EXPECT_EQ(GetVariableAddress("A"), 0x20);
  EXPECT_EQ(GetVariableAddress("CNTH"), 0x22);
  EXPECT_EQ(GetVariableAddress("LOOP"), 0);
}

// One lookup of a name answers what the label lookup and the (mangled)
// variable lookup answered one after the other, for every kind of name in
// every pass, also after the rows were reordered and renamed.
TEST(SymbolLookup, OneLookupAgreesWithTheLabelAndVariableLookups) {
  const char* const names[] = {"A",    "_A",   "L",    "_L",  "LOOP", "BOTH",  "CNT",  "CNTH", "B#0", "_B#0",
                               "Q",    "_Q",   "12",   "NOPE", "X",   "PORTB", "LIMIT", "",    "_",   "#",
                               "AB#1", "_AB#1", "BB#0", "Z"};
  // The pass matters because labels are not found in pass 1, which also changes how one-letter
  // names are mangled.
  for (int pass = 1; pass <= 4; ++pass) {
    FreshPass(pass);
    // Some labels collide on purpose: BOTH and Z are variables too, and _Q is what the variable Q
    // becomes when it is mangled.
    for (const char* label : {"LOOP", "L", "12", "BOTH", "_Q", "Z"}) State().Labels.Add(label);
    State().Resolved.type = TC_BYTE;
    State().Variables.NextRamAddress = 6;
    AddFixedRow("PORTB", SK_PREDEFINED);
    AddFixedRow("_B#0", SK_BYTE_ELEMENT);
    AddFixedRow("BB#0", SK_BYTE_ELEMENT);
    State().Variables.NextRamAddress = 0x20;
    for (const char* user : {"A", "BOTH", "CNT", "Q", "_L", "Z"}) DeclareUser(user, TC_BYTE);
    DeclareIntegerConstant("LIMIT", 300);
    for (int round = 0; round < 2; ++round) {
      for (const char* name : names) {
        const bool label = FindLabel(false, name) == 1;
        std::string mangled = name;
        MangleName(mangled);
        const int row = State().Variables.Find(mangled);
        const NameLookup found = LookUpName(name);
        EXPECT_EQ(found.label, label) << name << " pass " << pass;
        // The row is compared for names that are not labels. When found.label is set, nothing is
        // promised here about found.row.
        if (!label) EXPECT_EQ(found.row, row) << name << " pass " << pass;
      }
      // Reordered and renamed rows: the index is rebuilt behind the lookups.
      std::swap(State().Variables.Rows()[0], State().Variables.Rows()[3]);
      // Row 1 held _B#0, so that name disappears and CNT now stands in two rows. In the second
      // round both lookups have to settle on the same one.
      State().Variables.Rename(1, "CNT");
    }
  }
}

// The access bank, 0 to 0x7F, lies inside bank 0, 0 to 0xFF. LOW at 0x10 and HIGH0 at 0x90
// therefore count as the same bank, although one of them is in the access area.
TEST(SymbolAddresses, AccessBankCountsAsBankZeroOnTheSixteenBitCore) {
  FreshPass(2);
  DeviceInfo& d = State().Device;
  d.CORE = CORE_16;
  d.BANKA_START = 0; d.BANKA_END = 0x7F;
  d.BANK0_START = 0; d.BANK0_END = 0xFF;
  d.BANK1_START = 0x100; d.BANK1_END = 0x1FF;
  d.BANK2_START = 0x200; d.BANK2_END = 0x2FF;
  d.BANK3_START = 0x300; d.BANK3_END = 0x3FF;
  d.BANK4_START = 0x400; d.BANK4_END = 0x4FF;
  for (auto [name, address] : {std::pair{"LOW", 0x10}, {"HIGH0", 0x90}, {"ONE", 0x110}, {"FOUR", 0x410}}) {
    State().Variables.NextRamAddress = address;
    DeclareUser(name, TC_BYTE);
  }
  EXPECT_TRUE(IsSameRamBank("LOW", "HIGH0"));
  EXPECT_FALSE(IsSameRamBank("LOW", "ONE"));
  EXPECT_TRUE(IsSameRamBank("FOUR", "FOUR"));
  EXPECT_FALSE(IsSameRamBank("ONE", "FOUR"));
}

// The cursor starts just after the X. In "X  -5" two blanks are passed, the minus at index 3 is
// taken and the cursor stops at 4. In "X 7" the digit is returned but not taken, so the cursor
// stays on it at 2.
TEST(SymbolSigns, SkipSignTakesOnlyMinusAndTilde) {
  FreshPass(2);
  for (auto [line, seen, cursor] : {std::tuple{"X  -5", '-', 4u}, {"X~Y", '~', 2u}, {"X 7", '7', 2u}}) {
    SetLine(line);
    State().Statement.cursor = 1;
    EXPECT_EQ(SkipSign(), seen) << line;
    EXPECT_EQ(State().Statement.cursor, cursor) << line;
  }
}

TEST(SystemVariables, DeclaredOnceWithTheirKind) {
  FreshPass(2);
  // Declaring a system variable goes through Resolved, so the operand being compiled has to be put
  // back afterwards. These values let the test see that.
  State().Resolved = ResolvedOperand{TC_WORD, 77, 5, "KEEP", "SRC"};
  EnsureSystemVariable("GEN");
  EnsureSystemVariable("GEN");
  EnsureSystemVariable("_AEXP");
  ASSERT_EQ(State().Variables.Count(), 2u);
  EXPECT_EQ(State().Variables[0].kind, SK_SYSTEM_FIXED);
  EXPECT_EQ(State().Variables[1].kind, SK_SYSTEM);
  // GEN took one byte at 0x20 and its second request added nothing, so _AEXP follows directly at
  // 0x21.
  EXPECT_EQ(State().Variables[1].value, 0x21);
  EXPECT_EQ(State().Variables[1].text, "_AEXP");
  EXPECT_EQ(State().Resolved.type, TC_WORD);
  EXPECT_EQ(State().Resolved.text, "KEEP");
  EXPECT_EQ(State().Resolved.sourceName, "SRC");

  // A DWORD is entered as four rows: the whole value, its second byte, its upper word and its top
  // byte. With the two earlier rows that makes six.
  DeclareVariableWithParts(TC_DWORD, "ACC");
  ASSERT_EQ(State().Variables.Count(), 6u);
  const char* names[] = {"ACC", "ACCH", "ACCHH", "ACCHHH"};
  const std::uint8_t types[] = {TC_DWORD, TC_BYTE, TC_WORD, TC_BYTE};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(State().Variables[2 + i].name, names[i]);
    EXPECT_EQ(State().Variables[2 + i].type, types[i]);
    EXPECT_EQ(State().Variables[2 + i].kind, SK_SYSTEM);
  }
  // Trailing H letters are accepted as part of a system name. The SP#P names end at 15, and the
  // comparison respects case.
  EXPECT_TRUE(IsSystemVariableName("ZQ12HHH"));
  EXPECT_TRUE(IsSystemVariableName("SP#P15"));
  EXPECT_FALSE(IsSystemVariableName("SP#P16"));
  EXPECT_FALSE(IsSystemVariableName("gen"));
}

// The name comes from the current depth, so a released temporary is handed out again under the
// same name. Releases must match requests one for one, or later names will overlap.
TEST(Temporaries, NestedByDepthAndWidenedByLaterRequests) {
  FreshPass(3);
  EXPECT_EQ(AllocTemporary(TC_BYTE), "QMZ#VAR0");
  ReleaseTemporary();
  // The same name now serves a word. The existing row keeps its BYTE type and the missing high
  // byte QMZ#VAR0H is added beside it, as the expected rows show.
  EXPECT_EQ(AllocTemporary(TC_WORD), "QMZ#VAR0");
  EXPECT_EQ(AllocTemporary(TC_FLOAT), "QMZ#VAR1");
  EXPECT_EQ(State().TemporaryName, "QMZ#VAR1");
  EXPECT_EQ(State().TemporaryDepth, 2);
  ReleaseTemporary();
  ReleaseTemporary();
  EXPECT_EQ(State().TemporaryDepth, 0);
  std::vector<std::pair<std::string, int>> rows;
  for (std::size_t i = 0; i < State().Variables.Count(); ++i)
    rows.emplace_back(State().Variables[i].name, State().Variables[i].type);
  const std::vector<std::pair<std::string, int>> expected = {
      {"QMZ#VAR0", TC_BYTE}, {"QMZ#VAR0H", TC_BYTE}, {"QMZ#VAR1", TC_FLOAT},
      {"QMZ#VAR1H", TC_BYTE}, {"QMZ#VAR1HH", TC_WORD}, {"QMZ#VAR1HHH", TC_BYTE}};
  EXPECT_EQ(rows, expected);
  for (std::size_t i = 0; i < State().Variables.Count(); ++i) EXPECT_EQ(State().Variables[i].kind, SK_SYSTEM_FIXED);

  // The first release too many passes silently and leaves the depth at -1. The next one finds it
  // below zero, reports the underflow and sets it back to 0.
  ReleaseTemporary();
  EXPECT_EQ(State().TemporaryDepth, -1);
  EXPECT_EQ(Messages(), "");
  ReleaseTemporary();
  EXPECT_EQ(State().TemporaryDepth, 0);
  EXPECT_NE(Messages().find("Compiler's internal STACK underflow. Please contact "), std::string::npos);
}

// The macro table behaves like the label table: LAST is dropped silently in pass 1 and reported in
// pass 3, when it is not among the stored names.
TEST(Macros, AMacroBeyondTheTableIsReportedFromPassTwoOn) {
  FreshPass(1);
  for (std::size_t i = 0; i < MacroTable::kCapacity; ++i) AddMacroName("M" + std::to_string(i));
  AddMacroName("LAST");
  State().CompilePass = 3;
  AddMacroName("M7");
  EXPECT_EQ(Messages(), "");
  AddMacroName("LAST");
  EXPECT_NE(Messages().find("Too many macros"), std::string::npos);
}
