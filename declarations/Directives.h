#pragma once
// Assembler directives written in BASIC: DEFINE and the "#" words. Each
// writes one line for the assembler, which alone evaluates them; the compiler
// compiles the statements between #IF and #ENDIF (or #WHILE and #ENDW) like any
// others.
#include <cstddef>
#include <cstdint>
#include <string_view>

// A directive that passes the rest of its statement through behind a prefix;
// nothing after the keyword is error 15 and writes nothing.
void PassThroughDirective(std::string_view prefix);

// DEFINE ...: "\t#" and the source line from the keyword on, as written
// (its remark and any following statements left out).
void CompileDefine();
// #ERROR "message": an assembler Error line with the message.
void CompileErrorDirective(std::uint32_t lineNumber);
void CompileIncludeDirective();   // "\t#Include " text
void CompileIfDirective();        // "\tif " text
void CompileElseDirective();      // "\telse"
void CompileEndifDirective();     // "\tendif"
void CompileWhileDirective();     // "\twhile " text
void CompileEndwDirective();      // "\tendw"
void CompileIfdefDirective();     // "\tifdef " text
void CompileIfndefDirective();    // "\tifndef " text
void CompileDefineDirective();    // "\t#define " text
void CompileUndefineDirective();  // "\t#undefine " text

// Longest #ERROR message; a longer one is cut.
inline constexpr std::size_t kMaxErrorDirectiveText = 199;
