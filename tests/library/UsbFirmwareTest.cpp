// The USB firmware of INC/USB. gpsim has no model of the 16C745 or its USB
// engine, so the firmware is proved in two ways:
//  - its descriptors, read out of the assembled program as a host would read
//    them, obey the rules of USB 1.1 and HID 1.11 (lengths, totals, types,
//    class codes, endpoints, the report descriptor's items);
//  - a compiled 16C745 program runs on gpsim's 16F877A, which has plain RAM
//    where the 16C745 has its USB registers, buffer descriptors and USB RAM
//    (bank 3, 190h-1DFh) and the same interrupt registers. The program plays
//    the host and the SIE: it writes a setup packet and the buffer
//    descriptor's PID, sets TOK_DNE (or USB_RST, STALL) and the interrupt
//    flag (PIR1 bit 3, SSPIF there, USBIF here) and checks what the firmware
//    left, counting its failing checks itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// The bytes of an Intel hex file (INHX8M), by byte address.
std::map<std::uint32_t, std::uint8_t> ReadHexBytes(const std::string& path) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::ifstream in(path);
  std::string line;
  std::uint32_t base = 0;
  while (std::getline(in, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)); };
    const unsigned count = byte(1), type = byte(7);
    const std::uint32_t address = (static_cast<std::uint32_t>(byte(3)) << 8) | byte(5);
    if (type == 4) base = ((static_cast<std::uint32_t>(byte(9)) << 8) | byte(11)) << 16;
    if (type != 0) continue;
    for (unsigned j = 0; j < count; ++j) bytes[base + address + j] = byte(9 + 2 * j);
  }
  return bytes;
}

// The descriptor table between two labels: every word a retlw.
struct Table {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> faults;
};

Table ReadTable(const rig::Assembly& program, std::int64_t from, std::int64_t to) {
  Table t;
  const auto hex = ReadHexBytes(program.hexPath);
  for (std::int64_t word = from; word < to; ++word) {
    const auto low = hex.find(static_cast<std::uint32_t>(word * 2)), high = hex.find(static_cast<std::uint32_t>(word * 2 + 1));
    if (low == hex.end() || high == hex.end() || (high->second & 0x3C) != 0x34) {
      t.faults.push_back("word " + std::to_string(word) + " is no retlw");
      t.bytes.push_back(0);
      continue;
    }
    t.bytes.push_back(low->second);
  }
  return t;
}

std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// What a host checks of the descriptors while it enumerates the device.
struct Descriptors {
  std::vector<std::uint8_t> device, config, report, strings;
};

