#include "tests/rig/Simulator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "tests/rig/Pattern.h"

namespace rig {

namespace {

// Devices that gpsim has no model of, and the same-core model that runs them.
const std::map<std::string, std::string> kStandIns = {
    {"16F54", "16C54"},
    {"16F84A", "16F84"},
    {"18F25K22", "18F26K22"},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Hex(std::uint64_t value) {
  std::ostringstream out;
  out << "0x" << std::hex << value;
  return out.str();
}

// A file name in the program's folder that no other run of this process uses.
std::string UniqueName(const std::string& folder, const std::string& stem, const std::string& extension) {
  static std::atomic<int> counter{0};
  return folder + "/" + stem + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + extension;
}

// The commands of a SimRequest's run, after the load.
std::vector<std::string> BuildCommands(const SimRequest& request, std::int64_t labelAddress,
                                       const std::vector<std::int64_t>& markAddresses) {
  std::string script;
  for (const std::string& line : request.setup) script += line + "\n";
  script += "break c " + std::to_string(request.maxCycles) + "\n";
  std::set<std::int64_t> breaks;
  if (labelAddress >= 0) breaks.insert(labelAddress);
  if (labelAddress >= 0) script += "break e " + Hex(static_cast<std::uint64_t>(labelAddress)) + "\n";
  for (std::int64_t address : markAddresses)
    if (breaks.insert(address).second) script += "break e " + Hex(static_cast<std::uint64_t>(address)) + "\n";
  for (std::size_t i = 0; i < markAddresses.size(); ++i) {
    script += "run\necho @@@MARK " + std::to_string(i) + "@@@\ncycles\npc\n";
    if (auto commands = request.markCommands.find(request.marks[i]); commands != request.markCommands.end())
      for (const std::string& line : commands->second) script += line + "\n";
  }
  // Each answer follows a marker, since gpsim mixes its own chatter in.
  script += "run\n"
            "echo @@@CYCLES\ncycles\n"
            "echo @@@W\nW\n"
            "echo @@@PC\npc\n";
  for (const std::string& symbol : request.queries) script += "echo @@@Q " + symbol + "\n" + symbol + "\n";
  script += "echo @@@DUMP\ndump r\n"
            "echo @@@END\n";
  return platform::SplitTextLines(script);
}

// The load check: the first program word of the .hex, as gpsim must show it
// once the program is loaded. address is what gpsim's disassembly shows (a
// word address; a byte address on the 16-bit core).
struct LoadProbe {
  bool found = false;
  std::uint32_t address = 0;
  unsigned word = 0;
};

LoadProbe FirstProgramWord(const Assembly& program) {
  LoadProbe probe;
  const std::string device = program.symbols.Device();
  const bool core16 = device.rfind("18", 0) == 0;
  const std::map<std::uint32_t, std::uint8_t> bytes = HexFileBytes(program.hexPath);
  for (const auto& [address, value] : bytes) {
    const std::uint32_t even = address & ~1u;
    if (even >= (core16 ? 0x200000u : 0x4000u)) break;
    auto low = bytes.find(even), high = bytes.find(even + 1);
    if (low == bytes.end() || high == bytes.end()) continue;
    probe.found = true;
    probe.address = core16 ? even : even / 2;
    probe.word = static_cast<unsigned>(low->second) | static_cast<unsigned>(high->second) << 8;
    break;
  }
  return probe;
}

// gpsim's lines that say it failed, though it goes on and exits with 0.
std::string ErrorLine(const std::vector<std::string>& lines) {
  static const char* const kSigns[] = {"***ERROR", "Need a colon", "Colon missing", "does not contain processor",
                                       "failed to open", "unknown processor", "Unknown processor"};
  for (const std::string& line : lines)
    for (const char* sign : kSigns)
      if (line.find(sign) != std::string::npos) return line;
  return {};
}

// The first number after "name = " or "N = " on the line following marker.
bool ReadAnswer(const std::vector<std::string>& lines, const std::string& marker, const Pattern& pattern,
                std::uint64_t& value) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(marker) == std::string::npos) continue;
    for (std::size_t j = i + 1; j < lines.size() && j <= i + 3; ++j) {
      std::vector<std::string> match;
      if (pattern.Search(lines[j], &match)) {
        value = std::stoull(match[1], nullptr, 0);
        return true;
      }
    }
  }
  return false;
}

