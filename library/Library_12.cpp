#include "library/Library_12.h"
#include "state/LibraryFlags.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/LineReadings.h"
#include "core/RecentResults.h"
#include "core/SystemVariables.h"

#include "state/Types.h"
#include "library/BlockOrder.h"
#include "library/Library12Parts.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryCallCheck.h"
#include "library/LibraryHeader.h"
#include "library/LibraryInterface.h"

namespace {

std::string Hex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

bool IsSystemKind(std::uint8_t kind) {
  return kind == kKindSystemVariable || kind == kKindSystemVariable2 || kind == kKindNoListVariable;
}

// The variable listing: arrays count bytes in hexadecimal (a WORD array as
// twice its elements), a BIT names its byte and bit.
void WriteVariableListing12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  w.Text(";[Variable Listing]");
  for (const LibraryVariable& row : ctx.variables) {
    const char* scalar = row.type == TC_BYTE ? ",DT_BYTE,1" : row.type == TC_WORD ? ",DT_WORD,2" : nullptr;
    const bool system = ctx.showSystemVariables && IsSystemKind(row.kind) && scalar;
    if (!system && !row.user) continue;
    const std::string entry = ";" + row.name + "," + Hex(row.address, 4);
    if (system) w.Text(entry + scalar);
    if (!row.user) continue;
    if (row.type == TC_BYTE_ARRAY) w.Text(entry + ",DT_BYTE," + Hex(row.size, 2));
    else if (row.type == TC_WORD_ARRAY) w.Text(entry + ",DT_BYTE," + Hex(2u * row.size, 2));
    else if (scalar) w.Text(entry + scalar);
    else if (row.type == TC_BIT) w.Text(entry + "." + std::to_string(row.size) + ",DT_BIT");
  }
  w.Text(";[End Listing]");
}

void WriteHeader12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteFileList(w);
  WriteVariableListing12(w);
  WriteBanner(w, "\tNOLIST", "\n\tLIST");
  if (ctx.configGiven || ctx.ProgramConfigures()) w.Text(" #define CONFIG_REQ 1");
  if (ctx.watchdog) w.Text(" #define WATCHDOG_REQ 1");
  w.Text(" LIST  P = " + ctx.deviceName + ", f = INHX8M, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255");
  const bool bare = ctx.deviceName == "RF509AG" || ctx.deviceName == "RF509AF";
  w.Text(" #include \"" + w.IncPath((bare ? "" : "P") + ctx.deviceName + ".kqd") + "\"");
  const std::pair<const char*, std::string> defines[] = {
      {"XTAL", std::to_string(ctx.xtal)},        {"_CORE", "12"},
      {"_MAXRAM", std::to_string(ctx.maxRam)},   {"_MAXMEM", std::to_string(ctx.codeSize)},
      {"_EEPROM", std::to_string(ctx.eepromSize)}, {"_PAGES", std::to_string(ctx.pages)},
      {"_BANKS", std::to_string(ctx.actualBanks)}, {"_USART", "0"},
      {"_USB", "0"},                             {"_FLASH", std::to_string(ctx.flash)},
      {"RAM_BANKS", std::to_string(ctx.ramBanks)}};
  for (const auto& [name, value] : defines) w.Text(std::string(" #define ") + name + " " + value);
  WriteBankDefines(w);
  w.Text(" #define _SYSTEM_VARIABLE_COUNT " + std::to_string(ctx.systemVariableCount));
  w.Text("ram_bank = 0");
  w.Text("G@C = 0");
  WriteMacroRequests(w);
  if (ctx.configGiven) w.Text(ctx.configLine);
  WriteSystemEquates(w, {kKindSystemVariable, kKindSystemVariable2, kKindNoListVariable});
  w.Text(" #define  TRISIO TRISB");
}

// The device starts at its last word, which holds the calibration movlw or a
// nop, and runs on from 0. The last word is written for every code space, so
// that on a 256-word part the nop never lands on address 0 under the jump.
void WriteResetVector12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string top = "\torg\t" + std::to_string(ctx.codeSize - 1);
  if (ctx.osccalRequested) {
    if (ctx.osccalValueGiven) {
      w.Text(top);
      w.Text("\tmovlw " + std::to_string(ctx.osccalValue));
    }
    w.Text("\torg 0");
    w.Line("\tmovwf OSCCAL");
  } else {
    w.Text(top);
    w.Text("\tnop");
    w.Text("\torg\t0");
  }
  w.Line("\tgoto Start@");
}

