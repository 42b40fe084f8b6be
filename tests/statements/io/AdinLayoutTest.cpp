// ADIN's rd@ad on every 14-bit device with an A/D converter and on an 18F of
// each converter layout: the routine the compiler writes is run by a
// small model of the few instructions it uses,
// and where the channel, the clock (ADIN_TAD), the on and GO bits land is
// checked against the bit definitions of the device's own gputils header;
// every other named bit of the control registers (justification, references,
// acquisition time, analogue-pin selection) keeps what the program left in
// it, every register is reached in its own bank, and the result is read
// whole.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Pattern.h"
#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

namespace fs = std::filesystem;

const char* const kHeaderFolder = "/usr/share/gputils/header";
constexpr unsigned kTad = 5; // 101: a shifted or cut clock field shows

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A device file's registers (name -> address) and the header it includes.
struct DeviceFiles {
  std::string device;
  int core = 14;
  std::map<std::string, int> registers;
  std::string header;
  std::string converter; // the converter-bit list and the registers' places
};

void PrintTo(const DeviceFiles& d, std::ostream* out) { *out << d.device; }

// This runs for every device file when each test process starts: the file
// is read in one piece, a device without a converter is passed over at once,
// and only the converter's registers are kept.
std::optional<DeviceFiles> ReadDeviceFiles(const fs::path& inf) {
  const std::optional<std::string> whole = platform::ReadWholeFile(inf.string());
  if (!whole || whole->find("ADCON0") == std::string::npos) return std::nullopt;
  const std::string_view text = *whole;
  // The body of a section: from the line after its title to the next title.
  const auto section = [&](std::string_view title) {
    const std::size_t at = text.find(title);
    if (at == std::string_view::npos) return std::string_view();
    const std::size_t start = std::min(text.find('\n', at), text.size() - 1) + 1;
    const std::size_t end = std::min(text.find("\n** ", start - 1), text.size() - 1) + 1;
    return text.substr(start, end - start);
  };
  DeviceFiles d;
  if (text.starts_with("CORE")) d.core = std::stoi(std::string(text.substr(text.find('=') + 1, 4)));
  const std::string_view registers = section("** HARDWARE REGISTERS **");
  for (std::size_t at = 0; at < registers.size();) {
    const std::size_t end = std::min(registers.find('\n', at), registers.size());
    const std::string_view line = registers.substr(at, end - at);
    at = end + 1;
    if (line[0] != 'A' || !(line.starts_with("AD") || line.starts_with("ANSEL"))) continue;
    const auto eq = line.find('=');
    std::string name(line.substr(0, eq));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.rfind("AD", 0) == 0 || name == "ANSEL") d.registers[name] = std::stoi(std::string(line.substr(eq + 1)));
  }
  d.converter = section("** CONVERTER BITS **");
  if (!d.converter.empty() && d.converter.back() != '\n') d.converter += '\n';
  if (d.core == 12 || !d.registers.count("ADCON0")) return std::nullopt;
  for (const char* reg : {"ADCON0", "ADCON1", "ADCON2", "ANSEL", "ADRES", "ADRESH", "ADRESL"})
    if (d.registers.count(reg)) d.converter += std::string(reg) + "@" + std::to_string(d.registers.at(reg)) + "\n";
  d.device = inf.stem().string().substr(inf.stem().string().rfind("RF", 0) == 0 ? 0 : 1);
  fs::path kqd = inf;
  kqd.replace_extension(".kqd");
  std::ifstream k(kqd);
  std::string line;
  while (std::getline(k, line))
    if (const auto at = line.find("#include <"); at != std::string::npos) {
      const auto start = at + 10, end = line.find('>', start);
      if (end != std::string::npos) d.header = line.substr(start, end - start);
    }
  return d;
}

