/*
 * Tells how many program words a mnemonic takes on the 12-, 14- and 16-bit PIC cores and, for the
 * two smaller cores, which opcodes and operand fields those words hold. Rows lays out the forms of
 * a mnemonic side by side, Table indexes them by name on first use, and FindMachineForm picks the
 * one for the core asked about. The forms of the 16-bit core carry a count and a branch reach but
 * no opcodes. A separate list of altered forms, filled by the test hook, is searched before the
 * table, so lookups and word counts both see it.
 */
#include "emit/MachineCode.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "emit/WordTable.h"

namespace {

using W = WordFields;
using S = MachineForm::Select;

// With the default fields the opcode is complete as it stands, as for Nop or Clrwdt; otherwise
// fields says which operand is put into it.
MachineWord Word(std::uint16_t opcode, W fields = W::Fixed, std::uint8_t operand = 0) {
  return {opcode, fields, operand};
}

// The list is not checked against the size of the words array; the longest one passed here has two
// words, a flag test and the instruction it may skip.
MachineForm Form(std::initializer_list<MachineWord> words) {
  MachineForm form;
  for (const MachineWord& w : words) form.words[form.count++] = w;
  return form;
}

// Takes the form by value, so marking a shared one such as two16 leaves the original unmarked for
// movff and lfsr.
MachineForm Transfer(MachineForm form) {
  form.transfer = true;
  return form;
}

// A form of `count` 16-bit instruction words (counted, not encoded).
MachineForm Words16(std::uint8_t count, BranchReach reach = BranchReach::None) {
  // The words array keeps its defaults, so count is meaningful here but the opcodes are not.
  MachineForm form;
  form.count = count;
  form.reach = reach;
  return form;
}

// The selection's own words are not counted, since they are not fixed here: count and selected
// both hold the number of words after it, 1 for lgoto and 0 for pagesel.
MachineForm Selection(S select, std::initializer_list<MachineWord> after = {}) {
  MachineForm form = Form(after);
  form.select = select;
  form.selected = form.count;
  return form;
}

// One mnemonic in lower case with its form on the three cores. A form with no words and no
// selection means that the core lacks the mnemonic, except where Table makes an exception for the
// 16-bit core.
struct Row {
  const char* name;
  MachineForm core12, core14, core16;
};

// STATUS (register 3) flag instructions of the 12- and 14-bit cores: bit
// operations with the register and bit put in (12-bit: b << 5 | f; 14-bit:
// b << 7 | f).
constexpr std::uint16_t Bit12(std::uint16_t opcode, int bit) { return static_cast<std::uint16_t>(opcode | bit << 5 | 3); }
// Shifts bind tighter than the or, so no brackets are needed. For skpz, a Btfss on bit 2, this
// gives 0x1C00 | 0x100 | 3 = 0x1D03, and Bit12 gives 0x700 | 0x40 | 3 = 0x743.
constexpr std::uint16_t Bit14(std::uint16_t opcode, int bit) { return static_cast<std::uint16_t>(opcode | bit << 7 | 3); }

// The opcodes named here are those used by more than one row: the plain instruction and the
// pseudo-instructions built from it.
constexpr std::uint16_t kBcf12 = 0x400, kBsf12 = 0x500, kBtfsc12 = 0x600, kBtfss12 = 0x700;
constexpr std::uint16_t kBcf14 = 0x1000, kBsf14 = 0x1400, kBtfsc14 = 0x1800, kBtfss14 = 0x1C00;
constexpr std::uint16_t kGoto12 = 0xA00, kGoto14 = 0x2800;
constexpr std::uint16_t kIncf12 = 0x280, kIncf14 = 0x0A00, kDecf12 = 0x0C0, kDecf14 = 0x0300;

// The words of a form stand in the order they are placed, which matters for the two-word
// pseudo-instructions: in addcf the carry test must come directly before the Incf that it skips.
std::vector<Row> Rows() {
  // A default form, with no words and no selection, fills the column of a core that lacks the
  // mnemonic.
  const MachineForm none;
  const MachineForm one16 = Words16(1), two16 = Words16(2);
  std::vector<Row> rows = {
      // byte-oriented, with a destination
      {"addwf", Form({Word(0x1C0, W::FileDest)}), Form({Word(0x0700, W::FileDest)}), one16},
      {"andwf", Form({Word(0x140, W::FileDest)}), Form({Word(0x0500, W::FileDest)}), one16},
      {"comf", Form({Word(0x240, W::FileDest)}), Form({Word(0x0900, W::FileDest)}), one16},
      {"decf", Form({Word(kDecf12, W::FileDest)}), Form({Word(kDecf14, W::FileDest)}), one16},
      {"decfsz", Form({Word(0x2C0, W::FileDest)}), Form({Word(0x0B00, W::FileDest)}), one16},
      {"incf", Form({Word(kIncf12, W::FileDest)}), Form({Word(kIncf14, W::FileDest)}), one16},
      {"incfsz", Form({Word(0x3C0, W::FileDest)}), Form({Word(0x0F00, W::FileDest)}), one16},
      {"iorwf", Form({Word(0x100, W::FileDest)}), Form({Word(0x0400, W::FileDest)}), one16},
      {"movf", Form({Word(0x200, W::FileDest)}), Form({Word(0x0800, W::FileDest)}), one16},
      {"rlf", Form({Word(0x340, W::FileDest)}), Form({Word(0x0D00, W::FileDest)}), none},
      {"rrf", Form({Word(0x300, W::FileDest)}), Form({Word(0x0C00, W::FileDest)}), none},
      {"subwf", Form({Word(0x080, W::FileDest)}), Form({Word(0x0200, W::FileDest)}), one16},
      {"swapf", Form({Word(0x380, W::FileDest)}), Form({Word(0x0E00, W::FileDest)}), one16},
      {"xorwf", Form({Word(0x180, W::FileDest)}), Form({Word(0x0600, W::FileDest)}), one16},
      // byte-oriented, the register alone
      {"clrf", Form({Word(0x060, W::File)}), Form({Word(0x0180, W::File)}), one16},
      {"movwf", Form({Word(0x020, W::File)}), Form({Word(0x0080, W::File)}), one16},
      {"clrw", Form({Word(0x040)}), Form({Word(0x0103)}), one16},
      {"nop", Form({Word(0x000)}), Form({Word(0x0000)}), one16},
      // bit-oriented
      {"bcf", Form({Word(kBcf12, W::FileBit)}), Form({Word(kBcf14, W::FileBit)}), one16},
      {"bsf", Form({Word(kBsf12, W::FileBit)}), Form({Word(kBsf14, W::FileBit)}), one16},
      {"btfsc", Form({Word(kBtfsc12, W::FileBit)}), Form({Word(kBtfsc14, W::FileBit)}), one16},
      {"btfss", Form({Word(kBtfss12, W::FileBit)}), Form({Word(kBtfss14, W::FileBit)}), one16},
      // literal and control
      {"addlw", none, Form({Word(0x3E00, W::Literal)}), one16},
      {"andlw", Form({Word(0xE00, W::Literal)}), Form({Word(0x3900, W::Literal)}), one16},
      {"iorlw", Form({Word(0xD00, W::Literal)}), Form({Word(0x3800, W::Literal)}), one16},
      {"movlw", Form({Word(0xC00, W::Literal)}), Form({Word(0x3000, W::Literal)}), one16},
      {"retlw", Form({Word(0x800, W::Literal)}), Form({Word(0x3400, W::Literal)}), one16},
      {"sublw", none, Form({Word(0x3C00, W::Literal)}), one16},
      {"xorlw", Form({Word(0xF00, W::Literal)}), Form({Word(0x3A00, W::Literal)}), one16},
      {"call", Transfer(Form({Word(0x900, W::Call)})), Transfer(Form({Word(0x2000, W::Call)})), Transfer(two16)},
      {"goto", Transfer(Form({Word(kGoto12, W::Jump)})), Transfer(Form({Word(kGoto14, W::Jump)})), Transfer(two16)},
      {"clrwdt", Form({Word(0x004)}), Form({Word(0x0064)}), one16},
      {"retfie", none, Form({Word(0x0009)}), one16},
      // the 12-bit core's return is a Retlw 0
      {"return", Form({Word(0x800)}), Form({Word(0x0008)}), one16},
      {"sleep", Form({Word(0x003)}), Form({Word(0x0063)}), one16},
      {"option", Form({Word(0x002)}), Form({Word(0x0062)}), none},
      {"tris", Form({Word(0x000, W::Tris)}), Form({Word(0x0060, W::Tris)}), none},
      // STATUS flag pseudo-instructions
      {"clrc", Form({Word(Bit12(kBcf12, 0))}), Form({Word(Bit14(kBcf14, 0))}), one16},
      {"setc", Form({Word(Bit12(kBsf12, 0))}), Form({Word(Bit14(kBsf14, 0))}), one16},
      {"clrdc", Form({Word(Bit12(kBcf12, 1))}), Form({Word(Bit14(kBcf14, 1))}), one16},
      {"setdc", Form({Word(Bit12(kBsf12, 1))}), Form({Word(Bit14(kBsf14, 1))}), one16},
      {"clrz", Form({Word(Bit12(kBcf12, 2))}), Form({Word(Bit14(kBcf14, 2))}), one16},
      {"setz", Form({Word(Bit12(kBsf12, 2))}), Form({Word(Bit14(kBsf14, 2))}), one16},
      {"skpc", Form({Word(Bit12(kBtfss12, 0))}), Form({Word(Bit14(kBtfss14, 0))}), one16},
      {"skpnc", Form({Word(Bit12(kBtfsc12, 0))}), Form({Word(Bit14(kBtfsc14, 0))}), one16},
      {"skpdc", Form({Word(Bit12(kBtfss12, 1))}), Form({Word(Bit14(kBtfss14, 1))}), one16},
      {"skpndc", Form({Word(Bit12(kBtfsc12, 1))}), Form({Word(Bit14(kBtfsc14, 1))}), one16},
      {"skpz", Form({Word(Bit12(kBtfss12, 2))}), Form({Word(Bit14(kBtfss14, 2))}), one16},
      {"skpnz", Form({Word(Bit12(kBtfsc12, 2))}), Form({Word(Bit14(kBtfsc14, 2))}), one16},
      // pseudo-instructions of the 12- and 14-bit cores
      {"movfw", Form({Word(0x200, W::File)}), Form({Word(0x0800, W::File)}), none},
      {"tstf", Form({Word(0x220, W::File)}), Form({Word(0x0880, W::File)}), none},
      {"negf", Form({Word(0x260, W::File), Word(kIncf12, W::FileDest)}),
       Form({Word(0x0980, W::File), Word(kIncf14, W::FileDest)}), one16},
      {"addcf", Form({Word(Bit12(kBtfsc12, 0)), Word(kIncf12, W::FileDest)}),
       Form({Word(Bit14(kBtfsc14, 0)), Word(kIncf14, W::FileDest)}), none},
      {"subcf", Form({Word(Bit12(kBtfsc12, 0)), Word(kDecf12, W::FileDest)}),
       Form({Word(Bit14(kBtfsc14, 0)), Word(kDecf14, W::FileDest)}), none},
      {"adddcf", Form({Word(Bit12(kBtfsc12, 1)), Word(kIncf12, W::FileDest)}),
       Form({Word(Bit14(kBtfsc14, 1)), Word(kIncf14, W::FileDest)}), none},
      {"subdcf", Form({Word(Bit12(kBtfsc12, 1)), Word(kDecf12, W::FileDest)}),
       Form({Word(Bit14(kBtfsc14, 1)), Word(kDecf14, W::FileDest)}), none},
      {"b", Transfer(Form({Word(kGoto12, W::Jump)})), Transfer(Form({Word(kGoto14, W::Jump)})), none},
      {"lcall", Transfer(Selection(S::Page, {Word(0x900, W::Call)})),
       Transfer(Selection(S::Page, {Word(0x2000, W::Call)})), none},
      {"lgoto", Transfer(Selection(S::Page, {Word(kGoto12, W::Jump)})),
       Transfer(Selection(S::Page, {Word(kGoto14, W::Jump)})), none},
      {"pagesel", Selection(S::Page), Selection(S::Page), Words16(0)},
      {"banksel", Selection(S::Bank), Selection(S::Bank), one16},
      {"bankisel", Words16(0), Selection(S::IndirectBank), Words16(0)},
      // 16-bit core only
      {"addwfc", none, none, one16},
      {"cpfseq", none, none, one16},
      {"cpfsgt", none, none, one16},
      {"cpfslt", none, none, one16},
      {"dcfsnz", none, none, one16},
      {"infsnz", none, none, one16},
      {"mulwf", none, none, one16},
      {"rlcf", none, none, one16},
      {"rlncf", none, none, one16},
      {"rrcf", none, none, one16},
      {"rrncf", none, none, one16},
      {"setf", none, none, one16},
      {"subfwb", none, none, one16},
      {"subwfb", none, none, one16},
      {"tstfsz", none, none, one16},
      {"btg", none, none, one16},
      {"movlb", none, none, one16},
      {"mullw", none, none, one16},
      {"daw", none, none, one16},
      {"pop", none, none, one16},
      {"push", none, none, one16},
      {"reset", none, none, one16},
      {"tblrd", none, none, one16},
      {"tblwt", none, none, one16},
      {"movff", none, none, two16},
      {"lfsr", none, none, two16},
      {"bra", none, none, Transfer(Words16(1, BranchReach::Long))},
      {"rcall", none, none, Transfer(Words16(1, BranchReach::Long))},
  };
  // The branch pseudo-instructions of the 12- and 14-bit cores (a flag test
  // and a Goto) and the conditional branches of the 16-bit core.
  const struct {
    const char* name;
    // The two tests are given together or not at all, as the loop below looks only at test12 to
    // decide for both cores.
    std::uint16_t test12, test14;  // 0: none on those cores
  } kBranches[] = {
      {"bc", Bit12(kBtfsc12, 0), Bit14(kBtfsc14, 0)},   {"bnc", Bit12(kBtfss12, 0), Bit14(kBtfss14, 0)},
      {"bz", Bit12(kBtfsc12, 2), Bit14(kBtfsc14, 2)},   {"bnz", Bit12(kBtfss12, 2), Bit14(kBtfss14, 2)},
      {"bdc", Bit12(kBtfsc12, 1), Bit14(kBtfsc14, 1)},  {"bndc", Bit12(kBtfss12, 1), Bit14(kBtfss14, 1)},
      {"bn", 0, 0},  {"bnn", 0, 0},  {"bov", 0, 0},  {"bnov", 0, 0},
  };
  // The test skips the Goto when the branch is not to be taken. For bc on the 14-bit core the
  // Btfsc is 0x1803, which skips on a clear carry, so the Goto runs only when carry is set; bnc
  // uses Btfss for the reverse.
  for (const auto& b : kBranches) {
    const bool flag = b.test12 != 0;
    // The 16-bit core has no branch on digit carry. The name is wrapped in a string_view because
    // comparing the plain pointers would compare addresses, not letters.
    const bool core16 = std::string_view(b.name) != "bdc" && std::string_view(b.name) != "bndc";
    // A flag branch counts two words on the smaller cores and one on the 16-bit core, where its
    // reach is Short, unlike the Long reach of bra and rcall.
    rows.push_back({b.name, flag ? Transfer(Form({Word(b.test12), Word(kGoto12, W::Jump)})) : none,
                    flag ? Transfer(Form({Word(b.test14), Word(kGoto14, W::Jump)})) : none,
                    core16 ? Transfer(Words16(1, BranchReach::Short)) : none});
  }
  return rows;
}

// byName holds pointers into rows, so rows must be declared first, be complete before the
// constructor body runs and never grow or shrink later. A copied Table would still point into the
// rows of the one it was copied from.
struct Table {
  std::vector<Row> rows = Rows();
  WordTable<std::array<const MachineForm*, 3>> byName;
  Table() {
    for (const Row& row : rows) {
      // 16-bit forms of no words are mnemonics the core takes that place
      // nothing (pagesel, bankisel); a row without a 16-bit form has none.
      const std::string_view name = row.name;
      const bool none16 = row.core16.count == 0 && name != "pagesel" && name != "bankisel";
      // The selection is tested beside the count because pagesel and banksel have no words of
      // their own and yet exist on the smaller cores. The order of the three pointers, 12, 14 and
      // 16, is the one FindMachineForm indexes by.
      byName.Add(name, {row.core12.count || row.core12.select != S::None ? &row.core12 : nullptr,
                        row.core14.count || row.core14.select != S::None ? &row.core14 : nullptr,
                        none16 ? nullptr : &row.core16});
    }
  }
};

// Built in place at the first call and kept until the program ends, so pointers to its forms stay
// valid.
const Table& TheTable() {
  static const Table table;
  return table;
}

// Forms told wrong by a test: mnemonic and core -> the form.
std::vector<std::pair<std::pair<std::string, int>, MachineForm>>& SkewedForms() {
  static std::vector<std::pair<std::pair<std::string, int>, MachineForm>> forms;
  return forms;
}

} // namespace