void WriteStartup12(LibraryWriter& w, const Library12Frame& frame) {
  const LibraryContext& ctx = w.Context();
  std::string lines = "\tclrf {FSR}\n";
  if (ctx.requests.Requested("e@sleep")) {
    // A reset with both the time-out and the power-down bit clear is the
    // watchdog ending a sleep. When e@sleep marked it, the registers get
    // their copies back and e@sleep's call returns; a sleep the program wrote
    // in assembler restarts the program, as on a device without the test.
    lines += "\tbtfsc {STATUS},NOT_TO\n\tgoto W@U\n\tbtfsc {STATUS},NOT_PD\n\tgoto W@U\n"
             "\tbtfss {BPF},7\n\tgoto W@U\n\tbcf {BPF},7\n"
             "\tmovfw {OPTION_REG}\n\toption\n";
    if (frame.portA) lines += "\tmovfw {TRISA}\n\ttris {PORTA}\n";
    if (frame.portB) lines += "\tmovfw {TRISB}\n\ttris {PORTB}\n";
    if (frame.portC) lines += "\tmovfw {TRISC}\n\ttris {PORTC}\n";
    lines += "\tretlw 0\nW@U\n";
  }
  lines += "\tmovlw 255\n";
  if (frame.portA) lines += "\tmovwf {TRISA}\n";
  if (frame.portB) lines += "\tmovwf {TRISB}\n";
  if (frame.portC) lines += "\tmovwf {TRISC}\n";
  lines += "\tmovwf {OPTION_REG}";
  if (frame.needBpfClear) lines += "\n\tclrf {BPF}";
  // GOSUB and CALL share the stack; only GOSUB needs go@sub.
  if (ctx.requests.Requested("go@sub") || ctx.Find("S@STP"))
    lines += "\n\tmovlw " + std::to_string(ctx.Address("S@ST")) + "\n\tmovwf " + std::to_string(ctx.Address("S@STP"));
  w.Template(lines);
}

} // namespace

Library12Frame Library12FrameOf(const LibraryContext& ctx) {
  Library12Frame frame;
  auto has = [&](const char* port, const char* copy) { return ctx.Find(port) && ctx.Find(copy); };
  frame.portA = has("PORTA", "TRISA");
  frame.portB = has("PORTB", "TRISB");
  frame.portC = has("PORTC", "TRISC");
  frame.needBpfClear = ctx.Find(kLibraryFlags) != nullptr;
  return frame;
}

std::uint32_t WriteLibrary12Bit(LibraryContext& ctx) {
  const Library12Frame frame = Library12FrameOf(ctx);
  LibraryWriter w(ctx, k12);
  if (!w.Open()) return 0;
  WriteHeader12(w);
  WriteMacros12(w, frame);
  w.SetWordCount(0);
  WriteResetVector12(w);
  WriteBlockOrder(w);
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindNoListConstant) w.Equate(row.name, row.address);
  // The sleep stands last, right before the start-up code: where a wake-up
  // does not restart the device (a simulator that runs on after the sleep)
  // it still arrives there.
  if (ctx.requests.Requested("e@sleep")) WriteLibraryBlockText(w, "e@sleep");
  const std::uint32_t words = w.WordCount();
  w.Text("Start@ equ $");
  WriteStartup12(w, frame);
  w.RefuseUnknownNames();
  CheckLibraryCalls(w);
  return words;
}