// Every 14-bit device; of the many 18F parts, one for each converter that
// differs in its bits or its registers' places.
// Every device file with a converter, read once for both cores.
const std::vector<DeviceFiles>& EveryConverterDevice() {
  static const std::vector<DeviceFiles> every = [] {
    std::vector<DeviceFiles> found;
    for (const auto& entry : fs::directory_iterator(fs::path(TAVRIN_SOURCE_DIR) / "inc"))
      if (entry.path().extension() == ".INF")
        if (auto d = ReadDeviceFiles(entry.path()); d && fs::exists(fs::path(kHeaderFolder) / d->header))
          found.push_back(*d);
    return found;
  }();
  return every;
}

std::vector<DeviceFiles> ConverterDevices(int core) {
  std::vector<DeviceFiles> all;
  for (const DeviceFiles& d : EveryConverterDevice())
    if (d.core == core) all.push_back(d);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.device < b.device; });
  if (core == 18) {
    std::set<std::string> seen;
    std::erase_if(all, [&](const DeviceFiles& d) { return !seen.insert(d.converter).second; });
  }
  return all;
}

// The header's "<REG> Bits" sections: register -> bit name -> bit.
using HeaderBits = std::map<std::string, std::map<std::string, int>>;

HeaderBits ReadHeaderBits(const std::string& header) {
  HeaderBits bits;
  std::ifstream in(fs::path(kHeaderFolder) / header);
  const rig::Pattern section(R"(^;-----\s*(\S+) Bits)"), equ(R"(^(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)')");
  std::string line, reg;
  std::vector<std::string> m;
  while (std::getline(in, line)) {
    if (section.Search(line, &m)) reg = Upper(m[1]);
    else if (line.rfind(";-----", 0) == 0) reg.clear();
    else if (!reg.empty() && equ.Search(line, &m)) bits[reg][Upper(m[1])] = std::stoi(m[2], nullptr, 16);
  }
  if (!bits.count("ADCON0") && bits.count("ADCON")) bits["ADCON0"] = bits["ADCON"];
  return bits;
}

// The registers the routine may touch, the ones whose bits are checked.
const char* const kControlRegisters[] = {"ADCON0", "ADCON1", "ANSEL", "ADCON2"};

// The few instructions of rd@ad on a register file; entered in bank 0.
struct Machine {
  std::map<int, int> ram;
  int w = 0;
  bool banked = true; // 14-bit core: RP0 and RP1 of STATUS select the bank
  int status = 3, wreg = -1;
  std::vector<std::string> faults;
  int goDoneBit = -1;
  std::optional<int> adcon0AtStart; // ADCON0 when the conversion started

