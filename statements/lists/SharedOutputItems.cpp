// The items whose generation every output list statement shares (PRINT, the
// serial outputs, the graphic LCD's PRINT): numbers as text, plain,
// I-prefixed or after '@'/'#', and STR, REP, CSTR, ESTR.
#include "statements/lists/OutputItems.h"
#include "statements/lists/ListStatement.h"

#include <string>

#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"

bool IsSharedOutputItem(ListItemKind kind) {
  switch (kind) {
  case ListItemKind::Number: case ListItemKind::PrefixedNumber: case ListItemKind::DecPrefix:
  case ListItemKind::Str: case ListItemKind::Rep: case ListItemKind::Cstr: case ListItemKind::Estr:
    return true;
  default: return false;
  }
}

bool CompileSharedOutputItem(const ListItem& item, const OutputItemContext& context) {
  switch (item.kind) {
  case ListItemKind::Number:
    if (item.word == "DEC" || item.word == "SDEC") EnsureSystemVariable("ZQ3");
    return CompileModifierItem(item.word, context);
  case ListItemKind::PrefixedNumber: {
    std::string plain;
    const char prefix = NumericPrefixOf(item.word, plain);
    if (plain == "DEC" || plain == "SDEC") EnsureSystemVariable("ZQ3");
    // The prefix character ('$', '%', '#') first.
    LoadConstantToW(std::to_string(static_cast<int>(prefix)));
    CallRoutine("ch@snd");
    if (context.jumpFlag) EmitBitTestJump(0, "STATUS", 0, context.jumpLabel);
    SkipBlanksPeekChar();
    ++State().Statement.cursor;  // the I
    return CompileModifierItem(plain, context);
  }
  case ListItemKind::DecPrefix:
    EnsureSystemVariable("ZQ3");
    ++State().Statement.cursor;  // the '@' or '#'
    return CompileDecPrefixItem(context);
  case ListItemKind::Str: return CompileStrOutputItem(context);
  case ListItemKind::Rep: return CompileRepItem(context);
  case ListItemKind::Cstr: return CompileCstrItem(context);
  case ListItemKind::Estr: return CompileEstrItem(context);
  default: return false;
  }
}
