#include "driver/InterruptSharing.h"

#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/AsmSources.h"
#include "driver/ProgramFlow.h"
#include "emit/WorkRegisters.h"
#include "library/LibraryCallCheck.h"
#include "library/LibraryContext.h"
#include "platform/Files.h"
#include "state/CompilerState.h"

namespace {

constexpr char kNoReturn[] =
    " can reach no return from the interrupt (CONTEXT RESTORE or RETFIE): the program hangs or restarts at the "
    "first interrupt. End the handler with CONTEXT RESTORE (set a flag there, do the work in the main loop) ***";

constexpr char kResumeInHardwareHandler[] =
    "RESUME ends the ON_SOFTWARE_INTERRUPT handler: in a hardware interrupt handler it returns without restoring "
    "the registers saved on entry (end the handler with CONTEXT RESTORE)";

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What a part of the code uses of the compiler's own bytes, of the work
// registers the context save does not keep, and the library routines it
// calls or jumps to.
struct Use {
  routines::RamUse bytes;
  std::set<std::string> registers;
  std::set<std::string> routines;
  void Add(const routines::RamUse& more) {
    for (const auto& [address, mask] : more) bytes[address] |= mask;
  }
  void Add(const Use& more) {
    Add(more.bytes);
    registers.insert(more.registers.begin(), more.registers.end());
    routines.insert(more.routines.begin(), more.routines.end());
  }
  // What this shares with `other`.
  Use Shared(const Use& other) const {
    Use shared;
    for (const auto& [address, mask] : bytes)
      if (const auto found = other.bytes.find(address); found != other.bytes.end() && (mask & found->second))
        shared.bytes[address] = mask & found->second;
    for (const std::string& name : registers)
      if (other.registers.count(name)) shared.registers.insert(name);
    for (const std::string& name : routines)
      if (other.routines.count(name)) shared.routines.insert(name);
    return shared;
  }
};

// The work registers the handler's context save keeps for the code it
// interrupts: on the 16-bit core CONTEXT SAVE copies FSR0 (and FSR2 with a
// software stack) while FSR_CONTEXT_SAVE is on; elsewhere the library's
// vector saves FSR the same way, and PCLATH on a device of several pages.
std::set<std::string, std::less<>> KeptByContextSave() {
  const CompilerState& s = State();
  std::set<std::string, std::less<>> kept;
  if (Core().Is16()) {
    if (s.Declare.FSR_CONTEXT_SAVE) kept.insert({"FSR0L", "FSR0H"});
    if (s.Declare.FSR_CONTEXT_SAVE && s.Declare.StackReserved) kept.insert({"FSR2L", "FSR2H"});
  } else {
    if (s.Declare.FSR_CONTEXT_SAVE) kept.insert("FSR");
    if (s.Device.PIC_PAGES >= 2) kept.insert("PCLATH");
  }
  return kept;
}

class Reader {
 public:
  Reader(const ProgramFlow& flow, const routines::RoutineGraph& graph)
      : flow_(flow), graph_(graph), kept_(KeptByContextSave()) {
    const CompilerState& s = State();
    for (const VariableRow& row : s.Variables.Rows()) {
      if (row.name.empty()) break;
      if (row.kind != SK_SYSTEM && row.kind != SK_SYSTEM_FIXED) continue;
      if (s.UnusedSystemRows.count(row.name)) continue;
      const std::string name = Upper(row.name);
      if (name.find("SAVE") != std::string::npos) continue;  // the handler's own context save
      if (const auto bits = graph_.Find(name)) {
        system_.emplace(name, bits->first);
        addresses_.insert(bits->first);
      }
    }
  }