namespace {

// The trial libraries of this compile: the rounds of the last passes ask
// again for the library of a record they asked for before (the rows they
// leave out or share unchanged), and the writer writes the same library from
// the same record.
struct TrialLibrary {
  LibraryContext written;  // as the writer left it
  std::optional<std::vector<std::string>> namesUsed;
};
RecentResults<LibraryContext, TrialLibrary> trialLibraries;

TrialLibrary& Trial(LibraryContext record) {
  record.trial = true;
  return trialLibraries.Get(record, [&] {
    TrialLibrary trial{record, std::nullopt};
    WriteLibrary12Bit(trial.written);
    return trial;
  });
}

// The names the lines of the trial texts refer to, each known by its number
// in one table, and each line's numbers, read once for the texts that follow.
struct LineNameReadings {
  std::unordered_map<std::string, std::uint32_t> number;
  std::vector<const std::string*> names;  // by number: the table's keys
  LineReadings<std::vector<std::uint32_t>> lines;
  std::vector<std::uint32_t> seen;  // by number: the last text that met it
  std::uint32_t texts = 0;

  // Both tables at once: the lines' readings hold the names' numbers.
  void ForgetWhenMany() {
    constexpr std::size_t kKept = std::size_t{1} << 16;
    lines.ForgetWhenMany();  // the numbers stay good
    if (names.size() <= kKept && texts < 0xFFFFFFFFu) return;
    number.clear();
    names.clear();
    lines = {};
    seen.clear();
    texts = 0;
  }
  std::vector<std::uint32_t> Read(std::string_view line) {
    std::set<std::string> read;
    AddReferredNames(line, read);
    std::vector<std::uint32_t> own;
    for (const std::string& name : read) {
      const auto [at, added] = number.try_emplace(name, static_cast<std::uint32_t>(names.size()));
      if (added) names.push_back(&at->first);
      own.push_back(at->second);
    }
    return own;
  }
};

LineNameReadings& LineNames() {
  static auto& read = *new LineNameReadings();
  return read;
}

} // namespace

const std::set<std::string>& LibraryTextNames(const std::string& text) {
  static RecentResults<std::string, std::set<std::string>> read;
  return read.Get(text, [&] {
    LineNameReadings& lines = LineNames();
    lines.ForgetWhenMany();
    const std::uint32_t stamp = ++lines.texts;
    std::vector<const std::string*> met;
    std::string_view rest = text;
    for (std::size_t cut; !rest.empty(); rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1)) {
      cut = rest.find('\n');
      const std::string_view line = rest.substr(0, cut);
      const std::vector<std::uint32_t>& own = lines.lines.Get(line, [&] { return lines.Read(line); });
      if (lines.seen.size() < lines.names.size()) lines.seen.resize(lines.names.size(), 0);
      for (const std::uint32_t n : own) {
        if (lines.seen[n] == stamp) continue;
        lines.seen[n] = stamp;
        met.push_back(lines.names[n]);
      }
    }
    // In order, each added at the end.
    std::sort(met.begin(), met.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    std::set<std::string> names;
    for (const std::string* name : met) names.emplace_hint(names.end(), *name);
    return names;
  });
}

std::set<std::string> LibraryTextNamesAnew(const std::string& text) {
  std::set<std::string> names;
  std::string_view rest = text;
  for (std::size_t cut; !rest.empty(); rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1)) {
    cut = rest.find('\n');
    AddReferredNames(rest.substr(0, cut), names);
  }
  return names;
}

const LibraryContext& TrialLibrary12(LibraryContext record) { return Trial(std::move(record)).written; }

void ForgetTrialLibraries12() { trialLibraries.Clear(); }

std::vector<std::string> UndeclaredLibraryNames12() { return TrialLibrary12(LibraryContextFromState()).unknownNames; }

std::vector<std::string> LibraryNamesUsed12() {
  TrialLibrary& trial = Trial(LibraryContextFromState());
  if (!trial.namesUsed) {
    const std::set<std::string>& used = trial.written.usedNames;
    const std::set<std::string>& referred = LibraryTextNames(trial.written.trialText);
    trial.namesUsed.emplace();
    std::set_union(used.begin(), used.end(), referred.begin(), referred.end(), std::back_inserter(*trial.namesUsed));
  }
  return *trial.namesUsed;
}

std::uint32_t WriteLibrary12Bit() {
  LibraryContext context = LibraryContextFromState();
  const std::uint32_t words = WriteLibrary12Bit(context);
  StoreLibraryResults(context);
  return words;
}