void ReadDump(const std::vector<std::string>& lines, std::map<std::uint32_t, std::uint8_t>& registers) {
  static const Pattern row(R"(^([0-9a-f]{4,}):\s+((?:(?:[0-9a-f]{2}|--)\s+){16}))");
  bool inDump = false;
  for (const std::string& line : lines) {
    if (line.find("@@@DUMP") != std::string::npos) inDump = true;
    else if (line.find("@@@END") != std::string::npos) inDump = false;
    std::vector<std::string> match;
    if (!inDump || !row.Search(line, &match)) continue;
    std::uint32_t address = static_cast<std::uint32_t>(std::stoul(match[1], nullptr, 16));
    std::istringstream cells(match[2]);
    std::string cell;
    for (std::uint32_t offset = 0; cells >> cell; ++offset) {
      if (cell != "--") registers[address + offset] = static_cast<std::uint8_t>(std::stoul(cell, nullptr, 16));
    }
  }
}

// gpsim is deterministic: the same program given the same script answers
// the same. A test run may keep every answer (TAVRIN_SIM_RECORD=folder) so
// that a later run of the same tests, by another build of the compiler
// (test.sh's sanitizer stage), takes the answer of each run whose program
// and script are unchanged instead of simulating it again
// (TAVRIN_SIM_REPLAY=folder). The key is the processor, the script, the .hex,
// the .cod as gpsim reads it and every symbol of the listing; the answer is
// checked exactly as a fresh one. A program that differs in a single byte or
// symbol is simulated afresh and counted in the folder's "misses". A script that names a file (a log, a
// stimulus) always runs, since its files are part of its answer.
class AnswerStore {
public:
  static AnswerStore& Get() {
    static AnswerStore store;
    return store;
  }
  void SetFolders(const std::string& record, const std::string& replay) {
    record_ = record;
    replay_ = replay;
  }
  // The key of a run; empty when the run is not to be kept or replayed.
  std::string Key(const Assembly& program, const std::string& processor,
                  const std::vector<std::string>& commands) const {
    if (record_.empty() && replay_.empty()) return {};
    Hash hash;
    hash.Add(processor);
    for (const std::string& line : commands) {
      if (line.find('/') != std::string::npos || line.rfind("log", 0) == 0) return {};
      hash.Add(line);
    }
    const std::optional<std::string> hex = platform::ReadWholeFile(program.hexPath);
    const std::optional<std::string> cod = platform::ReadWholeFile(program.codPath);
    if (!hex || !cod) return {};
    hash.Add(*hex);
    hash.Add(CodContent(*cod));
    for (const auto& [name, value] : program.symbols.All()) hash.Add(name + "=" + std::to_string(value));
    return hash.Text();
  }
  std::optional<std::string> Replay(const std::string& key) const {
    if (key.empty() || replay_.empty()) return std::nullopt;
    std::optional<std::string> answer = platform::ReadWholeFile(replay_ + "/" + key + ".out");
    if (!answer) {
      std::error_code ignored;
      std::filesystem::create_directories(replay_ + "/misses", ignored);
      platform::WriteWholeFile(replay_ + "/misses/" + key, "");
    }
    return answer;
  }
  void Record(const std::string& key, const std::string& answer) const {
    if (key.empty() || record_.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(record_, ignored);
    // Written whole under a name of this process, then renamed: parallel
    // tests never read half an answer.
    const std::string part = UniqueName(record_, key, ".part");
    if (platform::WriteWholeFile(part, answer)) std::rename(part.c_str(), (record_ + "/" + key + ".out").c_str());
  }

private:
  AnswerStore() {
    if (const char* folder = std::getenv("TAVRIN_SIM_RECORD")) record_ = folder;
    if (const char* folder = std::getenv("TAVRIN_SIM_REPLAY")) replay_ = folder;
  }
  // The most characters of a source file's name a .cod keeps: a longer
  // path is cut short, and what is left of it names only its folders.
  static constexpr std::size_t kCodNameWidth = 63;
  // What gpsim loads from a .cod, without what differs between two
  // assemblies of the same program in other folders: the first block (the
  // time of the assembly, the .cod's own path), the folders of the source
  // files (the whole of a path cut short, which ends inside a folder's name)
  // and the padding of their fixed-width names.
  static std::string CodContent(const std::string& cod) {
    std::string content;
    std::size_t i = std::min<std::size_t>(512, cod.size());
    bool lastKept = false; // the byte before i was kept
    while (i < cod.size()) {
      std::size_t end = i;
      while (end < cod.size() && cod[end] >= 0x21 && cod[end] <= 0x7e) ++end;
      if (end == i) {
        lastKept = cod[i] != 0;
        if (lastKept) content += cod[i];
        ++i;
        continue;
      }
      const std::string run = cod.substr(i, end - i);
      const std::size_t slash = run.rfind('/');
      if (slash == std::string::npos) {
        content += run;
      } else {
        if (lastKept) content.pop_back(); // a path's length byte
        if (run.size() < kCodNameWidth) content += run.substr(slash);
      }
      lastKept = true;
      i = end;
    }
    return content;
  }
  // Two independent 64-bit FNV-1a sums over every part and its length.
  struct Hash {
    std::uint64_t a = 14695981039346656037ull, b = 0x6c62272e07bb0142ull;
    void Add(const std::string& text) {
      for (unsigned char c : text) Step(c);
      for (std::size_t n = text.size(), i = 0; i < 8; ++i, n >>= 8) Step(static_cast<unsigned char>(n & 255));
    }
    void Step(unsigned char c) {
      a = (a ^ c) * 1099511628211ull;
      b = (b ^ (c + 0x5bu)) * 0x100000001b3ull * 0x9E3779B97F4A7C15ull;
    }
    std::string Text() const {
      char text[33];
      std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                    static_cast<unsigned long long>(b));
      return text;
    }
  };
  std::string record_, replay_;
};

} // namespace