std::vector<std::string> CheckDescriptors(const Descriptors& d, int stringCount) {
  std::vector<std::string> faults;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) faults.push_back(what);
  };
  // The device descriptor.
  const auto& dev = d.device;
  fault(dev.size() != 18 || dev[0] != 18, "device descriptor: bLength 18");
  if (dev.size() < 18) return faults;
  fault(dev[1] != 1, "device descriptor: type 1");
  fault(Le16(dev, 2) != 0x0110 && Le16(dev, 2) != 0x0100, "device descriptor: USB 1.0 or 1.1");
  fault(dev[7] != 8, "device descriptor: endpoint 0 of eight bytes (low speed)");
  fault(dev[17] != 1, "device descriptor: one configuration");
  for (int i : {14, 15, 16}) fault(dev[i] >= stringCount, "device descriptor: string index " + std::to_string(i) + " exists");

  // The configuration and everything in it.
  const auto& cfg = d.config;
  fault(cfg.size() < 9 || cfg[0] != 9 || cfg[1] != 2, "configuration descriptor: bLength 9, type 2");
  if (cfg.size() < 9) return faults;
  fault(Le16(cfg, 2) != cfg.size(), "configuration: wTotalLength " + std::to_string(Le16(cfg, 2)) + " covers " +
                                        std::to_string(cfg.size()) + " bytes");
  fault(cfg[5] == 0, "configuration: bConfigurationValue not 0");
  fault((cfg[7] & 0x80) == 0, "configuration: bmAttributes bit 7 set");
  fault(cfg[8] > 250, "configuration: bMaxPower at most 500 mA");
  int interfaces = 0, endpointsDue = 0, hid = 0;
  std::vector<int> endpoints;
  for (std::size_t at = 9; at < cfg.size();) {
    const std::size_t length = cfg[at];
    if (length < 2 || at + length > cfg.size()) {
      faults.push_back("configuration: a descriptor at " + std::to_string(at) + " overruns the total");
      break;
    }
    switch (cfg[at + 1]) {
    case 4:
      fault(length != 9, "interface descriptor: bLength 9");
      fault(endpointsDue != 0, "interface: every endpoint of the one before is there");
      ++interfaces;
      endpointsDue = cfg[at + 4];
      fault(cfg[at + 5] != 3, "interface: class 3 (HID)");
      break;
    case 0x21:
      fault(length != 9, "HID descriptor: bLength 9");
      ++hid;
      fault(cfg[at + 6] != 0x22, "HID descriptor: names a report descriptor");
      fault(Le16(cfg, at + 7) != d.report.size(), "HID descriptor: the report descriptor's length");
      break;
    case 5:
      fault(length != 7, "endpoint descriptor: bLength 7");
      --endpointsDue;
      endpoints.push_back(cfg[at + 2]);
      fault((cfg[at + 3] & 3) != 3, "endpoint: interrupt transfers");
      fault(Le16(cfg, at + 4) == 0 || Le16(cfg, at + 4) > 8, "endpoint: 1 to 8 bytes (low speed)");
      fault(cfg[at + 6] < 10, "endpoint: polled every 10 ms or slower (low speed)");
      fault((cfg[at + 2] & 0x0F) == 0 || (cfg[at + 2] & 0x0F) > 2, "endpoint: number 1 or 2");
      break;
    default: faults.push_back("configuration: unknown descriptor type " + std::to_string(cfg[at + 1]));
    }
    at += length;
  }
  fault(interfaces != cfg[4], "configuration: bNumInterfaces " + std::to_string(cfg[4]) + ", found " + std::to_string(interfaces));
  fault(endpointsDue != 0, "interface: bNumEndpoints matches the endpoint descriptors");
  fault(hid != 1, "one HID descriptor");
  fault(std::find(endpoints.begin(), endpoints.end(), 0x81) == endpoints.end(), "endpoint 1 in");
  fault(std::find(endpoints.begin(), endpoints.end(), 0x01) == endpoints.end(), "endpoint 1 out");

  // The report descriptor: short items, collections that close, an input
  // and an output report that fit a packet.
  const auto& rep = d.report;
  int depth = 0, inputs = 0, outputs = 0;
  unsigned size = 0, count = 0, inputBits = 0, outputBits = 0;
  for (std::size_t at = 0; at < rep.size();) {
    const std::uint8_t prefix = rep[at];
    fault(prefix == 0xFE, "report: no long items");
    const std::size_t n = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (at + 1 + n > rep.size()) {
      faults.push_back("report: an item overruns the descriptor");
      break;
    }
    unsigned value = 0;
    for (std::size_t j = 0; j < n; ++j) value |= static_cast<unsigned>(rep[at + 1 + j]) << (8 * j);
    switch (prefix & 0xFC) {
    case 0xA0: ++depth; break;
    case 0xC0: fault(--depth < 0, "report: End Collection without a Collection"); break;
    case 0x74: size = value; break;
    case 0x94: count = value; break;
    case 0x80: ++inputs, inputBits += size * count; break;
    case 0x90: ++outputs, outputBits += size * count; break;
    default: break;
    }
    at += 1 + n;
  }
  fault(depth != 0, "report: every Collection ends");
  fault(inputs == 0 || outputs == 0, "report: an input and an output report");
  fault(inputBits % 8 != 0 || inputBits / 8 > 8, "report: the input report fits a packet");
  fault(outputBits % 8 != 0 || outputBits / 8 > 8, "report: the output report fits a packet");

  // The strings: the languages, then the texts, back to back.
  const auto& s = d.strings;
  std::size_t at = 0;
  for (int i = 0; i < stringCount; ++i) {
    if (at + 2 > s.size() || s[at] < 2 || at + s[at] > s.size()) {
      faults.push_back("string " + std::to_string(i) + ": overruns the table");
      return faults;
    }
    fault(s[at + 1] != 3, "string " + std::to_string(i) + ": type 3");
    fault(s[at] % 2 != 0, "string " + std::to_string(i) + ": UTF-16, an even length");
    if (i == 0) fault(s[at] != 4 || Le16(s, at + 2) != 0x0409, "string 0: English (US)");
    at += s[at];
  }
  fault(at != s.size(), "strings: STRING#COUNT covers them all");
  return faults;
}

