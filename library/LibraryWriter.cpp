/*
 * Builds the text of the run-time library in memory, counts the program words it takes and puts it
 * into the library file at the end. Routine text comes in as templates, whose keys in braces turn
 * into given values or into variable addresses looked up in the context; the resulting lines are
 * counted, checked for oversized numbers and added to the output stream. Lookups also leave a
 * trace in the context (names used, names not found) and in an open recording, so that a part
 * written once can be written again if its names still resolve the same way. Open comes first, and
 * the destructor does the actual writing.
 */
#include "library/LibraryWriter.h"
#include "core/LiteralGuard.h"
#include "state/LibraryFlags.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <iostream>
#include <unordered_map>

namespace {

// The cast to unsigned char matters: toupper is undefined for a negative char, which a byte above
// 127 can be.
std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Program words of the mnemonics the libraries use, pseudo-instructions
// included; a name that is not here (directive, macro) counts nothing.
int InstructionWords(std::string_view mnemonic) {
  static const std::unordered_map<std::string, int> kWords = [] {
    std::unordered_map<std::string, int> m;
    for (const char* one :
         {"ADDWF", "ANDWF", "CLRF", "CLRW", "COMF", "DECF", "DECFSZ", "INCF", "INCFSZ",
          "IORWF", "MOVF", "MOVWF", "NOP", "RLF", "RRF", "SUBWF", "SWAPF", "XORWF", "BCF",
          "BSF", "BTFSC", "BTFSS", "ADDLW", "ANDLW", "CALL", "CLRWDT", "GOTO", "IORLW",
          "MOVLW", "RETFIE", "RETLW", "RETURN", "SLEEP", "SUBLW", "XORLW", "OPTION", "TRIS",
          "MOVFW", "TSTF", "SKPC", "SKPNC", "SKPZ", "SKPNZ", "SKPDC", "SKPNDC", "CLRC", "SETC",
          "CLRZ", "SETZ", "CLRDC", "SETDC", "B"})
      m.emplace(one, 1);
    // Macros of the 12-bit library that routine blocks call, by their size.
    m.emplace("TRIS_BYTE_WREG", 1);
    m.emplace("TRIS_WREG_BYTE", 2);
    m.emplace("TRIS_NUM_BYTE", 3);
    m.emplace("TRIS_NUM_BIT", 3);
    for (const char* two : {"NEGF", "ADDCF", "SUBCF", "ADDDCF", "SUBDCF", "BC", "BNC", "BZ",
                            "BNZ", "BDC", "BNDC"})
      m.emplace(two, 2);
    return m;
  }();
  auto it = kWords.find(Upper(mnemonic));
  return it == kWords.end() ? 0 : it->second;
}

// Cuts the next word off the front of rest, so repeated calls walk through the line. A line with
// only blanks left gives an empty token and empties rest.
std::string_view NextToken(std::string_view& rest) {
  std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  std::size_t end = rest.find_first_of(" \t");
  std::string_view token = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return token;
}

// Text in the first column is a label and is skipped, so "fr@out1 clrf 34" counts CLRF as one
// word. A label alone, a directive or an empty line gives 0. Just one instruction is looked at, so
// the caller must pass a single line.
int LineWords(std::string_view line) {
  std::string_view rest = line;
  if (!line.empty() && line[0] != ' ' && line[0] != '\t') NextToken(rest); // label
  return InstructionWords(NextToken(rest));
}

} // namespace

bool IsInstructionLine(std::string_view line) { return LineWords(line) > 0; }

namespace {

// Shared by all contexts and unsynchronised: the recordings form a stack linked through outer_,
// and must close in the reverse order of opening.
std::vector<LibraryLookup>* recording = nullptr;  // the innermost recording open

} // namespace

LibraryLookupRecording::LibraryLookupRecording(std::vector<LibraryLookup>& into) : outer_(recording) {
  recording = &into;
}

// A recording inside another: the outer part made the inner part's lookups
// too.
LibraryLookupRecording::~LibraryLookupRecording() {
  if (outer_) outer_->insert(outer_->end(), recording->begin(), recording->end());
  recording = outer_;
}

