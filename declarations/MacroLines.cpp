// The text of macro headers, macro lines and their " Variable" descriptions.
#include <string>

#include "declarations/Macro.h"

namespace {

// Items of one description list, ten to a physical line.
class ListWriter {
public:
  // Keeps a reference, so the vector must outlive the writer. The caller may still append finished
  // lines to it directly.
  explicit ListWriter(std::vector<std::string>& out) : out_(out) {}

  void Add(const std::string& item) {
    // Items 0 to 9 share one line and item 10 opens the next. A count of 0 also opens one, which
    // is how EndPart works without writing anything, and why an empty part leaves no line.
    if (count_ % 10 == 0) out_.push_back(" Variable " + item);
    else out_.back() += "," + item;
    ++count_;
  }

  // Ends a part: the next item starts a new physical line.
  void EndPart() { count_ = 0; }

private:
  std::vector<std::string>& out_;
  unsigned count_ = 0;
};

std::string Number(unsigned value) { return std::to_string(value); }

} // namespace

std::string MacroHeaderLine(const std::string& name, const std::vector<std::string>& params,
                            unsigned places) {
  std::string line = name + "\tMacro ";
  // Runs to the larger of the two counts, so no parameter is dropped. Parameters A and B with 4
  // places give "A,B,M@P3,M@P4".
  for (unsigned i = 0; i < places || i < params.size(); ++i) {
    if (i > 0) line += ",";
    // The assembler refuses "." as a parameter name: an unused place gets a
    // name no BASIC token can spell.
    line += i < params.size() ? params[i] : "M@P" + Number(i + 1);
  }
  return line;
}

const std::vector<std::string>& MacroLocalLines() {
  // These numbers must stay equal to the MacroArgumentType values, because the PRM_n lines of a
  // call carry the enum's numbers and the macro body compares them with these names.
  static const std::vector<std::string> lines = {
      " Local PRM_EMPTY=0,BIT=1,BYTE=2,WORD=3,DWORD=4,FLOAT=5,LABEL=6,CHAR=7,STRING=9",
      " Local NUM8=8,NUM16=16,NUM32=32,SNUM8=10,SNUM16=15,SNUM32=31,FNUM=33,BYTE_ARRAY_PTR=22,"
      "WORD_ARRAY_PTR=23"};
  return lines;
}

std::vector<std::string> MacroDescriptionLines(const std::string& macroName,
                                               const std::vector<MacroArgument>& args,
                                               const LastArgument& last, unsigned places) {
  std::vector<std::string> out;
  ListWriter list(out);
  for (unsigned i = 0; i < args.size(); ++i)
    list.Add("PRM_" + Number(i + 1) + "=" + Number(args[i].type));
  list.EndPart();
  // Goes on numbering where the arguments stopped: 3 arguments and 5 places give PRM_4=0,PRM_5=0.
  // With as many arguments as places, nothing is added.
  for (unsigned i = static_cast<unsigned>(args.size()); i < places; ++i)
    list.Add("PRM_" + Number(i + 1) + "=0");
  list.EndPart();
  for (unsigned i = 0; i < args.size(); ++i)
    if (args[i].type == PRM_BIT) list.Add("PRM_" + Number(i + 1) + "_BIT=" + Number(args[i].bit));
  list.EndPart();
  for (unsigned i = 0; i < args.size(); ++i)
    if (args[i].hasLength)
      list.Add("PRM_" + Number(i + 1) + "_LNG=" + Number(args[i].length));
  // Without arguments there is no last one to describe, so only the zero places are returned.
  if (args.empty()) return out;
  std::string lastLine = " Variable " + macroName + "_LST_PRM=";
  if (last.plainVariable) {
    lastLine += "1,LST_PRM_TYPE=" + Number(last.type) + ",LST_PRM_NAME=" + last.name;
    if (last.type == PRM_BIT) lastLine += ",LST_PRM_BIT=" + Number(last.bit);
  } else {
    lastLine += "0";
  }
  out.push_back(lastLine);
  return out;
}

std::string MacroCallLine(const std::string& macroName, const std::vector<MacroArgument>& args,
                          unsigned places) {
  std::string line = "\t" + macroName + " ";
  for (unsigned i = 0; i < args.size(); ++i) line += (i > 0 ? "," : "") + args[i].text;
  // The first zero takes no comma, so it is written apart from the loop: 3 places give "0,0,0",
  // and even 0 places give one "0".
  if (args.empty()) {
    line += "0";
    for (unsigned i = 1; i < places; ++i) line += ",0";
  } else {
    // Pads up to the header's number of places: arguments A and B with 4 places give "A,B,0,0".
    for (unsigned i = static_cast<unsigned>(args.size()); i < places; ++i) line += ",0";
  }
  return line;
}
