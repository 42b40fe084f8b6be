#pragma once
// Assembling a program with gpasm through the compiler's own assembler layer,
// and what the assembler left behind: the error file and the symbol table of
// the listing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/rig/TempDir.h"

namespace rig {

// The INC folder beside the built compiler.
std::string IncFolder();

// The symbol table at the end of a gpasm listing: every label, CBLOCK name,
// EQU / "=" symbol and device register with its value. Names keep their
// case; lookups match without regard to case (the assembler runs with -i)
// and prefer an exact match.
class SymbolTable {
public:
  void Add(const std::string& name, std::int64_t value);
  std::optional<std::int64_t> Find(const std::string& name) const;
  // The value of name; an unknown name is a test failure (and gives 0).
  std::int64_t Value(const std::string& name) const;
  bool Empty() const { return symbols_.empty(); }
  // The device the program was assembled for, from the assembler's own
  // symbol __<device> ("16F84", "18F452"), or "" when there is none.
  std::string Device() const;
  const std::map<std::string, std::int64_t>& All() const { return symbols_; }

private:
  std::map<std::string, std::int64_t> symbols_;
};

// The program-memory bytes of a 16-bit core listing's
// memory map, counted up to the first row whose address does not rise (the
// configuration and EEPROM rows start over at their 64K block).
std::uint32_t MapProgramBytes(const std::string& lstPath);

// The data bytes of an Intel hex file (.hex) by byte address; empty when it
// cannot be read.
std::map<std::uint32_t, std::uint8_t> HexFileBytes(const std::string& hexPath);

// The "Program Memory Words Used" figure of a 12- or 14-bit core listing; a
// listing without one is a test failure (and gives 0).
std::uint32_t ListingWordsUsed(const std::string& lstPath);

// Reads the symbol table out of listing text.
SymbolTable ParseListingSymbols(const std::string& listingText);

struct Assembly {
  bool ran = false;              // gpasm was started and ended
  int exitStatus = -1;           // gpasm's status (0 without errors)
  std::string message;           // the assembler layer's message when it did not run
  std::string asmPath, errPath, lstPath, codPath, hexPath;
  std::vector<std::string> errorFile;  // the .err file's lines
  std::vector<std::string> errorLines; // those that begin "Er"
  SymbolTable symbols;                 // from the listing

  // Assembled without an error line and with a .cod to simulate.
  bool Clean() const;
  // The error file, for failure messages.
  std::string ErrorText() const;
};

// Assembles an existing .ASM (its INCLUDEs are searched in the INC folder).
// program replaces gpasm (tests of a missing assembler).
Assembly AssembleFile(const std::string& asmPath, const std::string& incFolder = IncFolder(),
                      const std::string& program = "gpasm");

// What an assembler run left beside asmPath (the error file, the symbols of
// the listing); ran and exitStatus are left for the caller to fill.
Assembly ReadAssemblerOutputs(const std::string& asmPath);

// Assembles asmPath again with the same options but warnings and messages
// on (-w 0), into a folder "warnings" of its own beside it so that the first
// assembly's files stay: its error file (and `message`, gpasm's screen
// output) then holds every warning.
Assembly AssembleWithWarnings(const std::string& asmPath, const std::string& incFolder = IncFolder());

// Writes text as name in dir and assembles it.
Assembly AssembleText(const TempDir& dir, const std::string& name, const std::string& text,
                      const std::string& incFolder = IncFolder());

} // namespace rig