  // The system bytes and work registers a line names or its instruction
  // implies, and the routines it reaches, with theirs.
  void AddLine(std::size_t at, Use& use) const {
    const ProgramFlow::Line& line = flow_.Lines()[at];
    static const std::set<std::string> kBitOps = {"BSF", "BCF", "BTFSS", "BTFSC", "BTG"};
    const CoreSet core = Core().set;
    const auto addRegister = [&](std::string_view name) {
      if (!kept_.count(name)) use.registers.emplace(name);
    };
    for (const std::string_view name :
         ImpliedByInstruction(line.op, line.operands.empty() ? std::string_view() : line.operands[0], core))
      addRegister(name);
    for (std::size_t n = 0; n < line.operands.size(); ++n) {
      const std::string& word = line.operands[n];
      ForEachWorkRegisterOf(word, core, addRegister);
      if (const auto found = system_.find(word); found != system_.end()) {
        std::uint8_t mask = 0xFF;
        if (kBitOps.count(line.op) && n + 1 < line.operands.size() && line.operands[n + 1].size() == 1 &&
            line.operands[n + 1][0] >= '0' && line.operands[n + 1][0] <= '7')
          mask = static_cast<std::uint8_t>(1u << (line.operands[n + 1][0] - '0'));
        use.bytes[found->second] |= mask;
        continue;
      }
      if (flow_.Label(word) || !graph_.Has(word)) continue;
      use.routines.insert(Lower(word));
      use.Add(Own(graph_.Reads(word)));
      use.Add(Own(graph_.Writes(word)));
      for (const std::string& name : RoutineWorkRegisters(graph_, core, word)) addRegister(name);
    }
  }

 private:
  // The bytes of a routine's use that are the compiler's own.
  routines::RamUse Own(const routines::RamUse& use) const {
    routines::RamUse own;
    for (const auto& [address, mask] : use)
      if (addresses_.count(address)) own[address] = mask;
    return own;
  }

  const ProgramFlow& flow_;
  const routines::RoutineGraph& graph_;
  std::map<std::string, std::uint32_t> system_;  // the compiler's own rows, by name
  std::set<std::uint32_t> addresses_;            // and their addresses
  std::set<std::string, std::less<>> kept_;      // the work registers the context save keeps
};

}  // namespace

bool HasHardwareInterruptHandler() {
  const CompilerState& s = State();
  return Core().Can(Capability::Interrupts) && (!s.Dispatch.InterruptHandlerLabel.empty() || !s.Dispatch.HighInterruptLabel.empty() ||
                         !s.Dispatch.LowInterruptLabel.empty());
}

namespace {

// The warning at the label of each hardware interrupt handler whose code
// reaches no return from the interrupt.
void WarnOfHandlersWithoutReturn(const ProgramFlow& flow, const std::vector<SourcePosition>& positions) {
  CompilerState& s = State();
  const DispatchState& d = s.Dispatch;
  std::set<std::string> labels;
  for (const std::string* label : {&d.InterruptHandlerLabel, &d.HighInterruptLabel, &d.LowInterruptLabel})
    if (!label->empty()) labels.insert(Upper(*label));
  for (const std::string& label : labels) {
    const auto start = flow.Label(label);
    if (!start) continue;
    const std::size_t entry = flow.Lines()[*start].entry;
    if (entry >= positions.size() || positions[entry].file == 0) continue;
    bool returns = false;
    for (const std::size_t at : flow.ReachWithoutCallees(*start))
      if (flow.Lines()[at].op == "RETFIE") returns = true;
    if (returns) continue;
    s.MessageList.push_back("Warning! Line [" + std::to_string(positions[entry].line + 1) + "]\tIn file [" +
                            s.FileNames.Get(positions[entry].file) + "]\t*** The interrupt handler " + label +
                            kNoReturn);
    s.WarningsIssued = true;
  }
}

// The warning at each RESUME whose Retfie a hardware handler reaches: RESUME
// ends the polled handler, and in a hardware handler it returns without
// putting back the registers saved on entry.
void WarnOfResumeInHardwareHandlers(const ProgramFlow& flow, const std::vector<SourcePosition>& positions) {
  CompilerState& s = State();
  const DispatchState& d = s.Dispatch;
  if (d.ResumeReturns.empty()) return;
  std::set<std::size_t> warned;
  for (const std::string* label : {&d.InterruptHandlerLabel, &d.HighInterruptLabel, &d.LowInterruptLabel}) {
    if (label->empty()) continue;
    const auto start = flow.Label(Upper(*label));
    if (!start) continue;
    for (const std::size_t at : flow.ReachWithoutCallees(*start)) {
      const std::size_t entry = flow.Lines()[at].entry;
      if (!d.ResumeReturns.contains(entry) || entry >= positions.size() || positions[entry].file == 0) continue;
      warned.insert(entry);
    }
  }
  for (const std::size_t entry : warned) {
    s.MessageList.push_back("Warning! Line [" + std::to_string(positions[entry].line + 1) + "]\tIn file [" +
                            s.FileNames.Get(positions[entry].file) + "]\t*** " + kResumeInHardwareHandler + " ***");
    s.WarningsIssued = true;
  }
}

}  // namespace