void SetAnswerFolders(const std::string& record, const std::string& replay) {
  AnswerStore::Get().SetFolders(record, replay);
}

std::string GpsimProcessor(const std::string& device) {
  if (device.empty()) return {};
  std::string upper = device;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto standIn = kStandIns.find(upper);
  return "pic" + Lower(standIn == kStandIns.end() ? upper : standIn->second);
}

std::uint8_t SimResult::At(std::uint32_t address) const {
  auto found = registers.find(address);
  if (found == registers.end()) {
    ADD_FAILURE() << "file register " << Hex(address) << " is not implemented or was not read";
    return 0;
  }
  return found->second;
}

std::uint32_t SimResult::Wide(const std::string& name, int bytes) const {
  static const char* const kSuffixes[] = {"", "H", "HH", "HHH"};
  std::int64_t base = symbols.Value(name);
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    std::optional<std::int64_t> named = i == 0 ? std::optional<std::int64_t>(base) : symbols.Find(name + kSuffixes[i]);
    std::int64_t address = named ? *named : base + i;
    value |= static_cast<std::uint32_t>(At(static_cast<std::uint32_t>(address))) << (8 * i);
  }
  return value;
}

std::uint8_t SimResult::Byte(const std::string& name) const { return static_cast<std::uint8_t>(Wide(name, 1)); }
std::uint16_t SimResult::Word(const std::string& name) const { return static_cast<std::uint16_t>(Wide(name, 2)); }
std::uint32_t SimResult::Dword(const std::string& name) const { return Wide(name, 4); }