  int Number(const std::string& text, const rig::SymbolTable& symbols) {
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return std::stoi(text);
    return static_cast<int>(symbols.Value(text));
  }
  // A file register, checked against the bank the routine selected.
  int& File(int address, const std::string& line) {
    if (address == wreg) return w;
    const int bank = (ram[status] >> 5) & 3;
    if (banked && address != status && address >> 7 != bank)
      faults.push_back("bank " + std::to_string(bank) + " at " + line);
    return ram[address];
  }
  void Run(const std::vector<std::string>& routine, const rig::SymbolTable& symbols, int adcon0) {
    for (std::size_t pc = 0; pc < routine.size(); ++pc) {
      std::istringstream in(routine[pc]);
      std::string op, args;
      in >> op;
      std::getline(in, args);
      args.erase(0, args.find_first_not_of(" \t"));
      std::string a = args, b;
      if (const auto comma = args.find(','); comma != std::string::npos) {
        a = args.substr(0, comma);
        b = args.substr(comma + 1);
      }
      op = Upper(op);
      if (op == "CALL" || op == "CLRWDT") continue;
      if (op == "GOTO" || op == "BRA") {
        if (a.rfind("$", 0) == 0) faults.push_back("the wait loop was entered");
        return;
      }
      if (op == "MOVLW") { w = Number(a, symbols); continue; }
      if (op == "ANDLW") { w &= Number(a, symbols); continue; }
      if (op == "IORLW") { w |= Number(a, symbols); continue; }
      if (op == "CLRC") { ram[status] &= ~1; continue; }
      if (op == "MOVFF") {
        File(Number(b, symbols), routine[pc]) = File(Number(a, symbols), routine[pc]);
        continue;
      }
      const int address = Number(a, symbols);
      int& f = File(address, routine[pc]);
      if (op == "MOVWF") f = w;
      else if (op == "MOVFW") w = f;
      else if (op == "CLRF") f = 0;
      else if (op == "IORWF") (Upper(b) == "W" ? w : f) = w | f;
      else if (op == "ANDWF") (Upper(b) == "W" ? w : f) = w & f;
      else if (op == "RLF" || op == "RLCF") {
        const int result = ((f << 1) | (ram[status] & 1)) & 255;
        ram[status] = (ram[status] & ~1) | (f >> 7);
        (Upper(b) == "W" ? w : f) = result;
      } else if (op == "BSF" || op == "BCF" || op == "BTFSC" || op == "BTFSS") {
        const int bit = Number(b, symbols);
        if (op == "BSF") f |= 1 << bit;
        if (op == "BCF") f &= ~(1 << bit);
        if (address == adcon0 && op == "BSF" && bit == goDoneBit) {
          adcon0AtStart = f;
          f &= ~(1 << bit); // the conversion ends at once
        }
        if ((op == "BTFSC" && !(f >> bit & 1)) || (op == "BTFSS" && (f >> bit & 1))) ++pc;
      } else {
        faults.push_back("no model of " + routine[pc]);
        return;
      }
    }
  }
};

class AdinLayout : public ::testing::TestWithParam<DeviceFiles> {};

