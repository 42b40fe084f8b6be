// The device description file: the two numbered layouts, the value forms, the
// register list, the predefined rows and the fixed placements.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "state/CompilerState.h"
#include "core/DeviceFile.h"
#include "core/Symbols.h"
#include "tests/rig/TempDir.h"

namespace {

// A 14-bit file in the layout the generator writes, with the odd value forms
// the reader must take.
const char* const k14BitFile =
    "CORE            = 14\n"
    "AVAILABLE_RAM   = 368\n"
    "CODE_SPACE      = $2000\n"
    "PIC_PAGES       = 4\n"
    "ACTUAL_BANKS    = 3\n"
    "PORT_COUNT      = 5\n"
    "ONBOARD_ADC     = 8\n"
    "ADC_RESOLUTION  =10\n"
    "EEPROM_SIZE=256\n"
    "BANK0_START     = 0X20\n"
    "BANK0_END       = 127\n"
    "BANK1_START     = 160\n"
    "BANK1_END       = 239\n"
    "BANK2_START     = 272\n"
    "BANK2_END       = 367\n"
    "BANK3_START     = 400\n"
    "BANK3_END       = 495\n"
    "RAM_BANKS       = 4\n"
    "ONBOARD_UART    = 1\n"
    "ONBOARD_USB     = 0\n"
    "FLASH_CAPABLE   = FLASHY\n"
    "MSSP_TYPE       = 2\n"
    "EEPROM_ADDRESS  = $FFFF\n"
    "OSCCAL          = 0\n"
    "UNUSED          = 0\n"
    "ICD_CAPABLE     = 7\n"
    "ICD_RAM         = 112\n"
    "\n"
    "** HARDWARE REGISTERS **\n"
    "STATUS          = 3\n"
    "  \n"
    "PORTA           = 5\n"
    "PORTB           = 6\n"
    "PORTC           = 7\n"
    "TRISB           = 134\n"
    "TRISC           = 135\n"
    "** BITNAMES **\n"
    "NOT_READ        = 9\n"
    "** CONVERTER BITS **\n"
    "ADCON0.CHS3     = 5\n"
    "ADCON1.ADCS0    = 4\n";

std::string SixteenBitFile(int ramBanks) {
  std::string text = "CORE = 18\nAVAILABLE_RAM = 1536\nCODE_SPACE = 32768\nPORT_COUNT = 5\n"
                     "ONBOARD_ADC = 8\nADC_RESOLUTION = 10\nEEPROM_SIZE = 256\nRAM_BANKS = " +
                     std::to_string(ramBanks) + "\n";
  for (int bank = 0; bank < ramBanks; ++bank)
    text += "BANK" + std::to_string(bank) + "_START = " + std::to_string(bank * 256) + "\nBANK" +
            std::to_string(bank) + "_END = " + std::to_string(bank * 256 + 255) + "\n";
  text += "BANKA_START = 0\nBANKA_END = 127\nLFSR = 5\nONBOARD_UART = 1\nONBOARD_USB = 0\n"
          "FLASH_CAPABLE = 1\nMSSP_TYPE = 2\nEEPROM_ADDRESS = 15728640\nUNUSED = 0\nUNUSED = 0\n"
          "ICD_CAPABLE = 1\nICD_RAM = 244\n\n** HARDWARE REGISTERS **\nWREG = 4072\n** BITNAMES **\n";
  return text;
}

class DeviceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompilerState();
    State().CompilerFolder = dir.Path();
    std::filesystem::create_directories(dir.File("INC"));
  }
  void Install(const std::string& fileName, const std::string& text) { dir.Write("INC/" + fileName, text); }
  // Installs the device's P<device>.INF, chooses the device and loads its file.
  int Load(const std::string& device, const std::string& text) {
    Install("P" + device + ".INF", text);
    State().DeviceName = device;
    return LoadDeviceFile();
  }
  std::int32_t ValueOf(const std::string& name) {
    const int row = State().Variables.Find(name);
    EXPECT_GE(row, 0) << name;
    return row >= 0 ? State().Variables[static_cast<std::size_t>(row)].value : -999;
  }
  rig::TempDir dir;
};