// Gives null for an unknown mnemonic and for one the core lacks. A pointer into the table may be
// kept, but one to an altered form lasts only until the next SkewMachineWordCountForTest, which
// may move or erase the entries.
const MachineForm* FindMachineForm(std::string_view mnemonic, int core) {
  // Altered forms win over the table. Their names are stored in lower case, so only the letters of
  // the mnemonic asked for are folded in the comparison.
  if (!SkewedForms().empty())
    for (const auto& [key, form] : SkewedForms())
      if (key.second == core && key.first.size() == mnemonic.size() &&
          std::equal(key.first.begin(), key.first.end(), mnemonic.begin(),
                     [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); }))
        return &form;
  // Tblrd*+, Tblwt+* ...: the table access with its pointer mode.
  if (mnemonic.size() > 5 && (mnemonic[5] == '*' || mnemonic[5] == '+' || mnemonic[5] == '-') &&
      mnemonic.find_first_not_of("*+-", 5) == std::string_view::npos)
    mnemonic = mnemonic.substr(0, 5);
  const auto* found = TheTable().byName.Find(mnemonic);
  if (!found) return nullptr;
  // Any core number other than 12 or 14 reads the 16-bit form.
  return (*found)[core == 12 ? 0 : core == 14 ? 1 : 2];
}