struct Program {
  rig::TempDir dir;
  rig::Compilation compiled;
};

const char* const kDescriptorProgram =
    "DEVICE 16C745\nDECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\nUSBINIT\nSTOP\n";

Descriptors ReadDescriptors(const rig::Assembly& a, std::vector<std::string>& faults) {
  const rig::SymbolTable& s = a.symbols;
  auto table = [&](const char* from, const char* to) {
    Table t = ReadTable(a, s.Value(from), s.Value(to));
    faults.insert(faults.end(), t.faults.begin(), t.faults.end());
    return t.bytes;
  };
  Descriptors d;
  d.device = table("Device@Desc", "Config@Desc");
  d.config = table("Config@Desc", "Config@End");
  d.report = table("Report@Desc", "Report@End");
  // The strings run to the end of the table: the first word that is no retlw.
  const auto hex = ReadHexBytes(a.hexPath);
  std::int64_t end = s.Value("String@Desc");
  while (hex.count(static_cast<std::uint32_t>(end * 2 + 1)) && (hex.at(static_cast<std::uint32_t>(end * 2 + 1)) & 0x3C) == 0x34) ++end;
  Table strings = ReadTable(a, s.Value("String@Desc"), end);
  faults.insert(faults.end(), strings.faults.begin(), strings.faults.end());
  d.strings = strings.bytes;
  return d;
}

TEST(UsbFirmware, DescriptorsReadAsAHostReadsThem) {
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", kDescriptorProgram);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  std::vector<std::string> faults;
  const Descriptors d = ReadDescriptors(compiled.assembly, faults);
  const auto more = CheckDescriptors(d, static_cast<int>(compiled.assembly.symbols.Value("STRING#COUNT")));
  faults.insert(faults.end(), more.begin(), more.end());
  for (const std::string& f : faults) ADD_FAILURE() << f;
  EXPECT_EQ(d.config.size(), 41u);
  EXPECT_EQ(d.report.size(), 25u);
}

// The host-side checker finds the faults a broken descriptor has.
TEST(UsbFirmware, DescriptorCheckerFindsFaults) {
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", kDescriptorProgram);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  std::vector<std::string> faults;
  const Descriptors good = ReadDescriptors(compiled.assembly, faults);
  const int strings = static_cast<int>(compiled.assembly.symbols.Value("STRING#COUNT"));
  ASSERT_TRUE(CheckDescriptors(good, strings).empty());
  struct Break {
    const char* what;
    void (*apply)(Descriptors&);
  };
  const Break breaks[] = {
      {"total length", [](Descriptors& d) { d.config[2] += 1; }},
      {"interface count", [](Descriptors& d) { d.config[4] = 2; }},
      {"endpoint count", [](Descriptors& d) { d.config[9 + 4] = 3; }},
      {"class", [](Descriptors& d) { d.config[9 + 5] = 0xFF; }},
      {"report length", [](Descriptors& d) { d.report.pop_back(); }},
      {"endpoint size", [](Descriptors& d) { d.config[27 + 4] = 64; }},
      {"packet size 0", [](Descriptors& d) { d.device[7] = 64; }},
      {"string type", [](Descriptors& d) { d.strings[1] = 2; }},
      {"string index", [](Descriptors& d) { d.device[15] = 9; }},
  };
  for (const Break& b : breaks) {
    Descriptors d = good;
    b.apply(d);
    EXPECT_FALSE(CheckDescriptors(d, strings).empty()) << b.what;
  }
}