TEST_P(AdinLayout, ChannelClockAndResultLandWhereTheDeviceKeepsThem) {
  const DeviceFiles& d = GetParam();
  const HeaderBits header = ReadHeaderBits(d.header);
  const auto& adcon0Bits = header.at("ADCON0");
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(
      dir, "PROG.BAS",
      "DEVICE " + d.device + "\nDECLARE ADIN_STIME 0\nDECLARE ADIN_TAD " + std::to_string(kTad) +
          "\nDIM A AS WORD\nADIN 0, A\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const rig::SymbolTable& symbols = compiled.assembly.symbols;

  // The routine, from its entry to its exit.
  std::vector<std::string> routine;
  bool in = false;
  for (const std::string& line : FileLines(dir.File("PROG.QMZ"))) {
    if (line == "rd@ad") in = true;
    else if (in) routine.push_back(line);
    if (in && line.find("i@nt") != std::string::npos) break;
  }
  ASSERT_FALSE(routine.empty());

  // Where the header puts the fields.
  std::map<int, int> channelBits; // ADCON0 bit -> channel bit
  for (int n = 0; n < 8; ++n)
    if (auto it = adcon0Bits.find("CHS" + std::to_string(n)); it != adcon0Bits.end()) channelBits[it->second] = n;
  // A few 18F headers name no channel bits (18F24K50, 18F2331): nothing
  // to check the routine against.
  if (channelBits.empty()) GTEST_SKIP() << "the header names no channel bits";
  std::string clockRegister;
  std::map<int, int> clockBits; // bit of the clock register -> clock code bit
  for (const char* reg : kControlRegisters)
    if (header.count(reg) && header.at(reg).count("ADCS0") && clockRegister.empty()) {
      clockRegister = reg;
      for (int n = 0; n < 3; ++n)
        if (auto it = header.at(reg).find("ADCS" + std::to_string(n)); it != header.at(reg).end())
          clockBits[it->second] = n;
    }
  ASSERT_FALSE(clockRegister.empty()) << "no clock bits";
  const int goBit = adcon0Bits.count("GO") ? adcon0Bits.at("GO") : adcon0Bits.at("GO_NOT_DONE");
  EXPECT_EQ(symbols.Value("GO_DONE"), goBit);
  // The converter's own bits; every other named bit of the control
  // registers must come through unchanged.
  // ADIF, which the oldest converters keep in ADCON0, is the conversion's
  // own flag too: the conversion sets it whatever came before.
  const int flagBit = adcon0Bits.count("ADIF") ? adcon0Bits.at("ADIF") : -1;
  auto own = [&](const std::string& reg, int bit) {
    if (reg == "ADCON0" && (channelBits.count(bit) || bit == goBit || bit == flagBit || bit == adcon0Bits.at("ADON")))
      return true;
    return reg == clockRegister && clockBits.count(bit);
  };

  const bool wide = d.registers.count("ADRESL") > 0;
  for (const int pattern : {0x00, 0xFF, 0x5A})
    for (int channel = 0; channel < 1 << channelBits.size(); ++channel) {
      SCOPED_TRACE("channel " + std::to_string(channel) + ", other bits " + std::to_string(pattern));
      Machine m;
      m.banked = d.core == 14;
      m.status = static_cast<int>(symbols.Value("STATUS"));
      if (d.core == 18) m.wreg = static_cast<int>(symbols.Value("WREG"));
      m.goDoneBit = static_cast<int>(symbols.Value("GO_DONE"));
      std::map<std::string, int> before;
      for (const char* reg : kControlRegisters)
        if (d.registers.count(reg)) before[reg] = m.ram[d.registers.at(reg)] = pattern & ~(reg == std::string("ADCON0") ? 1 << goBit : 0);
      m.ram[m.status] = pattern & 1; // carry: whatever came before
      const int adresh = d.registers.at(wide || d.core == 18 ? "ADRESH" : "ADRES");
      m.ram[adresh] = 0xA5;
      if (wide) m.ram[d.registers.at("ADRESL")] = 0x3C;
      m.w = channel;
      m.Run(routine, symbols, d.registers.at("ADCON0"));
      ASSERT_TRUE(m.faults.empty()) << m.faults.front();
      ASSERT_TRUE(m.adcon0AtStart.has_value()) << "no conversion started";
      const int adcon0 = *m.adcon0AtStart;
      int gotChannel = 0;
      for (auto [bit, n] : channelBits) gotChannel |= (adcon0 >> bit & 1) << n;
      EXPECT_EQ(gotChannel, channel);
      EXPECT_EQ(adcon0 >> adcon0Bits.at("ADON") & 1, 1) << "converter on";
      const int clockValue = clockRegister == "ADCON0" ? adcon0 : m.ram[d.registers.at(clockRegister)];
      int gotClock = 0, clockMask = 0;
      for (auto [bit, n] : clockBits) {
        gotClock |= (clockValue >> bit & 1) << n;
        clockMask |= 1 << n;
      }
      EXPECT_EQ(gotClock, static_cast<int>(kTad) & clockMask) << "clock in " << clockRegister;
      for (const auto& [reg, was] : before) {
        const int now = reg == "ADCON0" ? adcon0 : m.ram[d.registers.at(reg)];
        if (!header.count(reg)) continue;
        for (const auto& [name, bit] : header.at(reg)) {
          if (!own(reg, bit) && bit < 8) {
            EXPECT_EQ(now >> bit & 1, was >> bit & 1) << reg << "." << name << " changed";
          }
        }
      }
      EXPECT_EQ(m.ram[static_cast<int>(symbols.Value("ZQ7H"))], wide ? 0xA5 : 0);
      EXPECT_EQ(m.ram[static_cast<int>(symbols.Value("ZQ7"))], wide ? 0x3C : 0xA5);
      EXPECT_EQ(m.w, wide ? 0x3C : 0xA5);
    }
}

auto DeviceName = [](const auto& info) { return info.param.device; };
INSTANTIATE_TEST_SUITE_P(Core14, AdinLayout, ::testing::ValuesIn(ConverterDevices(14)), DeviceName);
INSTANTIATE_TEST_SUITE_P(Core16, AdinLayout, ::testing::ValuesIn(ConverterDevices(18)), DeviceName);

} // namespace