// Makes lookups report a word count that is off by extra for one mnemonic on one core, until it is
// called again for the same pair. An extra of 0 takes the alteration away; an unknown mnemonic is
// ignored.
void SkewMachineWordCountForTest(std::string_view mnemonic, int core, int extra) {
  auto& forms = SkewedForms();
  std::string name(mnemonic);
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // The old entry has to go before the form is looked up below, since FindMachineForm would
  // otherwise return the altered one and the extras would add up: two calls with 1 still give one
  // extra word.
  for (auto it = forms.begin(); it != forms.end(); ++it)
    if (it->first == std::make_pair(name, core)) {
      // There is never more than one entry for a pair, so the search can stop here; it has to,
      // because erase makes the iterator invalid.
      forms.erase(it);
      break;
    }
  if (extra == 0) return;
  const MachineForm* truth = FindMachineForm(name, core);
  if (!truth) return;
  // A copy is altered, so the table keeps the true form for the time when the entry is removed.
  MachineForm told = *truth;
  // The count is kept within 0 to 3. A 14-bit goto counts 1, so an extra of 1 tells 2, an extra of
  // 5 tells 3 and an extra of -2 tells 0.
  const int count = std::clamp(static_cast<int>(told.count) + extra, 0, 3);
  // Words added by a positive extra are set to defaults so that no stale contents are read; with a
  // negative extra the loop does not run and only the count drops.
  for (int i = told.count; i < count; ++i) told.words[i] = MachineWord{};
  told.count = static_cast<std::uint8_t>(count);
  forms.push_back({{name, core}, told});
}

// Lists the names in row order, including those that only some cores have. The views point at
// string literals and so outlast the vector.
std::vector<std::string_view> MachineMnemonics() {
  std::vector<std::string_view> names;
  for (const Row& row : TheTable().rows) names.push_back(row.name);
  return names;
}

// A result of 0 does not mean one thing: the mnemonic may be unknown, missing on the core, a
// directive that places nothing, or a form with a selection whose length is not fixed.
int MachineWordCount(std::string_view mnemonic, int core) {
  const MachineForm* form = FindMachineForm(mnemonic, core);
  // The selection is tested before the count is used because lgoto on the 14-bit core has a count
  // of 1, which covers the Goto but not the page selection before it.
  if (!form || form->select != MachineForm::Select::None) return 0;
  return form->count;
}