// ---------------------------------------------------------------------------
// The request handler in gpsim.

constexpr std::uint32_t kUIR = 0x190, kUIE = 0x191, kUSTAT = 0x194, kUCTRL = 0x195, kUADDR = 0x196,
                        kUSWSTAT = 0x197, kUEP0 = 0x198, kUEP1 = 0x199;
constexpr std::uint32_t kBD0OST = 0x1A0, kBD0OBC = 0x1A1, kBD0OAL = 0x1A2, kBD0IST = 0x1A4, kBD0IBC = 0x1A5,
                        kBD0IAL = 0x1A6, kBD1OST = 0x1A8, kBD1OBC = 0x1A9, kBD1OAL = 0x1AA, kBD1IST = 0x1AC,
                        kBD1IBC = 0x1AD, kBD1IAL = 0x1AE, kBD2OST = 0x1B0, kBD2IST = 0x1B4;
constexpr std::uint32_t kEp0Out = 0x1B8, kEp0In = 0x1C0, kEp1Out = 0x1C8, kEp1In = 0x1D0;

std::string Hex(unsigned v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

// The host's and the SIE's side, as assembler lines of the test program.
class Host {
public:
  std::string text;
  std::vector<std::string> checks; // what check n (from 1) is

  void Line(const std::string& l) { text += "\t" + l + "\n"; }
  void Point(std::uint32_t address) {
    Line("movlw " + Hex(address & 0xFF));
    Line("movwf FSR");
    Line(address & 0x100 ? "bsf STATUS,7" : "bcf STATUS,7");
  }
  void Set(std::uint32_t address, std::uint8_t value) {
    Point(address);
    Line("movlw " + Hex(value));
    Line("movwf INDF");
    Line("bcf STATUS,7");
  }
  void Interrupt(std::uint8_t uir) {
    Set(kUIR, uir);
    Line("bsf PIR1,3");
    Line("nop");
  }
  // A SETUP token with its eight bytes on endpoint 0; the SIE stops packet
  // processing (PKT_DIS) until the firmware has read them.
  void Setup(std::vector<std::uint8_t> packet) {
    for (std::size_t j = 0; j < 8; ++j) Set(kEp0Out + static_cast<std::uint32_t>(j), packet[j]);
    Set(kBD0OBC, 8);
    Set(kBD0OST, 0x34); // PID SETUP, DATA0, the firmware owns it
    Set(kUSTAT, 0x00);
    Set(kUCTRL, 0x18);  // DEV_ATT, PKT_DIS
    Interrupt(0x08);
  }
  // The IN packet the firmware armed on endpoint 0 went out: the SIE gives
  // the descriptor back with PID IN, the data toggle kept.
  void InDone() {
    Point(kBD0IST);
    Line("movf INDF,w");
    Line("andlw 0x40");
    Line("iorlw 0x24");
    Line("movwf INDF");
    Line("bcf STATUS,7");
    Set(kUSTAT, 0x04);
    Interrupt(0x08);
  }
  // The host's zero-length OUT packet of a status stage (DATA1).
  void OutDone() {
    Set(kBD0OBC, 0);
    Set(kBD0OST, 0x44);
    Set(kUSTAT, 0x00);
    Interrupt(0x08);
  }
  // A check without a jump: the program is long enough to cross a code
  // page, and the flags survive movlw and movwf.
  void Expect(std::uint32_t address, std::uint8_t value, const std::string& what) {
    checks.push_back(what + " (" + Hex(address) + " = " + Hex(value) + ")");
    Point(address);
    Line("movf INDF,w");
    Line("bcf STATUS,7");
    Line("xorlw " + Hex(value));
    Line("movlw " + std::to_string(checks.size()));
    Line("btfss STATUS,2");
    Line("movwf LAST");
    Line("btfss STATUS,2");
    Line("incf ERRS,f"); // the program's own count of failing checks (bank 0)
  }
  // Back to bank 0 and PCLATH on this code's page for the compiled code after.
  void End() {
    Line("bcf STATUS,5");
    Line("bcf STATUS,6");
    Line("pagesel $");
  }
  // An IN packet armed on endpoint 0: owned by the SIE with the data toggle
  // and the bytes given.
  void ExpectIn(bool data1, const std::vector<std::uint8_t>& bytes, const std::string& what) {
    Expect(kBD0IST, data1 ? 0xC8 : 0x88, what + ": armed, DATA" + (data1 ? "1" : "0"));
    Expect(kBD0IBC, static_cast<std::uint8_t>(bytes.size()), what + ": byte count");
    for (std::size_t j = 0; j < bytes.size(); ++j)
      Expect(kEp0In + static_cast<std::uint32_t>(j), bytes[j], what + ": byte " + std::to_string(j));
  }
};

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t count) {
  from = std::min(from, b.size());
  return {b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(std::min(b.size(), from + count))};
}

