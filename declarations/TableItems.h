#pragma once
// The value lists of the table statements CDATA, DATA, LDATA and EDATA: an
// optional size for the whole list ("AS WORD"), then items separated by
// commas, each an optional size word and a quoted text, a constant
// expression or one operand. Every item becomes a run of byte texts (a
// decimal number, or an assembler expression of a label's address) by the
// same rules; the member (statement and core) says where they go.
#include <string>
#include <vector>

enum class TableSize { None, Byte, Word, Dword, Float };

enum class TableMember { Data14, Ldata14, Data16, Ldata16, Cdata16, Edata };

struct TableList {
  explicit TableList(TableMember m) : member(m) {}
  TableMember member;
  TableSize listSize = TableSize::None;  // set by AS
  bool asGiven = false;
  // The byte texts of the 16-bit members and EDATA, in order; the 14-bit
  // members write each byte as a Retlw line at once.
  std::vector<std::string> bytes;
};

// The size after AS, right after the keyword. False when the statement ends
// there (reported); nothing is to be written then.
bool ReadTableSize(TableList& list);

// Reads the items up to the end of the statement. False when an error ended
// the list (the bytes gathered so far stay in the list).
bool ReadTableItems(TableList& list);

// "\tDB " lines of at most six byte texts.
void WriteDbLines(const std::vector<std::string>& bytes);

// Writes the quoted text at the cursor (just past its opening quote) as
// "\tDE " (dt false) or "\tDT " (dt true) lines of at most 70 characters, and
// leaves the cursor after the closing quote. A backslash or an apostrophe is
// escaped so that the device holds the character as written. A missing end
// quote is error 32 with the keyword; false then.
bool WriteQuotedTextLines(bool dt, const std::string& keyword);