bool SimResult::Pin(const std::string& port, int bit) const {
  return ((Byte(port) >> bit) & 1) != 0;
}

std::uint64_t SimResult::Value(const std::string& symbol) const {
  auto found = values.find(symbol);
  if (found == values.end()) {
    ADD_FAILURE() << "gpsim gave no value of '" << symbol << "' (was it queried?)";
    return 0;
  }
  return found->second;
}

SimResult Simulate(const Assembly& program, const SimRequest& request) {
  SimResult result;
  result.symbols = program.symbols;
  if (!platform::FileExists(program.codPath)) {
    ADD_FAILURE() << "no .cod to simulate (" << program.codPath << ")\n" << program.ErrorText();
    return result;
  }
  std::int64_t labelAddress = -1;
  if (!request.stopAtLabel.empty()) {
    std::optional<std::int64_t> address = program.symbols.Find(request.stopAtLabel);
    if (!address) {
      ADD_FAILURE() << "label '" << request.stopAtLabel << "' is not in the listing";
      return result;
    }
    labelAddress = *address;
  }

  std::vector<std::int64_t> markAddresses;
  for (const std::string& mark : request.marks) {
    std::optional<std::int64_t> address = program.symbols.Find(mark);
    if (!address) {
      ADD_FAILURE() << "mark '" << mark << "' is not in the listing";
      return result;
    }
    markAddresses.push_back(*address);
  }

  ScriptRequest script;
  script.commands = BuildCommands(request, labelAddress, markAddresses);
  script.processor = request.processor;
  ScriptRun run = RunScript(program, script);
  result.output = run.output;
  if (!run.ok) return result;

  std::vector<std::string> lines = platform::SplitTextLines(result.output);
  std::uint64_t w = 0, pc = 0;
  result.ran = ReadAnswer(lines, "@@@CYCLES", Pattern(R"(^\s*(\d+) = 0x)"), result.cycles) &&
               ReadAnswer(lines, "@@@W", Pattern(R"(W = (0x[0-9a-fA-F]+))"), w) &&
               ReadAnswer(lines, "@@@PC", Pattern(R"(pc = (0x[0-9a-fA-F]+))"), pc);
  if (!result.ran) {
    ADD_FAILURE() << "gpsim's answers are missing from its output:\n" << result.output;
    return result;
  }
  result.w = static_cast<unsigned>(w);
  result.pc = static_cast<std::uint32_t>(pc);
  ReadDump(lines, result.registers);
  for (const std::string& symbol : request.queries) {
    std::uint64_t value = 0;
    if (ReadAnswer(lines, "@@@Q " + symbol, Pattern(symbol + R"( = (0x[0-9a-fA-F]+))", true), value))
      result.values[symbol] = value;
  }
  for (std::size_t i = 0; i < markAddresses.size(); ++i) {
    // A stop elsewhere (the safety limit, another mark first) leaves the mark unread.
    const std::string marker = "@@@MARK " + std::to_string(i) + "@@@";
    std::uint64_t cycles = 0, at = 0;
    if (ReadAnswer(lines, marker, Pattern(R"(^\s*(\d+) = 0x)"), cycles) &&
        ReadAnswer(lines, marker, Pattern(R"(pc = (0x[0-9a-fA-F]+))"), at) &&
        at == static_cast<std::uint64_t>(markAddresses[i]))
      result.markCycles[request.marks[i]] = cycles;
  }
  result.reachedLabel = labelAddress >= 0 && result.pc == static_cast<std::uint64_t>(labelAddress) &&
                        result.cycles < request.maxCycles;
  result.wasReset = result.output.find("expired reset") != std::string::npos ||
                    result.output.find("Reset:") != std::string::npos;
  if (labelAddress >= 0 && !result.reachedLabel && !request.labelMayBeMissed)
    ADD_FAILURE() << "the run did not reach '" << request.stopAtLabel << "': it ended at pc " << Hex(result.pc)
                  << " after " << result.cycles << " cycles (limit " << request.maxCycles << ")"
                  << (result.wasReset ? ", after a reset" : "") << "\n"
                  << result.output.substr(0, 3000);
  return result;
}

