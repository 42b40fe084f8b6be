// CSTR and ESTR output items: texts kept in code memory (CDATA) and in the
// data EEPROM (EDATA), sent up to their 0 byte by HRSOUT, HSEROUT, RSOUT and
// DEBUG, at a label or constant address and at an address held in a
// variable. One program a device; the HRSOUT bytes are the writes to TXREG,
// the RSOUT bytes the frames decoded from the pin's writes. A second program
// a device takes the EEPROM and code readers away with #DISABLE: the texts
// must still arrive (on the 14-bit core through reader routines the program
// supplies itself, as the disabled forms require).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/TestNames.h"

namespace {

std::string Show(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
  return out;
}

struct StoredRun {
  std::string usart;     // the bytes written to TXREG
  std::string software;  // the frames decoded from PORTB.0
  std::string faults;
  int sentinel1 = -1, sentinel2 = -1;
};

// Each statement and what it sends; `soft` for RSOUT and DEBUG.
struct Item {
  const char* statement;
  const char* bytes;
  bool soft;
};

const Item kItems[] = {
    {"HRSOUT CSTR TXT, \"|\"", "Stored|", false},
    {"HRSOUT CSTR TXT2, CSTR EMPTY, \"|\"", "second|", false},
    {"HSEROUT [CSTR TXT2, 13]", "second\r", false},
    {"HRSOUT TXT, \"|\"", "Stored|", false},  // a bare label: the text at it
    {"HRSOUT ESTR 0, \"|\", ESTR E2, \"|\"", "EE1|two|", false},
    {"B = E2 : HRSOUT ESTR B, \"/\", ESTR EEMPTY, \"/\"", "two//", false},
    {"B = 1 : HRSOUT ESTR B, \"|\"", "E1|", false},
    {"RSOUT CSTR TXT, ESTR E2", "Storedtwo", true},
    {"B = 0 : DEBUG ESTR B, CSTR EMPTY, \"!\"", "EE1!", true},
};

const char* const kData =
    "EDATA \"EE1\", 0\nE2 EDATA \"two\", 0\nEEMPTY EDATA 0\n";
const char* const kCode = "TXT: CDATA \"Stored\", 0\nTXT2: CDATA \"second\", 0\nEMPTY: CDATA 0\n";

StoredRun RunItems(const std::string& device, const std::string& extra, const std::string& tail) {
  std::string source = "DEVICE " + device +
                       "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\nDECLARE SERIAL_BAUD 9600\n"
                       "DECLARE RSOUT_PIN PORTB.0\nDECLARE RSOUT_MODE TRUE\n" +
                       extra + "DIM S1 AS BYTE\nDIM B AS BYTE\nDIM S2 AS BYTE\n" + kData +
                       "S1 = 165 : S2 = 90\nHIGH PORTB.0\n";
  for (const Item& item : kItems) source += std::string(item.statement) + "\n";
  source += "DELAYMS 5\nFINISH:\nSTOP\n" + std::string(kCode) + tail;
  StoredRun result;
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  if (!compiled.Succeeded()) return result;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 6'000'000;
  const std::string log = dir.File("w.log");
  request.setup = {"log on " + log, "log w txreg", "log w portb"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  EXPECT_TRUE(run.reachedLabel) << run.output;
  if (!run.reachedLabel) return result;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "txreg")) result.usart += static_cast<char>(w.value);
  std::vector<rig::RegisterWrite> port = rig::RegisterWrites(log, "portb");
  // The first write is the program's HIGH: the line idles high before RSOUT.
  if (!port.empty()) port.erase(port.begin());
  for (const rig::Frame& f : rig::DecodeFrames(port, 0, 8, false, rig::CyclesPerBit(20, 9600), result.faults))
    result.software += static_cast<char>(f.data);
  result.sentinel1 = run.Byte("S1");
  result.sentinel2 = run.Byte("S2");
  return result;
}

void ExpectAllItems(const StoredRun& run, const std::string& device) {
  std::string usart, software;
  for (const Item& item : kItems) (item.soft ? software : usart) += item.bytes;
  EXPECT_EQ(Show(run.usart), Show(usart)) << device;
  EXPECT_EQ(Show(run.software), Show(software)) << device;
  EXPECT_EQ(run.faults, "") << device;
  EXPECT_EQ(run.sentinel1, 165) << device;
  EXPECT_EQ(run.sentinel2, 90) << device;
}

class StoredTextItems : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredTextItems, SendEveryTextUpToItsEnd) {
  ExpectAllItems(RunItems(GetParam(), "", ""), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Devices, StoredTextItems, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

// With the readers disabled the 16-bit senders read code and EEPROM
// themselves; the 14-bit senders call Ee@rd and c@read, which the program
// then brings (each returns the byte in W and leaves through i@nt as the
// library's own readers do).
TEST(StoredTextItemsDisabled, TextsStillArriveWithTheReadersDisabled) {
  ExpectAllItems(RunItems("18F452", "#DISABLE EREAD\n#DISABLE CREAD\n", ""), "18F452");
  // The 16F877A's EEADR and EEDATA lie in bank 2, EECON1 in bank 3.
  const std::string readers =
      "ASM\n"
      "Ee@rd\n\tbsf STATUS,6\n\tmovwf EEADR\n\tbsf STATUS,5\n\tbcf EECON1,EEPGD\n\tbsf EECON1,RD\n"
      "\tbcf STATUS,5\n\tmovf EEDATA,w\n\tincf EEADR,f\n\tbcf STATUS,6\n\treturn\n"
      "c@read\n\tbsf STATUS,6\n\tbsf STATUS,5\n\tbsf EECON1,EEPGD\n\tbsf EECON1,RD\n\tnop\n\tnop\n"
      "\tbcf STATUS,5\n\tmovf EEDATA,w\n\tbcf STATUS,6\n\treturn\n"
      "ENDASM\n";
  ExpectAllItems(RunItems("16F877A", "#DISABLE EREAD\n#DISABLE CREAD\n", readers), "16F877A");
}

} // namespace