TEST_F(DeviceFileTest, Reads14BitLayoutWithEveryValueForm) {
  State().DeviceChosen = true;
  ASSERT_EQ(Load("16TEST", k14BitFile), 1);
  const DeviceInfo& d = State().Device;
  EXPECT_EQ(d.CORE, 14);
  EXPECT_EQ(d.codeSpace, 8192);          // "$" hexadecimal
  EXPECT_EQ(d.BANK0_START, 32);          // "0X" hexadecimal
  EXPECT_EQ(d.ADC_RESOLUTION, 10);       // no blank after the separator
  EXPECT_EQ(d.EEPROM_SIZE, 256);         // no blanks at all
  EXPECT_EQ(d.FLASH_CAPABLE, 0);         // letters convert to 0
  EXPECT_EQ(d.eepromDataAddress, -1);    // 65535 is stored as -1
  EXPECT_EQ(d.PIC_PAGES, 4);
  EXPECT_EQ(d.filePicPages, 4);
  EXPECT_EQ(d.icdCapable, 1);            // any non-zero value
  EXPECT_EQ(d.icdRam, 112);
  EXPECT_EQ(d.ramTop, 495);              // BANK3_END for four banks
  EXPECT_TRUE(State().DeviceChosen);
  EXPECT_TRUE(State().FileBuffer.empty());
}

TEST_F(DeviceFileTest, Sixteen_BitPairsDecideWhereTheTailStarts) {
  for (int banks : {0, 3}) {
    ASSERT_EQ(Load("18TEST", SixteenBitFile(banks)), 1);
    const DeviceInfo& d = State().Device;
    EXPECT_EQ(d.CORE, CORE_16);
    EXPECT_EQ(d.BANKA_END, 127) << banks;
    EXPECT_EQ(d.lfsrCapable, 1) << banks;
    EXPECT_EQ(d.icdRam, 244) << banks;
    EXPECT_EQ(d.PIC_PAGES, 2);
    EXPECT_EQ(d.ACTUAL_BANKS, 2);
    if (banks == 3) {
      EXPECT_EQ(d.BANK2_END, 767);
      EXPECT_EQ(d.ramTop, 767);
    }
  }
}

TEST_F(DeviceFileTest, MissingFileClearsTheChoiceAndKeepsTheRecord) {
  State().DeviceName = "16F999";
  State().DeviceChosen = true;
  State().Device.codeSpace = 1234;
  EXPECT_EQ(LoadDeviceFile(), 0);
  EXPECT_FALSE(State().DeviceChosen);
  EXPECT_EQ(State().Device.codeSpace, 1234);
}

TEST_F(DeviceFileTest, RfDevicesAreNamedWithoutP) {
  Install("RF509AF.INF", k14BitFile);
  State().DeviceName = "RF509AF";
  EXPECT_EQ(LoadDeviceFile(), 1);
  State().DeviceName = "16TEST";  // its file would be P16TEST.INF, which is missing
  EXPECT_EQ(LoadDeviceFile(), 0);
}

TEST_F(DeviceFileTest, RegistersAliasesAndReservedNames) {
  ASSERT_EQ(Load("16TEST", k14BitFile), 1);
  State().Declare.XTAL = 20;
  DeclareDeviceRegisters();
  EXPECT_EQ(ValueOf("STATUS"), 3);
  EXPECT_EQ(ValueOf("TRISC"), 135);
  EXPECT_LT(State().Variables.Find("NOT_READ"), 0);
  // The bit names, and the converter's bits by register apart from them.
  const DeviceInfo& d = State().Device;
  EXPECT_EQ(d.bitNames, (std::unordered_set<std::string>{"NOT_READ"}));
  EXPECT_EQ(d.converterBits, (std::map<std::string, int>{{"ADCON0.CHS3", 5}, {"ADCON1.ADCS0", 4}}));
  // Three or more ports: the low port is PORTB, the high one PORTC.
  EXPECT_EQ(ValueOf("PORTLO"), 6);
  EXPECT_EQ(ValueOf("PORTHI"), 7);
  EXPECT_EQ(ValueOf("TRISHI"), 135);
  EXPECT_EQ(State().Variables[static_cast<std::size_t>(State().Variables.Find("PORTHI"))].text, "PORTC");
  EXPECT_EQ(ValueOf("XTAL"), 20);
  EXPECT_EQ(ValueOf("_DEFAULT_PIC_PAGES"), 4);
  EXPECT_EQ(ValueOf("MID$"), 0);
  EXPECT_EQ(State().Variables[static_cast<std::size_t>(State().Variables.Find("SIN"))].kind, SK_PREDEFINED);
}

