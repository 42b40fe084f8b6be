#pragma once
// The frame every library writer shares: the output file, the word count, the
// register-address notation and the protocol of the routine blocks.
//
// Routine blocks are written as text templates: lines separated by '\n', in
// which {NAME} stands for the RAM address of the register or system variable
// NAME in decimal, or for a value the block passes in by name. Each line that
// holds an instruction counts one program word; labels alone, directives,
// equates and macro definitions count nothing.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/LibraryContext.h"
#include "platform/Files.h"
#include "state/CoreRecord.h"

// A value a template names besides the registers: {name} -> text.
using TemplateValue = std::pair<std::string_view, std::string>;

// True when the line holds one instruction word of a 12- or 14-bit core
// (label first or not).
bool IsInstructionLine(std::string_view line);


// A part of the library as one writing of it left it: the lookups it made
// (LibraryLookupRecording), its text, its program words and its failures.
struct WrittenPart {
  std::vector<LibraryLookup> lookups;
  std::string text;
  std::uint32_t words = 0;
  std::vector<std::string> messages;
  std::uint32_t errors = 0;
};

class LibraryWriter {
 public:
  // core: the writer's core as a CoreSet member (k14 ...),
  // which chooses the rows of its routine blocks.
  LibraryWriter(LibraryContext& context, CoreSet core) : ctx_(context), core_(core) {}
  // Puts the written library in place of the old file; a failure (disk full
  // ...) is reported as the writers report theirs, so a library that is not
  // on disk whole never passes for written.
  ~LibraryWriter();
  LibraryWriter(const LibraryWriter&) = delete;
  LibraryWriter& operator=(const LibraryWriter&) = delete;

  // Makes the new library file; reports the failure as the writers do.
  bool Open();
  bool Failed() const { return failed_; }

  // Writes one line as it stands, counted when it is an instruction.
  void Line(std::string_view text);
  // Writes one line that is never counted (equates, #REQ lines, macros).
  void Text(std::string_view text);
  // Expands a template and writes its lines; a line that is one placeholder
  // standing for an empty text writes nothing (an optional line).
  void Template(std::string_view text, std::initializer_list<TemplateValue> values = {});
  // The same for lines that take no program words (macro definitions,
  // equates): expanded and written, never counted.
  void TextTemplate(std::string_view text, std::initializer_list<TemplateValue> values = {});
  // Expands a template into a string (for tests and composite lines).
  std::string Expand(std::string_view text, std::initializer_list<TemplateValue> values = {}) const;

  // "<name> = <value>" in column 1.
  void Equate(std::string_view name, long long value);

  // addr(NAME) in decimal.
  std::string Addr(const std::string& name) const;
  // A port's direction register as an instruction's operand, with the
  // direction registers' bank selected ("PORTB" on the 14-bit core, "PORTB +
  // 18" on the 16-bit core); the line that selects that bank from the
  // port's, or back ("" where the port's bank holds them).
  std::string DirectionRegister(const std::string& port) const;
  std::string DirectionBankLine(bool select) const;
  // A system variable the text names by its symbol rather than by a
  // placeholder: declared for the program as a placeholder's name is (the
  // trial run reports it when no statement declared it).
  void Uses(const std::string& name) const { (void)ctx_.Address(name); }

  // The text written so far.
  std::string Written() const { return out_.str(); }

  // Writes a part of the library by `write`, recording what it wrote.
  template <typename Write>
  WrittenPart RecordPart(Write write) {
    WrittenPart part;
    const std::size_t start = static_cast<std::size_t>(out_.tellp());
    const std::size_t messages = ctx_.messages.size();
    const std::uint32_t errors = ctx_.errorCount, words = words_;
    {
      LibraryLookupRecording recording(part.lookups);
      write();
    }
    part.text = out_.str().substr(start);
    part.words = words_ - words;
    part.messages.assign(ctx_.messages.begin() + static_cast<std::ptrdiff_t>(messages), ctx_.messages.end());
    part.errors = ctx_.errorCount - errors;
    return part;
  }
  // Writes a recorded part again when its lookups find the same rows of this
  // record (making them as it made them); false, having written nothing,
  // when one finds another row.
  bool WriteAgain(const WrittenPart& part);

  std::uint32_t WordCount() const { return words_; }
  void SetWordCount(std::uint32_t count) { words_ = count; }
  void AddWords(std::uint32_t count) { words_ += count; }

  CoreSet Core() const { return core_; }
  const CoreRecord& Record() const { return CoreRecordOf(core_); }
  LibraryContext& Context() { return ctx_; }
  const LibraryContext& Context() const { return ctx_; }
  LibraryRequestSet& Requests() { return ctx_.requests; }
  const LibraryDisableSet& Disables() const { return ctx_.disables; }
  // The request set by routine label ("dl@ms") or option ("UsartInit"), and
  // the #DISABLE set by keyword ("DELAYMS").
  bool Requested(std::string_view label) const { return ctx_.requests.Requested(label); }
  void Request(std::string_view label) { ctx_.requests.Request(label); }
  bool Disabled(std::string_view keyword) const { return ctx_.disables.Disabled(keyword); }
  // #DISABLE leaves the keyword's routine to the program: never on the
  // 12-bit core, whose library writes every routine it is asked for.
  bool LeftToProgram(std::string_view keyword) const {
    constexpr ByCore<bool> kDisableForms{false, true, true};
    return kDisableForms.On(Record()) && Disabled(keyword);
  }

  // Failure lines go to the messages and count as errors.
  void Fail(const std::string& message);
  // Fails once for each name a routine used that no row declares.
  void RefuseUnknownNames();

  // The name an #include line gives a file of the compiler's INC folder
  // (which is on the assembler's include path), and the file's own path.
  std::string IncPath(std::string_view name) const;
  std::string IncFile(std::string_view name) const;

 private:
  void RefuseOversizedLiterals(std::string_view text);
  void WriteTemplate(std::string_view text, std::initializer_list<TemplateValue> values, bool counted);

  LibraryContext& ctx_;
  CoreSet core_;
  platform::FileReplacement file_;
  std::ostringstream out_;
  std::uint32_t words_ = 0;
  bool failed_ = false;
};

// What the block protocol did: nothing (not requested), the #REQ line of a
// disabled block (its caller adds its parameter equates), or the block.
enum class BlockState { Skip, Disabled, Write };