// Every lookup goes through here, because it also notes the name as used and adds it, with its
// address or the lack of one, to the open recording. Case does not matter in the match.
const LibraryVariable* LibraryContext::Look(const std::string& name, bool asAddress) const {
  // The index is rebuilt when the number of rows changes, not when a row is edited in place. Of
  // rows with the same name the first wins, as emplace keeps the existing entry.
  if (indexed_ != variables.size()) {
    index_.clear();
    for (std::size_t i = 0; i < variables.size(); ++i) index_.emplace(Upper(variables[i].name), i);
    indexed_ = variables.size();
  }
  const std::string upper = Upper(name);
  usedNames.insert(upper);
  auto it = index_.find(upper);
  const LibraryVariable* row = it == index_.end() ? nullptr : &variables[it->second];
  if (recording)
    recording->push_back({name, asAddress, row ? std::optional<std::uint32_t>(row->address) : std::nullopt});
  return row;
}

const LibraryVariable* LibraryContext::Find(const std::string& name) const { return Look(name, false); }

// An unknown name gives 0 so that writing can go on; the name is kept in unknownNames, which
// RefuseUnknownNames later turns into errors.
std::uint32_t LibraryContext::Address(const std::string& name) const {
  const LibraryVariable* row = Look(name, true);
  if (row) return row->address;
  Unknown(name);
  return 0;
}

void LibraryContext::Unknown(const std::string& name) const {
  if (std::find(unknownNames.begin(), unknownNames.end(), name) == unknownNames.end())
    unknownNames.push_back(name);
}

// Repeats the lookup with its side effects, so a reused part still marks its names as used,
// reports its unknown ones and shows up in an open recording. Two misses count as equal, since
// both addresses are nullopt.
bool LibraryContext::LooksUpAsBefore(const LibraryLookup& lookup) const {
  const LibraryVariable* row = Look(lookup.name, lookup.asAddress);
  if (!row && lookup.asAddress) Unknown(lookup.name);
  return (row ? std::optional<std::uint32_t>(row->address) : std::nullopt) == lookup.address;
}

bool LibraryWriter::Open() {
  if (ctx_.trial) return true;  // every line goes nowhere
  std::string reason;
  if (file_.Open(ctx_.libraryPath, &reason)) return true;
  failed_ = true;
  // The progress view's message box becomes a line on standard error.
  std::cerr << "Unable to Create " << ctx_.libraryPath << " (" << reason
            << ")\nMake sure it's not Write Protected\n";
  Fail("Unable to Create Library file " + ctx_.libraryPath);
  return false;
}

// A trial hands its text to the context and has no file open. Otherwise Commit is tried only after
// Write succeeds, and a failure of either becomes a compile error. The context must outlive the
// writer, as it is written to here.
LibraryWriter::~LibraryWriter() {
  if (ctx_.trial) ctx_.trialText += out_.str();
  if (!file_.IsOpen()) return;
  std::string reason;
  if (file_.Write(out_.str(), &reason) && file_.Commit(&reason)) return;
  std::cerr << "Unable to write " << ctx_.libraryPath << ": " << reason << "\n";
  Fail("Unable to write Library file " + ctx_.libraryPath + ": " + reason);
}

void LibraryWriter::Fail(const std::string& message) {
  ctx_.messages.push_back(message);
  ++ctx_.errorCount;
}

void LibraryWriter::Line(std::string_view text) {
  words_ += static_cast<std::uint32_t>(LineWords(text));
  RefuseOversizedLiterals(text);
  out_ << text << '\n';
}

// Adds nothing to the word count; a caller whose text does take program memory adds the words
// itself, as WriteDtmfout does for its tables.
void LibraryWriter::Text(std::string_view text) {
  RefuseOversizedLiterals(text);
  out_ << text << '\n';
}

