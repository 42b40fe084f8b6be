/*
 * Reads a source text and decides whether a compile may use it, then puts a refusal into words.
 * ReadTextFile fills one TextFileRead with either the text or the refusal, and the two message
 * functions only read that record. Lines count from 0 in the record and from 1 in the messages.
 */
#include "core/TextFiles.h"

#include <optional>

#include "platform/Files.h"

namespace {

// The line (from 0) that holds the byte at `at`: a carriage return, a line
// feed or the pair ends a line, as platform::SplitTextLines has it.
std::size_t LineOf(const std::string& text, std::size_t at) {
  std::size_t line = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

}  // namespace

TextFileRead ReadTextFile(const std::string& path, std::uintmax_t limit, bool steady) {
  TextFileRead read;
  bool tooLarge = false, unsteady = false, beingWritten = false;
  std::optional<std::string> text = steady ? platform::ReadSteadyFile(path, limit, &tooLarge, &unsteady, &beingWritten)
                                           : platform::ReadFileUpTo(path, limit, &tooLarge);
  // Both flags stay false for a read that is not steady, so such a read is never refused by the
  // first two branches.
  if (beingWritten) {
    read.refusal = TextRefusal::BeingWritten;
  } else if (unsteady) {
    read.refusal = TextRefusal::Unsteady;
  } else if (!text) {
    // Must stand before the branches that look into the text, since they dereference it.
    read.refusal = TextRefusal::CannotRead;
  } else if (tooLarge) {
    read.refusal = TextRefusal::TooLarge;
  } else if (text->rfind("\xFF\xFE", 0) == 0 || text->rfind("\xFE\xFF", 0) == 0) {
    // A UTF-16 file (with or without its byte-order mark) or a binary one
    // would otherwise become an empty program or lines cut at their first NUL.
    read.refusal = TextRefusal::NotText;
    read.why = "The file is UTF-16 text. Save it as plain (ASCII or UTF-8) text";
  } else if (const std::size_t nul = text->find('\0'); nul != std::string::npos) {
    read.refusal = TextRefusal::NotText;
    read.line = LineOf(*text, nul);
    read.why = "The line holds a NUL character: the file is not plain text (UTF-16 or binary)";
  } else {
    // An empty file gets here too: its text is empty but the refusal stays None, so callers must
    // test the refusal.
    read.text = std::move(*text);
  }
  return read;
}

std::string TextRefusalMessage(const TextFileRead& read, const std::string& shown) {
  switch (read.refusal) {
    case TextRefusal::Unsteady:
      return "\tFile " + shown + " kept changing while it was read: compile again once it is saved!";
    case TextRefusal::BeingWritten:
      return "\tFile " + shown + " is being written by another program (it holds the file open for writing): "
             "compile again once it is saved!";
    case TextRefusal::NotText:
      return "Error at Line [" + std::to_string(read.line + 1) + "]\tIn file [" + shown + "]\t*** " + read.why +
             "! ***";
    default:
      return {};
  }
}

std::string TextRefusalReason(const TextFileRead& read, std::uintmax_t limit) {
  switch (read.refusal) {
    case TextRefusal::None:
      return {};
    case TextRefusal::CannotRead:
      return "cannot be read";
    case TextRefusal::TooLarge:
      // Whole megabytes are shown as such: 2097152 gives "2 MB", 1500 gives "1500 bytes".
      return "is larger than the " +
             (limit % (1 << 20) == 0 ? std::to_string(limit >> 20) + " MB" : std::to_string(limit) + " bytes") +
             " a file of source text may hold";
    case TextRefusal::Unsteady:
      return "kept changing while it was read: compile again once it is saved";
    case TextRefusal::BeingWritten:
      return "is being written by another program (it holds the file open for writing): compile again once it "
             "is saved";
    case TextRefusal::NotText:
      return "line " + std::to_string(read.line + 1) + ": " + read.why;
  }
  return {};
}
