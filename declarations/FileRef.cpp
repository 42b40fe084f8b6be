#include "declarations/FileRef.h"

#include <cctype>
#include <string>

#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "emit/TablePool.h"
#include "platform/Files.h"
#include "state/CompilerState.h"

void CompileFileRef() {
  auto& s = State();
  auto& b = s.Statement;
  std::string suffix = "_SOF";
  bool start = true;
  if (SkipBlanksPeekChar() == 'E') {
    suffix = "_EOF";
    start = false;
  }
  ++b.cursor;  // the S or E
  // The loader's markers carry a file number; a line written to look like
  // one without it is no marker.
  if (!std::isdigit(static_cast<unsigned char>(SkipBlanksPeekChar()))) {
    ReportError(ERR_SYNTAX, "FILE_REF");
    return;
  }
  std::string number(1, b.Current());
  ++b.cursor;
  if (std::isdigit(static_cast<unsigned char>(b.Current()))) {
    number += b.Current();
    ++b.cursor;
  }
  ++b.cursor;  // the comma

  // The path as written; taken from the untrimmed copy, which long paths need.
  const std::size_t marker = b.rawText.find(',');
  std::string path = marker == std::string::npos ? std::string() : b.rawText.substr(marker + 1);
  std::size_t lead = path.find_first_not_of(' ');
  path = lead == std::string::npos ? std::string() : path.substr(lead);
  path = path.substr(0, path.find_first_of("\r\n';"));
  b.cursor = b.lineLength;

  if (s.CompilePass == 1 && start) {
    s.FileNames.Set(s.FileNumberCounter, path);
    ++s.FileNumberCounter;
  }
  if (s.Declare.REMARKS) EmitLabelLine("F" + number + suffix + " equ $ ; " + platform::FileNameOf(path));
  if (start) NoteProgramStart();
}
