#pragma once
// What the routines of a PIC assembler text read, write and call: the text as
// the compiler writes it (a run-time library, or a program with its library),
// read instruction by instruction on its core.
//
// The text is read as gpasm reads it: labels in column 1, equates ("NAME =
// 5", "NAME equ 5"), org, conditional assembly (if, ifdef, ifndef, else,
// endif, evaluated where the symbols are known), #define, macros defined in
// the text expanded with their arguments, #include through a reader the
// caller gives, and dt as its retlw words. f@call and f@jump (the page-
// selecting forms) are a call and a jump to their operand.
//
// A routine is a label: its code is every instruction the label reaches by
// falling through, skipping and jumping (into other routines' code too), up
// to the returns; a call is an edge of the call graph, taken through the
// callee's summary. The read and write sets are RAM bits by byte address
// (only addresses in the layout's RAM ranges: the special function
// registers, W and the flags are not RAM), a bit instruction using one bit,
// a byte instruction all eight. A write through a pointer (INDF, POSTINC0
// ...) writes the byte the pointer holds where the code before it set the
// pointer to a known address (movlw and movwf FSR, clrf, lfsr, the steps of
// incf and POSTINC), and else the buffer the layout says the routine walks,
// or any byte; reads through a pointer are not followed. (The bytes followed
// are those some instruction of the text names: a byte no instruction names
// is no byte a routine holds.) The work registers
// (emit/WorkRegisters.h) a routine uses are followed by name.
// A computed jump (a write to PCL) runs on into the retlw and goto entries
// that follow it, or leaves the text when none does.
//
//   RoutineGraph graph(text, 14, layout);
//   graph.Writes("out@dec32");    // every RAM bit it or a routine it calls may write
//   graph.HeldByteFaults(outputs) // calls that overwrite what their caller holds
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace routines {

// RAM bits by byte address: the mask of the bits used (0xFF: the whole byte).
using RamUse = std::map<std::uint32_t, std::uint8_t>;

// Where RAM is and what its bytes are called.
struct RamLayout {
  // General-purpose RAM, each range inclusive; an address outside them is a
  // register the analysis leaves alone.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  // Names of registers and variables (case is ignored), for operands that
  // name them; the first name given for an address names it in reports.
  std::vector<std::pair<std::string, std::uint32_t>> names;
  // Where a routine's writes through a pointer whose value its code does not
  // know may reach, by the routine's label or the name of a file the text
  // includes (lower case): the RAM of the buffer it walks (empty: registers
  // alone, such as a pin's port). The writes of a routine not listed may
  // reach every byte.
  std::map<std::string, RamUse> walks;
  bool IsRam(std::uint32_t address) const;
};

// A call at which the callee may overwrite a RAM bit its caller wrote before
// the call and reads after it (itself, or through a routine it calls next),
// when the callee does not declare the bit as its output.
struct HeldByteFault {
  std::string caller;  // the routine the call stands in
  std::string callee;
  std::string byte;    // "ZQ3", or one bit "BPF,3"
  std::string where;   // "line 212" of the text, or "FILE.INC line 40"
};

class RoutineGraph {
 public:
  // Reads an included file by the name its #include gives; nullopt leaves
  // the line out (a device's register file).
  using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

  // core: 12, 14 or 16.
  RoutineGraph(std::string_view text, int core, const RamLayout& layout, const IncludeReader& include = {});
  ~RoutineGraph();
  RoutineGraph(RoutineGraph&&) noexcept;
  RoutineGraph& operator=(RoutineGraph&&) noexcept;

  int Core() const;
  // Labels are found without regard to case.
  bool Has(std::string_view label) const;
  // Every label of the text that has code, in text order.
  std::vector<std::string> Labels() const;

  // What the routine and every routine it calls, transitively, may read and
  // write.
  RamUse Reads(std::string_view label) const;
  RamUse Writes(std::string_view label) const;
  // What it may read before it writes it (itself, or a routine it calls):
  // the values it takes from the code that ran before it.
  RamUse ReadFirst(std::string_view label) const;
  // The same from the text's first instruction on (where a device starts).
  RamUse ReadFirstAtStart() const;
  // Its own instructions alone (the code it reaches, without its callees).
  RamUse OwnReads(std::string_view label) const;
  RamUse OwnWrites(std::string_view label) const;
  // The routines its code calls, and the other routines its code jumps into
  // (labels that are called somewhere in the text), each once, text order.
  std::vector<std::string> Calls(std::string_view label) const;
  std::vector<std::string> JumpsInto(std::string_view label) const;
  // Labels its code calls or jumps to, transitively through its callees,
  // that the text does not hold (a program's label, a routine of a file the
  // reader did not give): their RAM is unknown.
  std::vector<std::string> Unresolved(std::string_view label) const;
  // Whether the routine may call itself, directly or through its callees.
  bool Recursive(std::string_view label) const;
  // Where the code the routine runs (its callees' too) stands in the text:
  // for each instruction, the label above it in the text itself, or the
  // file it was included from ("FLM_SRC.INC"); each once, as written.
  std::vector<std::string> Owners(std::string_view label) const;
  // The work registers (emit/WorkRegisters.h) that code uses, named or
  // implied, in the order of the core's list.
  std::vector<std::string> WorkRegistersUsed(std::string_view label) const;
  // The writes through a pointer whose value the code does not know, to a
  // buffer the layout does not declare: the owner each stands under and
  // where it stands.
  std::vector<std::pair<std::string, std::string>> UnknownPointerWrites() const;
  // The same for the instructions under each owner (as Owners names them).
  std::map<std::string, std::vector<std::string>> WorkRegistersByOwner() const;

  // The outputs the text itself declares, by label in lower case: a comment
  // line ";outputs LABEL: NAME NAME ..." (one bit as "BPF,3"; #define names
  // put in), as an included file of routines declares them.
  std::map<std::string, RamUse> DeclaredOutputs() const;

  // Every call that overwrites a bit its caller holds (a callee that writes
  // through a pointer it does not know, outside a buffer the layout
  // declares, may overwrite any); `outputs` gives, by
  // callee label (any case), the bits that callee leaves for its caller (its
  // results, in-out values), which its callers may read after it, besides
  // those the text declares.
  std::vector<HeldByteFault> HeldByteFaults(const std::map<std::string, RamUse>& outputs = {}) const;

  // The name of a RAM bit set, as the reports write it: "ZQ3" for a whole
  // byte, "BPF,3" for one bit, "0x4F" for a byte without a name.
  std::string Name(std::uint32_t address, std::uint8_t mask) const;
  // Each byte or bit of a set by its name, in address order.
  std::vector<std::string> Names(const RamUse& use) const;
  // The address of a RAM name ("ZQ3"; "BPF,3" for one bit), as the text and
  // the layout name it; nullopt when neither does.
  std::optional<std::pair<std::uint32_t, std::uint8_t>> Find(std::string_view name) const;

  // Lines the reader could not read for certain: an unknown mnemonic or
  // macro, a register operand it could not evaluate, a jump whose target it
  // could not find, a condition it could not evaluate around instructions.
  const std::vector<std::string>& Problems() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace routines