TEST(UsbFirmware, RequestsOnEndpointZeroAndTransfersOnEndpointOne) {
  // The descriptors as the compiled program holds them, for the replies.
  Descriptors d;
  {
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", kDescriptorProgram);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    std::vector<std::string> faults;
    d = ReadDescriptors(compiled.assembly, faults);
    ASSERT_TRUE(faults.empty());
  }

  Host h;
  h.Line("movlw high Init@USB");
  h.Line("movwf PCLATH");
  h.Line("call Init@USB");
  h.Line("pagesel $");
  h.Expect(kUSWSTAT, 0, "after Init@USB: powered");
  h.Expect(kUIE, 0x39, "after Init@USB: the events taken");
  h.Expect(kUCTRL, 0x08, "after Init@USB: attached");

  h.Interrupt(0x01); // bus reset
  h.Expect(kUSWSTAT, 1, "reset: default state");
  h.Expect(kUADDR, 0, "reset: address 0");
  h.Expect(kUEP0, 0x06, "reset: control endpoint 0");
  h.Expect(kUEP1, 0, "reset: endpoint 1 off");
  h.Expect(kBD0OST, 0x80, "reset: EP0 OUT armed");
  h.Expect(kBD0OBC, 8, "reset: EP0 OUT takes eight bytes");
  h.Expect(kBD0OAL, 0xB8, "reset: EP0 OUT buffer");
  h.Expect(kBD0IAL, 0xC0, "reset: EP0 IN buffer");
  h.Expect(kBD1OST, 0x80, "reset: EP1 OUT held");
  h.Expect(kBD1IST, 0x80, "reset: EP1 IN held");
  h.Expect(kBD2OST, 0x80, "reset: EP2 OUT held");
  h.Expect(kUIR, 0, "reset: the events cleared");

  // GET_DESCRIPTOR (device), 64 bytes asked: 18 come, 8 + 8 + 2.
  h.Setup({0x80, 6, 0, 1, 0, 0, 64, 0});
  h.Expect(kUCTRL, 0x08, "setup: packet processing goes on");
  h.Expect(kBD0OST, 0x80, "setup: EP0 OUT armed again");
  h.ExpectIn(true, Slice(d.device, 0, 8), "device descriptor, packet 1");
  h.InDone();
  h.ExpectIn(false, Slice(d.device, 8, 8), "device descriptor, packet 2");
  h.InDone();
  h.ExpectIn(true, Slice(d.device, 16, 2), "device descriptor, packet 3");
  h.InDone();
  h.Expect(kBD0IST, 0x64, "device descriptor: nothing more (a short packet ended it)");
  h.OutDone();
  h.Expect(kBD0OST, 0x80, "status stage: EP0 OUT armed again");
  h.Expect(kBD0OBC, 8, "status stage: eight bytes");

  // SET_ADDRESS 5: the address takes effect after the status stage.
  h.Setup({0x00, 5, 5, 0, 0, 0, 0, 0});
  h.ExpectIn(true, {}, "SET_ADDRESS: zero-length status");
  h.Expect(kUADDR, 0, "SET_ADDRESS: not before the status stage");
  h.Expect(kUSWSTAT, 1, "SET_ADDRESS: still default");
  h.InDone();
  h.Expect(kUADDR, 5, "SET_ADDRESS: address 5");
  h.Expect(kUSWSTAT, 2, "SET_ADDRESS: addressed");

  // GET_DESCRIPTOR (configuration) as Windows asks first: 9 bytes.
  h.Setup({0x80, 6, 0, 2, 0, 0, 9, 0});
  h.ExpectIn(true, Slice(d.config, 0, 8), "configuration (9), packet 1");
  h.InDone();
  h.ExpectIn(false, Slice(d.config, 8, 1), "configuration (9), packet 2");
  h.InDone();
  h.Expect(kBD0IST, 0x24, "configuration (9): nothing more");
  h.OutDone();

  // The whole configuration: 41 bytes in six packets.
  h.Setup({0x80, 6, 0, 2, 0, 0, 255, 0});
  for (std::size_t p = 0; p < 6; ++p) {
    h.ExpectIn(p % 2 == 0, Slice(d.config, p * 8, 8), "configuration (255), packet " + std::to_string(p + 1));
    h.InDone();
  }
  h.Expect(kBD0IST, 0x24, "configuration (255): nothing more");
  h.OutDone();

  // String 2 (the product), and a string that does not exist: STALL.
  const std::size_t product = d.strings[0] + d.strings[d.strings[0]];
  h.Setup({0x80, 6, 2, 3, 9, 4, 255, 0});
  h.ExpectIn(true, Slice(d.strings, product, 8), "string 2, packet 1");
  h.OutDone(); // the host ends the transfer early
  h.Setup({0x80, 6, 3, 3, 9, 4, 255, 0});
  h.Expect(kUEP0, 0x07, "string 3: STALL");
  h.Interrupt(0x20);
  h.Expect(kUEP0, 0x06, "the STALL went out: endpoint 0 takes setups again");

  // The report descriptor (a request to the interface).
  h.Setup({0x81, 6, 0, 0x22, 0, 0, 0x19, 0});
  h.ExpectIn(true, Slice(d.report, 0, 8), "report descriptor, packet 1");
  h.OutDone();

  // SET_CONFIGURATION 2 does not exist; 1 configures the device.
  h.Setup({0x00, 9, 2, 0, 0, 0, 0, 0});
  h.Expect(kUEP0, 0x07, "SET_CONFIGURATION 2: STALL");
  h.Expect(kUSWSTAT, 2, "SET_CONFIGURATION 2: still addressed");
  h.Interrupt(0x20);
  h.Setup({0x00, 9, 1, 0, 0, 0, 0, 0});
  h.ExpectIn(true, {}, "SET_CONFIGURATION 1: zero-length status");
  h.Expect(kUSWSTAT, 3, "SET_CONFIGURATION 1: configured");
  h.Expect(kUEP1, 0x0E, "SET_CONFIGURATION 1: endpoint 1 in and out");
  h.Expect(kBD1OST, 0x88, "SET_CONFIGURATION 1: EP1 OUT armed, DATA0");
  h.Expect(kBD1OBC, 8, "SET_CONFIGURATION 1: EP1 OUT takes eight bytes");
  h.Expect(kBD1OAL, 0xC8, "SET_CONFIGURATION 1: EP1 OUT buffer");
  h.Expect(kBD1IST, 0x40, "SET_CONFIGURATION 1: EP1 IN held, the first packet DATA0");
  h.Expect(kBD1IAL, 0xD0, "SET_CONFIGURATION 1: EP1 IN buffer");
  h.InDone();

  // GET_CONFIGURATION, GET_STATUS (device), GET_INTERFACE, SET_IDLE.
  h.Setup({0x80, 8, 0, 0, 0, 0, 1, 0});
  h.ExpectIn(true, {1}, "GET_CONFIGURATION");
  h.OutDone();
  h.Setup({0x80, 0, 0, 0, 0, 0, 2, 0});
  h.ExpectIn(true, {0, 0}, "GET_STATUS (device)");
  h.OutDone();
  h.Setup({0x00, 3, 1, 0, 0, 0, 0, 0}); // SET_FEATURE remote wake-up
  h.ExpectIn(true, {}, "SET_FEATURE (remote wake-up)");
  h.InDone();
  h.Setup({0x80, 0, 0, 0, 0, 0, 2, 0});
  h.ExpectIn(true, {2, 0}, "GET_STATUS (device) after SET_FEATURE");
  h.OutDone();
  h.Setup({0x02, 3, 0, 0, 0x81, 0, 0, 0}); // SET_FEATURE halt, endpoint 1
  h.Expect(kUEP1, 0x0F, "SET_FEATURE (halt endpoint 1)");
  h.InDone();
  h.Setup({0x82, 0, 0, 0, 0x81, 0, 2, 0});
  h.ExpectIn(true, {1, 0}, "GET_STATUS (endpoint 1 halted)");
  h.OutDone();
  h.Setup({0x02, 1, 0, 0, 0x81, 0, 0, 0}); // CLEAR_FEATURE halt
  h.Expect(kUEP1, 0x0E, "CLEAR_FEATURE (halt endpoint 1)");
  h.InDone();
  h.Setup({0x81, 10, 0, 0, 0, 0, 1, 0});
  h.ExpectIn(true, {0}, "GET_INTERFACE");
  h.OutDone();
  h.Setup({0x21, 10, 0, 125, 0, 0, 0, 0}); // SET_IDLE 500 ms
  h.ExpectIn(true, {}, "SET_IDLE");
  h.InDone();
  h.Setup({0xA1, 2, 0, 0, 0, 0, 1, 0});
  h.ExpectIn(true, {125}, "GET_IDLE");
  h.OutDone();
  h.Setup({0xC0, 1, 0, 0, 0, 0, 0, 0}); // a vendor request
  h.Expect(kUEP0, 0x07, "a vendor request: STALL");
  h.Interrupt(0x20);
  h.Expect(kUSWSTAT, 3, "still configured");
  h.End();

  // Part two: the statements on endpoints 1 and 2, then the SIE's side.
  Host sie;
  for (std::uint8_t j = 0; j < 6; ++j) sie.Set(kEp1Out + j, static_cast<std::uint8_t>(0xA1 + j));
  sie.Set(kBD1OBC, 6);
  sie.Set(kBD1OST, 0x04); // an OUT packet, DATA0, back to the firmware
  sie.End();

  Host again; // a second packet, DATA1, of five bytes, for a three-byte buffer
  for (std::uint8_t j = 0; j < 5; ++j) again.Set(kEp1Out + j, static_cast<std::uint8_t>(0xB1 + j));
  again.Set(kBD1OBC, 5);
  again.Set(kBD1OST, 0x44);
  again.End();

  const std::string program =
      "DEVICE 16C745\nDECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\n"
      "DIM ERRS AS BYTE\nDIM LAST AS BYTE\n"
      "DIM OUTB[8] AS BYTE\nDIM INB[8] AS BYTE\nDIM SMALL[3] AS BYTE\nDIM GUARD[2] AS BYTE\n"
      "DIM HIBUF[8] AS BYTE AT 290\n"
      "DIM CNT AS BYTE\nDIM CNT2 AS WORD\nDIM CNT3 AS BYTE\nDIM I AS BYTE\n"
      "DIM TAKEN AS BYTE\nDIM REFUSED AS BYTE\nDIM NODATA AS BYTE\n"
      "ERRS = 0 : LAST = 0 : TAKEN = 0 : REFUSED = 0 : NODATA = 0\n"
      "CNT = 99 : CNT2 = 999 : CNT3 = 99 : GUARD[0] = $5A : GUARD[1] = $5B\n"
      "ASM\n" + h.text + "ENDASM\n"
      "FOR I = 0 TO 7 : OUTB[I] = I + 17 : HIBUF[I] = I + 33 : NEXT\n"
      // The first packet is taken; the second finds the endpoint busy.
      "USBOUT 1, OUTB, 5, Busy1\nTAKEN = TAKEN + 1\nGOTO Next1\nBusy1:\nREFUSED = REFUSED + 1\nNext1:\n"
      "USBOUT 1, HIBUF, 8, Busy2\nTAKEN = TAKEN + 1\nGOTO Next2\nBusy2:\nREFUSED = REFUSED + 1\nNext2:\n"
      // Endpoint 2 is not configured: nothing goes, nothing comes.
      "USBOUT 2, OUTB, 1, Busy3\nTAKEN = TAKEN + 1\nGOTO Next3\nBusy3:\nREFUSED = REFUSED + 1\nNext3:\n"
      "USBIN 2, INB, CNT, None1\nGOTO Next4\nNone1:\nNODATA = NODATA + 1\nNext4:\n"
      // Endpoint 1 OUT before the host sent anything.
      "USBIN 1, INB, CNT, None2\nGOTO Next5\nNone2:\nNODATA = NODATA + 1\nNext5:\n"
      "ASM\n" + sie.text + "ENDASM\n"
      "USBIN 1, HIBUF, CNT2, None3\nGOTO Next6\nNone3:\nNODATA = NODATA + 10\nNext6:\n"
      "ASM\n" + again.text + "ENDASM\n"
      "USBIN 1, SMALL, CNT3, None4\nGOTO Next7\nNone4:\nNODATA = NODATA + 100\nNext7:\n"
      "stop_here:\nGOTO stop_here\n";

  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "stop_here";
  request.processor = rig::GpsimProcessor("16F877A");
  request.maxCycles = 200'000;
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_FALSE(run.wasReset);

  ASSERT_LT(compiled.assembly.symbols.Value("ERRS"), 128);
  ASSERT_LT(compiled.assembly.symbols.Value("LAST"), 128);
  const unsigned last = run.Byte("LAST");
  EXPECT_EQ(run.Byte("ERRS"), 0) << "last failing check: "
                              << (last >= 1 && last <= h.checks.size() ? h.checks[last - 1] : std::to_string(last));

  // USBOUT: the first packet went to the endpoint, DATA0; the second found it busy.
  EXPECT_EQ(run.Byte("TAKEN"), 1);
  EXPECT_EQ(run.Byte("REFUSED"), 2);
  EXPECT_EQ(run.At(kBD1IST), 0x88);
  EXPECT_EQ(run.At(kBD1IBC), 5);
  for (std::uint32_t j = 0; j < 5; ++j) EXPECT_EQ(run.At(kEp1In + j), 17 + j) << j;
  EXPECT_EQ(run.At(kBD2IST), 0x80);
  // USBIN: nothing at first; then six bytes into an 8-byte buffer above 256
  // (IRP), then five bytes into a three-byte one, which takes three and
  // leaves the array after it alone; each time the endpoint is armed again
  // with the other data toggle.
  EXPECT_EQ(run.Byte("NODATA"), 2);
  EXPECT_EQ(run.Byte("CNT"), 99);
  EXPECT_EQ(run.Word("CNT2"), 6);
  for (std::uint32_t j = 0; j < 6; ++j) EXPECT_EQ(run.At(290 + j), 0xA1 + j) << j;
  EXPECT_EQ(run.At(296), 33 + 6);
  EXPECT_EQ(run.Byte("CNT3"), 3);
  const std::uint32_t small = static_cast<std::uint32_t>(compiled.assembly.symbols.Value("SMALL"));
  for (std::uint32_t j = 0; j < 3; ++j) EXPECT_EQ(run.At(small + j), 0xB1 + j) << j;
  ASSERT_EQ(compiled.assembly.symbols.Value("GUARD"), small + 3);
  EXPECT_EQ(run.At(small + 3), 0x5A);
  EXPECT_EQ(run.At(small + 4), 0x5B);
  EXPECT_EQ(run.At(kBD1OST), 0x88);
  EXPECT_EQ(run.At(kBD1OBC), 8);
}

} // namespace
