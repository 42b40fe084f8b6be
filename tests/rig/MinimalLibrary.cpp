#include "tests/rig/MinimalLibrary.h"

#include <cctype>
#include <sstream>

#include "platform/Files.h"

namespace rig {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

long FactOr(const std::map<std::string, long>& facts, const std::string& name, long fallback) {
  auto found = facts.find(name);
  return found == facts.end() ? fallback : found->second;
}

// The equates of the TRIS and OPTION copies, the page macros, and (after
// Start@) the start-up code that gives the copies their reset value.
void Core12Parts(const std::map<std::string, long>& facts, std::string& header, std::string& startUp) {
  const long ports = FactOr(facts, "PORT_COUNT", 1);
  std::vector<std::string> copies = {"TRISB", "ZQ4"};
  if (ports >= 2) copies.push_back("TRISA");
  if (ports >= 3) copies.push_back("TRISC");
  copies.push_back("OPTION_REG");
  long address = FactOr(facts, "BANK0_START", 0);
  for (const std::string& name : copies) header += name + " = " + std::to_string(address++) + "\n";
  if (ports == 1) header += " #define  TRISIO TRISB\n";
  // Page bits from the destination (gpasm's pagesel writes them on this core).
  for (const char* macro : {"F@Call", "F@Jump", "set@page"}) {
    header += std::string(macro) + " macro dest_\n\tpagesel dest_\n";
    if (std::string(macro) == "F@Call") header += "\tcall dest_\n";
    if (std::string(macro) == "F@Jump") header += "\tgoto dest_\n";
    header += "\tendm\n";
  }

  startUp += "\tclrf FSR\n\tmovlw 255\n";
  for (const std::string& name : copies)
    if (name != "ZQ4") startUp += "\tmovwf " + name + "\n";
}

} // namespace

std::map<std::string, long> DeviceFacts(const std::string& device) {
  std::map<std::string, long> facts;
  std::vector<std::string> lines;
  if (!platform::LoadTextLines(IncFolder() + "/P" + Upper(device) + ".INF", lines)) return facts;
  for (const std::string& line : lines) {
    if (line.rfind("**", 0) == 0) break;
    std::istringstream in(line);
    std::string name, equals;
    long value = 0;
    if (in >> name >> equals >> value && equals == "=") facts[name] = value;
  }
  return facts;
}

int DeviceCore(const std::string& device) {
  const long core = FactOr(DeviceFacts(device), "CORE", 0);
  return core == 18 ? 16 : static_cast<int>(core);  // the device files give the PIC18 core as 18
}

std::vector<std::string> WakeResetCommands(const std::string& device) {
  std::vector<std::string> lines, tris;
  platform::LoadTextLines(IncFolder() + "/P" + Upper(device) + ".INF", lines);
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    // gpsim names a one-port device's direction register "tris" (its file
    // lists the port as GPIO and PORTB).
    if (name == "GPIO") return {"option = 0xff", "tris = 0xff"};
    if (name.size() == 5 && name.rfind("PORT", 0) == 0)
      tris.push_back(std::string("tris") + static_cast<char>(std::tolower(static_cast<unsigned char>(name[4]))) +
                     " = 0xff");
  }
  tris.insert(tris.begin(), "option = 0xff");
  return tris;
}

std::string MinimalLibraryText(const std::string& device, const std::string& extraLines) {
  const std::map<std::string, long> facts = DeviceFacts(device);
  const int core = DeviceCore(device);
  std::string header = "; minimal run-time library placed by the test rig\n"
                       " LIST P = " + Upper(device) + ", r = DEC\n"
                       " #include \"P" + Upper(device) + ".kqd\"\n"
                       "ram_bank = 0\n";
  std::string startUp;
  if (core == 12) Core12Parts(facts, header, startUp);
  if (core == 16) header += " #include \"REG_LD16.INC\"\n";
  header += extraLines;
  // A 12-bit device starts at its last code word and runs on from address 0.
  if (core == 12) header += "\torg " + std::to_string(FactOr(facts, "CODE_SPACE", 512) - 1) + "\n\tnop\n";
  return header + "\torg 0\n\tgoto Start@\nStart@\n" + startUp;
}

std::string PlaceMinimalLibrary(const TempDir& dir, const std::string& basName, const std::string& device,
                                const std::string& extraLines) {
  const std::string name = platform::ChangeExtension(basName, ".QMZ");
  return dir.Write(name, MinimalLibraryText(device, extraLines));
}

Compilation CompileWithLibrary(const TempDir& dir, const std::string& name, const std::string& device,
                               const std::string& source, const std::vector<std::string>& extraArguments,
                               const std::string& extraLines) {
  (void)extraLines;
  // A program that names no device of its own is compiled for the one the
  // suite asked for, not for the compiler's default.
  std::string upper = source;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  bool namesDevice = false;
  for (std::size_t start = 0; start < upper.size() && !namesDevice;) {
    std::size_t end = upper.find('\n', start);
    if (end == std::string::npos) end = upper.size();
    std::size_t first = upper.find_first_not_of(" \t", start);
    namesDevice = first < end && upper.compare(first, 7, "DEVICE ") == 0;
    start = end + 1;
  }
  if (namesDevice || device.empty()) return CompileBasic(dir, name, source, extraArguments);
  return CompileBasic(dir, name, "DEVICE " + device + "\n" + source, extraArguments);
}

} // namespace rig