void WarnOfInterruptHandlers(const TextList& asmText) {
  CompilerState& s = State();
  if (!s.Declare.WARNINGS || !HasHardwareInterruptHandler()) return;
  const ProgramFlow flow(asmText, s.JumpTables);
  const std::vector<SourcePosition> positions = EntryPositions(asmText.size(), s.AsmSourceMarks);
  WarnOfHandlersWithoutReturn(flow, positions);
  WarnOfResumeInHardwareHandlers(flow, positions);
  // The high-priority handler (the only one on the 14-bit core) may
  // interrupt the low-priority one as well as the main code.
  const auto reach = [&](std::initializer_list<const std::string*> labels) {
    std::set<std::size_t> lines;
    for (const std::string* label : labels) {
      if (label->empty()) continue;
      if (const auto start = flow.Label(Upper(*label))) {
        const std::set<std::size_t> reached = flow.Reach(*start);
        lines.insert(reached.begin(), reached.end());
      }
    }
    return lines;
  };
  const std::set<std::size_t> high = reach({&s.Dispatch.InterruptHandlerLabel, &s.Dispatch.HighInterruptLabel});
  const std::set<std::size_t> low = reach({&s.Dispatch.LowInterruptLabel});
  const std::optional<std::string> libraryText = platform::ReadWholeFile(s.LibraryPath);
  if ((high.empty() && low.empty()) || !libraryText) return;

  const LibraryContext ctx = LibraryContextFromState();
  const routines::RoutineGraph graph = LibraryRoutineGraph(*libraryText, ctx, Core().set);
  const Reader reader(flow, graph);
  Use interrupted, lowHandler;
  for (const std::size_t at : flow.Reach(flow.Start())) reader.AddLine(at, interrupted);
  for (const std::size_t at : low) reader.AddLine(at, lowHandler);
  Use underHigh = interrupted;
  underHigh.Add(lowHandler);

  // The handlers' lines by their statement, in the order of the source:
  // what the high-priority handler's share with the code under it, and
  // what the low-priority handler's alone share with the main code.
  std::map<std::pair<std::uint32_t, std::uint32_t>, Use> statements;
  for (const std::set<std::size_t>* lines : {&high, &low})
    for (const std::size_t at : *lines) {
      const std::size_t entry = flow.Lines()[at].entry;
      if (entry >= positions.size() || positions[entry].file == 0) continue;
      if (lines == &low && high.count(at)) continue;
      Use line;
      reader.AddLine(at, line);
      statements[{positions[entry].file, positions[entry].line}].Add(
          line.Shared(lines == &high ? underHigh : interrupted));
    }
  for (const auto& [where, shared] : statements) {
    std::vector<std::string> names = graph.Names(shared.bytes);
    for (const std::string_view name : WorkRegisters(Core().set))
      if (shared.registers.count(std::string(name))) names.emplace_back(name);
    for (const std::string& routine : shared.routines) names.push_back("routine " + routine);
    if (names.empty()) continue;
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    s.MessageList.push_back("Warning! Line [" + std::to_string(where.second + 1) + "]\tIn file [" +
                            s.FileNames.Get(where.first) + "]\t*** The interrupt handler shares " + list +
                            " with the code it interrupts, which may find them changed! ***");
    s.WarningsIssued = true;
  }
}