// The registers come from the file as it is now: a file changed in place
// (or another folder's file of the same name) gives its own registers and
// bit names, and the same file read again gives the same rows again.
TEST_F(DeviceFileTest, RegistersFollowTheFileAsItIsNow) {
  ASSERT_EQ(Load("16TEST", k14BitFile), 1);
  DeclareDeviceRegisters();
  const std::size_t rows = State().Variables.Count();
  DeclareDeviceRegisters();
  EXPECT_EQ(State().Variables.Count(), rows);
  EXPECT_EQ(ValueOf("PORTC"), 7);
  std::string changed = k14BitFile;
  changed.replace(changed.find("PORTC           = 7"), 19, "PORTC           = 9\nEXTRA = 12");
  changed.replace(changed.find("NOT_READ"), 8, "NOT_WRITE");
  Install("P16TEST.INF", changed);
  DeclareDeviceRegisters();
  EXPECT_EQ(ValueOf("PORTC"), 9);
  EXPECT_EQ(ValueOf("EXTRA"), 12);
  EXPECT_EQ(State().Device.bitNames, (std::unordered_set<std::string>{"NOT_WRITE"}));
  Install("P16TEST.INF", k14BitFile);
  DeclareDeviceRegisters();
  EXPECT_EQ(ValueOf("PORTC"), 7);
  EXPECT_LT(State().Variables.Find("EXTRA"), 0);
  EXPECT_EQ(State().Variables.Count(), rows);
  EXPECT_TRUE(State().FileBuffer.empty());
}

TEST_F(DeviceFileTest, ContextSaveTakesTheTopOfBankZero) {
  ASSERT_EQ(Load("16TEST", k14BitFile), 1);
  auto& s = State();
  s.Dispatch.InterruptsOn = true;
  s.Declare.ProgramFsrContextSave = 1;
  DeclareDeviceRegisters();
  PlaceFixedSystemVariables();
  EXPECT_EQ(s.Device.BANK0_END, 123);
  DeclareDeviceRegisters();
  PlaceFixedAddressVariables();
  EXPECT_EQ(ValueOf("FSRSAVE"), 124);
  EXPECT_EQ(ValueOf("PSAVE"), 125);
  EXPECT_EQ(ValueOf("SSAVE"), 126);
  EXPECT_EQ(ValueOf("WSAVE"), 127);
}

TEST_F(DeviceFileTest, IcdReservesTheSaveSlotsInstead) {
  ASSERT_EQ(Load("16TEST", k14BitFile), 1);
  auto& s = State();
  s.Dispatch.InterruptsOn = true;
  s.Declare.ICD_REQ = 1;
  DeclareDeviceRegisters();
  PlaceFixedSystemVariables();
  DeclareDeviceRegisters();
  PlaceFixedAddressVariables();
  EXPECT_LT(s.Variables.Find("WSAVE"), 0);
  EXPECT_EQ(s.Device.BANK0_START, 36);
  EXPECT_EQ(s.Device.BANK1_START, 161);
  EXPECT_EQ(s.Device.BANK3_START, 401);
  EXPECT_EQ(s.Device.BANK0_END, 111);  // below the debugger's RAM
}

TEST_F(DeviceFileTest, TrisShadowsFollowTheLoadedDevice) {
  std::string onePort = k14BitFile;
  onePort.replace(onePort.find("= 14"), 4, "= 12");                       // CORE
  onePort.replace(onePort.find("PORT_COUNT      = 5") + 18, 1, "1");
  onePort.erase(onePort.find("TRISB"), onePort.find("** BITNAMES") - onePort.find("TRISB"));
  ASSERT_EQ(Load("12TEST", onePort), 1);
  MarkTrisShadows();
  DeclareDeviceRegisters();
  PlaceFixedSystemVariables();
  // One port: no TRISA shadow byte; TRISB at the first address, ZQ4 next.
  EXPECT_LT(State().Variables.Find("TRISA"), 0);
  EXPECT_EQ(ValueOf("TRISB"), 32);
  EXPECT_EQ(ValueOf("ZQ4"), 33);
  EXPECT_EQ(ValueOf("OPTION_REG"), 34);
}

}  // namespace