std::uint64_t SimResult::CyclesBetween(const std::string& from, const std::string& to) const {
  auto a = markCycles.find(from), b = markCycles.find(to);
  if (a == markCycles.end() || b == markCycles.end()) {
    ADD_FAILURE() << "the run did not stop at mark '" << (a == markCycles.end() ? from : to) << "'";
    return 0;
  }
  return b->second - a->second;
}

ScriptRun RunScript(const Assembly& program, const ScriptRequest& request) {
  ScriptRun result;
  if (!platform::FileExists(program.codPath)) {
    ADD_FAILURE() << "no .cod to simulate (" << program.codPath << ")\n" << program.ErrorText();
    return result;
  }
  const LoadProbe probe = FirstProgramWord(program);
  if (!probe.found) {
    ADD_FAILURE() << "no program word in " << program.hexPath << " to prove the load of " << program.codPath;
    return result;
  }
  std::string processor = request.processor.empty() ? GpsimProcessor(program.symbols.Device()) : request.processor;
  std::vector<std::string> script = {"load " + (processor.empty() ? std::string() : processor + " ") + "\"" +
                                         program.codPath + "\"",
                                     "echo @@@RIG LOAD", "disassemble " + std::to_string(probe.address) + ":" +
                                         std::to_string(probe.address + 1),
                                     "echo @@@RIG LOADED"};
  script.insert(script.end(), request.commands.begin(), request.commands.end());
  script.push_back("quit");
  const AnswerStore& store = AnswerStore::Get();
  const std::string key = store.Key(program, processor, std::vector<std::string>(script.begin() + 1, script.end()));
  if (std::optional<std::string> answer = store.Replay(key)) {
    result.output = *answer;
  } else {
    std::string folder = platform::FolderOf(program.codPath);
    std::string scriptPath = UniqueName(folder, "sim", ".stc");
    std::string outputPath = UniqueName(folder, "sim", ".out");
    if (!platform::SaveTextLines(scriptPath, script)) {
      ADD_FAILURE() << "cannot write " << scriptPath;
      return result;
    }

    // gpsim loops for ever on some faults: it always runs under a time limit.
    platform::ProcessRequest process;
    process.program = "gpsim";
    process.arguments = {"-i", "-S", "disable", "-I", scriptPath};
    process.workingDirectory = folder;
    process.outputFile = outputPath;
    process.timeLimitSeconds = request.timeLimitSeconds;
    if (const char* tuning = platform::ChildAllocatorTuning(); *tuning != '\0') process.environment.push_back(tuning);
    platform::ProcessResult run = platform::RunProcess(process);
    result.output = platform::ReadWholeFile(outputPath).value_or("");
    if (!run.ExitedWith(0)) {
      ADD_FAILURE() << "gpsim did not run to its end (" << run.error << ", status " << run.exitCode << ", signal "
                    << run.signal << ")\n" << result.output.substr(0, 3000);
      return result;
    }
  }
  const std::string excerpt = result.output.substr(0, 3000);
  const std::vector<std::string> lines = platform::SplitTextLines(result.output);
  if (const std::string error = ErrorLine(lines); !error.empty()) {
    ADD_FAILURE() << "gpsim reported an error: " << error << "\n" << excerpt;
    return result;
  }
  if (result.output.find("Exiting gpsim") == std::string::npos) {
    ADD_FAILURE() << "gpsim did not reach the end of its script\n" << excerpt;
    return result;
  }
  // The disassembly of the probe's address must show the .hex's word.
  static const Pattern disassembly(R"(^\s*(?:==>)?\s*([0-9a-fA-F]{4,})\s+([0-9a-fA-F]{3,4})\s)");
  bool inProbe = false, loaded = false;
  for (const std::string& line : lines) {
    if (line.find("@@@RIG LOADED") != std::string::npos) break;
    if (line.find("@@@RIG LOAD") != std::string::npos) inProbe = true;
    std::vector<std::string> match;
    if (inProbe && disassembly.Search(line, &match) && std::stoul(match[1], nullptr, 16) == probe.address)
      loaded = std::stoul(match[2], nullptr, 16) == probe.word;
  }
  if (!loaded) {
    ADD_FAILURE() << "gpsim did not load " << program.codPath << ": the word at " << Hex(probe.address)
                  << " is not the .hex's " << Hex(probe.word) << "\n" << excerpt;
    return result;
  }
  result.ok = true;
  store.Record(key, result.output);
  return result;
}

