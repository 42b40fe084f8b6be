#pragma once
// The directives that switch run-time library routines on or off, and #LOCAL.
//
//   #ENABLE NAME, NAME ...   the library holds these routines even when no
//                            statement calls them
//   #DISABLE NAME, NAME ...  these routines are left out; the library writes
//                            their request symbols (NAME#REQ = 1) instead
//   #LOCAL text              " Local text" for the assembler (macro bodies)
#include <cstddef>
#include <string_view>

void CompileEnableDirective();
void CompileDisableDirective();
void CompileLocalDirective();

// One name that #ENABLE accepts and the library requests it makes, by
// routine label or option (at most two; unused slots empty; LONG_MODULUS
// makes none).
struct EnableName {
  std::string_view name;
  std::string_view requests[2];
};

// One name that #DISABLE accepts and the #DISABLE keywords it sets: its own,
// but for GLCD_LOW_LEVEL, which stands for nine (unused slots empty).
struct DisableName {
  std::string_view name;
  std::string_view keywords[9];
};

// The #ENABLE and #DISABLE tables, looked up by the upper-cased name; null
// when the name is not in the table.
const EnableName* FindEnableName(std::string_view name);
const DisableName* FindDisableName(std::string_view name);
// Whether a #DISABLE keyword is one the library knows ("DELAYMS").
bool IsDisableKeyword(std::string_view keyword);

// The whole tables (tests, listings).
std::size_t EnableNameCount();
const EnableName& EnableNameAt(std::size_t index);
std::size_t DisableNameCount();
const DisableName& DisableNameAt(std::size_t index);
