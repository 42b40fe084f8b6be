#pragma once
// State of the instruction emitter that lives for one pass.
#include <cstdint>
#include <string>

struct EmitState {
  std::int32_t BankCache = 0; // RAM bank the generated code has selected

  // The last "Pb@lb" label PlaceUniqueLabel placed, for its caller to jump to.
  std::string UniqueLabel;

  // 12-bit core: which TRIS shadow bytes are in use (set at pass start from
  // the device's port count).
  bool TrisAInUse = false;
  bool TrisBInUse = false;
  bool TrisCInUse = false;

  // Every bank change is recorded as "ram_bank = n" for the bank-selecting
  // macros of assembler the user wrote (inline blocks, "@" lines, macro
  // bodies); the generated code itself never reads it. A program with none of
  // these gets no record lines: the machine code is the same and the
  // assembler has fewer lines to read. Set in the earlier passes, read by the
  // last one.
  bool UserAssemblerSeen = false;
  bool RecordBanks = true;
};