ScriptRun RunScriptToBreaks(const Assembly& program, const ScriptRequest& request) {
  std::set<std::uint64_t> breaks;
  std::uint64_t cycleLimit = 0;
  ScriptRequest marked = request;
  marked.commands.clear();
  int runs = 0;
  bool resolved = true;
  for (const std::string& line : request.commands) {
    marked.commands.push_back(line);
    std::istringstream words(line);
    std::string command, kind, target;
    words >> command >> kind >> target;
    if (command == "break" && kind == "e" && !target.empty()) {
      std::optional<std::int64_t> address;
      if (target.rfind("0x", 0) == 0 || target.rfind("0X", 0) == 0) address = std::stoll(target, nullptr, 16);
      else if (std::isdigit(static_cast<unsigned char>(target[0]))) address = std::stoll(target, nullptr, 10);
      else address = program.symbols.Find(target);
      if (!address) {
        ADD_FAILURE() << "the script breaks at '" << target << "', which is not in the listing";
        resolved = false;
      } else {
        breaks.insert(static_cast<std::uint64_t>(*address));
      }
    } else if (command == "break" && kind == "c" && !target.empty()) {
      cycleLimit = std::stoull(target, nullptr, 0);
    } else if (command == "run") {
      marked.commands.push_back("echo @@@#STOP " + std::to_string(runs++));
      marked.commands.push_back("pc");
      marked.commands.push_back("cycles");
    }
  }
  if (!resolved) return {};
  if (runs > 0 && breaks.empty()) {
    ADD_FAILURE() << "the script runs with no \"break e\" to stop at: a hang would go unseen";
    return {};
  }
  ScriptRun run = RunScript(program, marked);
  if (!run.ok) return run;
  const std::vector<std::string> lines = platform::SplitTextLines(run.output);
  for (int i = 0; i < runs; ++i) {
    const std::string marker = "@@@#STOP " + std::to_string(i);
    std::uint64_t pc = 0, cycles = 0;
    if (!ReadAnswer(lines, marker, Pattern(R"(pc = (0x[0-9a-fA-F]+))"), pc) ||
        !ReadAnswer(lines, marker, Pattern(R"(^\s*(\d+) = 0x)"), cycles)) {
      ADD_FAILURE() << "gpsim gave no stop address for run " << i + 1 << "\n" << run.output.substr(0, 3000);
      run.ok = false;
      return run;
    }
    if (breaks.count(pc) == 0 || (cycleLimit > 0 && cycles >= cycleLimit)) {
      ADD_FAILURE() << "run " << i + 1 << " of the script did not stop at one of its breakpoints: it ended at pc "
                    << Hex(pc) << " after " << cycles << " cycles"
                    << (cycleLimit > 0 ? " (limit " + std::to_string(cycleLimit) + ")" : std::string()) << "\n"
                    << run.output.substr(0, 3000);
      run.ok = false;
      return run;
    }
  }
  return run;
}

SimResult RunToLabel(const Assembly& program, const std::string& label, std::uint64_t maxCycles) {
  SimRequest request;
  request.stopAtLabel = label;
  request.maxCycles = maxCycles;
  return Simulate(program, request);
}

SimResult RunCycles(const Assembly& program, std::uint64_t cycles) {
  SimRequest request;
  request.maxCycles = cycles;
  return Simulate(program, request);
}

} // namespace rig
