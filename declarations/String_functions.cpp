/*
 * Turns string constants into assembler tables and refuses the string functions. AddStringConstant
 * appends a remark, a label, the DB lines and a closing rule to StringDataText in State(), while
 * every refusal ends in Refuse, whose false the callers hand on.
 */
#include "declarations/String_functions.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"

namespace {

constexpr ErrorCode kErrNotInThisVersion = 93;  // "<word> is not supported in this version ..."
constexpr std::size_t kValuesPerLine = 20;

bool Refuse(const char* name) {
  ReportError(kErrNotInThisVersion, name);
  return false;
}

}  // namespace

bool AddStringConstant(const std::string& text, std::size_t length) {
  CompilerState& s = State();
  const std::string label = "str@lb" + std::to_string(s.Labelno.strings++);
  s.StringDataText.push_back("; String " + text.substr(0, length));
  s.StringDataText.push_back(label);
  std::string line;
  // Stops at the shorter of length and the text itself; "AB" with length 2 gives DB 65,66,0.
  for (std::size_t i = 0; i < length && i < text.size(); ++i) {
    // Through unsigned char, a character above 127 is written as 128 to 255, not as a negative
    // number.
    line += (line.empty() ? "\tDB " : ",") + std::to_string(static_cast<unsigned char>(text[i]));
    if ((i + 1) % kValuesPerLine == 0) {
      s.StringDataText.push_back(line);
      line.clear();
    }
  }
  // The terminating 0 ends the last line, or stands alone after full lines.
  s.StringDataText.push_back(line.empty() ? "\tDB 0" : line + ",0");
  s.StringDataText.push_back(";---------------------------------------------");
  s.StringConstantsFlag = true;
  return true;
}

bool ReportLeftStrUnsupported() { return Refuse("LEFT$"); }
bool ReportRightStrUnsupported() { return Refuse("RIGHT$"); }
bool ReportMidStrUnsupported() { return Refuse("MID$"); }
bool ReportLenUnsupported() { return Refuse("LEN"); }
bool ReportStrcmpUnsupported() { return Refuse("STRCMP"); }
bool CompileLeftStr() { return ReportLeftStrUnsupported(); }
bool CompileRightStr() { return ReportRightStrUnsupported(); }
bool CompileMidStr() { return ReportMidStrUnsupported(); }