// A number the assembler would cut to its low bits is a setting or a count
// that no check stopped: the compile fails instead of running with another
// value.
void LibraryWriter::RefuseOversizedLiterals(std::string_view text) {
  // The text may hold several lines; each is checked by itself and each oversized number found
  // adds its own error.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string oversized = OversizedLiteralInLine(text.substr(0, end));
    if (!oversized.empty()) Fail("\t*** Internal error: the run-time library would hold a number too wide for its instruction: " + oversized +
           " ***");
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Given values take precedence over variable names: {WD} becomes the text passed for WD, while a
// key such as {ZQ7} that was not passed becomes that variable's address in decimal. It is a single
// pass, so braces inside an inserted value are not expanded.
std::string LibraryWriter::Expand(std::string_view text,
                                  std::initializer_list<TemplateValue> values) const {
  std::string out;
  out.reserve(text.size() + 32);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('{', i);
    if (open == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    std::size_t close = text.find('}', open);
    out.append(text.substr(i, open - i));
    std::string_view key = text.substr(open + 1, close - open - 1);
    auto given = std::find_if(values.begin(), values.end(),
                              [&](const TemplateValue& v) { return v.first == key; });
    out += given != values.end() ? given->second : Addr(std::string(key));
    i = close + 1;
  }
  return out;
}

void LibraryWriter::Template(std::string_view text, std::initializer_list<TemplateValue> values) {
  WriteTemplate(text, values, true);
}

void LibraryWriter::TextTemplate(std::string_view text, std::initializer_list<TemplateValue> values) {
  WriteTemplate(text, values, false);
}

// Expands line by line, because a line that consists only of an empty value must vanish, while a
// line that was blank in the template stays blank.
void LibraryWriter::WriteTemplate(std::string_view text, std::initializer_list<TemplateValue> values, bool counted) {
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::string expanded = Expand(line, values);
    if (expanded.empty() && !line.empty()) {
      // an optional line left out
    } else {
      std::string_view lines = expanded;
      // A value may hold several lines, and each must be passed on separately for its words to
      // count: "\tclrc\n\tnop" gives two words, where one call to Line would count one. A value
      // ending in a newline would leave an extra blank line, hence callers drop the last one.
      for (std::size_t cut; (cut = lines.find('\n')) != std::string_view::npos; lines.remove_prefix(cut + 1))
        counted ? Line(lines.substr(0, cut)) : Text(lines.substr(0, cut));
      counted ? Line(lines) : Text(lines);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

// Nothing is written unless all the lookups agree, so on false the caller can still generate the
// part afresh. On success the words, messages and errors of the first writing are added again, as
// if the part had just been generated.
bool LibraryWriter::WriteAgain(const WrittenPart& part) {
  for (const LibraryLookup& lookup : part.lookups)
    if (!ctx_.LooksUpAsBefore(lookup)) return false;
  out_ << part.text;
  words_ += part.words;
  ctx_.messages.insert(ctx_.messages.end(), part.messages.begin(), part.messages.end());
  ctx_.errorCount += part.errors;
  return true;
}

// An assembler constant takes no program memory, so no words are counted.
void LibraryWriter::Equate(std::string_view name, long long value) {
  out_ << name << " = " << value << '\n';
}

std::string LibraryWriter::Addr(const std::string& name) const {
  // A name no row declares is gathered by the lookup, and the writer
  // refuses the library over it: it never stands for address 0 (INDF).
  return std::to_string(ctx_.Address(name));
}

// With an offset of 0 the port's own text is enough; with an offset of 18 the result is "port +
// 18", and the assembler does the sum.
std::string LibraryWriter::DirectionRegister(const std::string& port) const {
  const std::int32_t offset = Record().OffsetInBank(Record().directionOffset);
  return offset == 0 ? port : port + " + " + std::to_string(offset);
}

// Empty when the direction registers lie in bank 0, as no switching is needed then. The lowest set
// bit of the bank number picks the select bit: bank 1 uses bankBit itself, bank 2 the bit above
// it. A call with select true needs a matching one with false to clear the bit again.
std::string LibraryWriter::DirectionBankLine(bool select) const {
  const CoreRecord& core = Record();
  const std::int32_t bank = core.BankOf(core.directionOffset);
  if (bank == 0) return "";
  // The next bank: one bank-select bit.
  return std::string(select ? "\tbsf " : "\tbcf ") + Addr(std::string(core.bankRegister)) + "," +
         std::to_string(core.bankBit + std::countr_zero(static_cast<std::uint32_t>(bank)));
}

// To be called once all the routines are written, since names are gathered as their lookups miss.
// A trial adds no errors here; its unknown names stay in the context.
void LibraryWriter::RefuseUnknownNames() {
  if (ctx_.trial) return;
  for (const std::string& name : ctx_.unknownNames)
    Fail("\t*** Internal error: the run-time library needs '" + name +
         "', which this program does not declare ***");
}

// The INC folder is on gpasm's include path: the library names its files
// by their place in it, so that it names no folder of this machine.
std::string LibraryWriter::IncPath(std::string_view name) const { return std::string(name); }

// The full path under the compiler's folder, unlike IncPath, whose bare name is what goes into the
// library.
std::string LibraryWriter::IncFile(std::string_view name) const {
  return ctx_.compilerFolder + "/INC/" + std::string(name);
}
