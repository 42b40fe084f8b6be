#include "tests/rig/Simulator.h"

#include <atomic>
#include <cctype>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/TimeLimits.h"

namespace rig {

namespace {

// Devices that gpsim has no model of, and the same-core model that runs them.
const std::map<std::string, std::string> kStandIns = {
    {"16F54", "16C54"},
    {"16F84A", "16F84"},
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

std::string BuildScript(const Assembly& program, const SimRequest& request, std::int64_t labelAddress,
                        const std::vector<std::int64_t>& markAddresses) {
  std::string processor = request.processor.empty() ? GpsimProcessor(program.symbols.Device()) : request.processor;
  std::string script = "load " + (processor.empty() ? std::string() : processor + " ") + "\"" + program.codPath + "\"\n";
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
            "echo @@@END\nquit\n";
  return script;
}

// The first number after "name = " or "N = " on the line following marker.
bool ReadAnswer(const std::vector<std::string>& lines, const std::string& marker, const std::regex& pattern,
                std::uint64_t& value) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(marker) == std::string::npos) continue;
    for (std::size_t j = i + 1; j < lines.size() && j <= i + 3; ++j) {
      std::smatch match;
      if (std::regex_search(lines[j], match, pattern)) {
        value = std::stoull(match[1].str(), nullptr, 0);
        return true;
      }
    }
  }
  return false;
}

void ReadDump(const std::vector<std::string>& lines, std::map<std::uint32_t, std::uint8_t>& registers) {
  static const std::regex row(R"(^([0-9a-f]{4,}):\s+((?:(?:[0-9a-f]{2}|--)\s+){16}))");
  bool inDump = false;
  for (const std::string& line : lines) {
    if (line.find("@@@DUMP") != std::string::npos) inDump = true;
    else if (line.find("@@@END") != std::string::npos) inDump = false;
    std::smatch match;
    if (!inDump || !std::regex_search(line, match, row)) continue;
    std::uint32_t address = static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16));
    std::istringstream cells(match[2].str());
    std::string cell;
    for (std::uint32_t offset = 0; cells >> cell; ++offset) {
      if (cell != "--") registers[address + offset] = static_cast<std::uint8_t>(std::stoul(cell, nullptr, 16));
    }
  }
}

} // namespace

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

  std::string folder = platform::FolderOf(program.codPath);
  std::string scriptPath = UniqueName(folder, "sim", ".stc");
  std::string outputPath = UniqueName(folder, "sim", ".out");
  if (!platform::SaveTextLines(scriptPath, platform::SplitTextLines(BuildScript(program, request, labelAddress, markAddresses)))) {
    ADD_FAILURE() << "cannot write " << scriptPath;
    return result;
  }

  // gpsim loops for ever on some faults: it always runs under a time limit.
  platform::ProcessRequest process;
  process.program = "timeout";
  process.arguments = {kGpsimTimeLimitSeconds, "gpsim", "-i", "-S", "disable", "-I", scriptPath};
  process.workingDirectory = folder;
  process.outputFile = outputPath;
  platform::ProcessResult run = platform::RunProcess(process);
  result.output = platform::ReadWholeFile(outputPath).value_or("");
  if (!run.ExitedWith(0)) {
    ADD_FAILURE() << "gpsim did not run to its end (" << run.error << ", status " << run.exitCode << ")\n"
                  << result.output;
    return result;
  }

  std::vector<std::string> lines = platform::SplitTextLines(result.output);
  std::uint64_t w = 0, pc = 0;
  result.ran = ReadAnswer(lines, "@@@CYCLES", std::regex(R"(^\s*(\d+) = 0x)"), result.cycles) &&
               ReadAnswer(lines, "@@@W", std::regex(R"(W = (0x[0-9a-fA-F]+))"), w) &&
               ReadAnswer(lines, "@@@PC", std::regex(R"(pc = (0x[0-9a-fA-F]+))"), pc);
  if (!result.ran) {
    ADD_FAILURE() << "gpsim's answers are missing from its output:\n" << result.output;
    return result;
  }
  result.w = static_cast<unsigned>(w);
  result.pc = static_cast<std::uint32_t>(pc);
  ReadDump(lines, result.registers);
  for (const std::string& symbol : request.queries) {
    std::uint64_t value = 0;
    if (ReadAnswer(lines, "@@@Q " + symbol, std::regex(symbol + R"( = (0x[0-9a-fA-F]+))", std::regex::icase), value))
      result.values[symbol] = value;
  }
  for (std::size_t i = 0; i < markAddresses.size(); ++i) {
    // A stop elsewhere (the safety limit, another mark first) leaves the mark unread.
    const std::string marker = "@@@MARK " + std::to_string(i) + "@@@";
    std::uint64_t cycles = 0, at = 0;
    if (ReadAnswer(lines, marker, std::regex(R"(^\s*(\d+) = 0x)"), cycles) &&
        ReadAnswer(lines, marker, std::regex(R"(pc = (0x[0-9a-fA-F]+))"), at) &&
        at == static_cast<std::uint64_t>(markAddresses[i]))
      result.markCycles[request.marks[i]] = cycles;
  }
  result.reachedLabel = labelAddress >= 0 && result.pc == static_cast<std::uint64_t>(labelAddress) &&
                        result.cycles < request.maxCycles;
  result.wasReset = result.output.find("expired reset") != std::string::npos ||
                    result.output.find("Reset:") != std::string::npos;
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
