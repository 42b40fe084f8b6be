#include "driver/InterruptSharing.h"

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/AsmSources.h"
#include "driver/ProgramFlow.h"
#include "library/LibraryCallCheck.h"
#include "library/LibraryContext.h"
#include "platform/Files.h"
#include "state/CompilerState.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What a part of the code uses of the compiler's own bytes, and the
// library routines it calls or jumps to.
struct Use {
  routines::RamUse bytes;
  std::set<std::string> routines;
  void Add(const routines::RamUse& more) {
    for (const auto& [address, mask] : more) bytes[address] |= mask;
  }
};

class Reader {
 public:
  Reader(const ProgramFlow& flow, const routines::RoutineGraph& graph) : flow_(flow), graph_(graph) {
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

  // The system bytes a line names and the routines it reaches, with theirs.
  void AddLine(std::size_t at, Use& use) const {
    const ProgramFlow::Line& line = flow_.Lines()[at];
    static const std::set<std::string> kBitOps = {"BSF", "BCF", "BTFSS", "BTFSC", "BTG"};
    for (std::size_t n = 0; n < line.operands.size(); ++n) {
      const std::string& word = line.operands[n];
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
};

}  // namespace

bool HasHardwareInterruptHandler() {
  const CompilerState& s = State();
  return Core().Can(Capability::Interrupts) && (!s.Dispatch.InterruptHandlerLabel.empty() || !s.Dispatch.HighInterruptLabel.empty() ||
                         !s.Dispatch.LowInterruptLabel.empty());
}

void WarnOfInterruptSharing(const TextList& asmText) {
  CompilerState& s = State();
  if (!s.Declare.WARNINGS || !HasHardwareInterruptHandler()) return;
  const ProgramFlow flow(asmText);
  std::set<std::size_t> handler;
  for (const std::string& label :
       {s.Dispatch.InterruptHandlerLabel, s.Dispatch.HighInterruptLabel, s.Dispatch.LowInterruptLabel}) {
    if (label.empty()) continue;
    if (const auto start = flow.Label(Upper(label))) {
      const std::set<std::size_t> reach = flow.Reach(*start);
      handler.insert(reach.begin(), reach.end());
    }
  }
  const std::optional<std::string> libraryText = platform::ReadWholeFile(s.LibraryPath);
  if (handler.empty() || !libraryText) return;

  const LibraryContext ctx = LibraryContextFromState();
  const routines::RoutineGraph graph = LibraryRoutineGraph(*libraryText, ctx, Core().set);
  const Reader reader(flow, graph);
  Use interrupted;
  for (const std::size_t at : flow.Reach(flow.Start())) reader.AddLine(at, interrupted);

  // The handler's lines by their statement, in the order of the source.
  const std::vector<SourcePosition> positions = EntryPositions(asmText.size(), s.AsmSourceMarks);
  std::map<std::pair<std::uint32_t, std::uint32_t>, Use> statements;
  for (const std::size_t at : handler) {
    const std::size_t entry = flow.Lines()[at].entry;
    if (entry >= positions.size() || positions[entry].file == 0) continue;
    reader.AddLine(at, statements[{positions[entry].file, positions[entry].line}]);
  }
  for (const auto& [where, use] : statements) {
    routines::RamUse shared;
    for (const auto& [address, mask] : use.bytes)
      if (const auto other = interrupted.bytes.find(address); other != interrupted.bytes.end() && (mask & other->second))
        shared[address] = mask & other->second;
    std::vector<std::string> names = graph.Names(shared);
    for (const std::string& routine : use.routines)
      if (interrupted.routines.count(routine)) names.push_back("routine " + routine);
    if (names.empty()) continue;
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    s.MessageList.push_back("Warning! Line [" + std::to_string(where.second + 1) + "]\tIn file [" +
                            s.FileNames.Get(where.first) + "]\t*** The interrupt handler shares " + list +
                            " with the code it interrupts, which may find them changed! ***");
    s.WarningsIssued = true;
  }
}
