#pragma once
// Every DECLARE setting with its default and its declared flag.
//
// The settings are reset before every pass (SetPassDefaults), so each pass meets
// the program's DECLAREs from the same starting values; XTAL and ICD_REQ are
// reset once per compile (SetCompileDefaults). The statement compilers and the
// library writers read them; DECLARE, SET_DEFAULTS and REMARKS write them.
//
// Switches hold 0 or 1, numbers are unsigned 32-bit unless a narrower type is
// given. Pins and ports are held as the register's name, which the library
// writers place into the generated library unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

// A port bit: the register's name and the bit number 0 to 7.
struct PinSetting {
  std::string port;
  std::int32_t bit = 0;
};

// One flag per setting that may be declared once per pass (a second DECLARE of
// it in the pass is refused with a warning). WATCHDOG, BOOTLOADER and PIC_PAGES
// use theirs only to warn about a repeat; they obey it. Other parts read some of
// these to learn whether the program declared the setting.
struct DeclaredFlags {
  // compiler options
  bool MAX_MACRO_PARAMS = false, SIGNED_DWORD_TERMS = false;
  bool QUIRN_COMPATIBLE_SIN = false, QUIRN_COMPATIBLE_COS = false, QUIRN_COMPATIBLE_SQR = false;
  bool LIBRARY_CORE = false, FSR_CONTEXT_SAVE = false, BANK_SELECT_SWITCH = false;
  bool DEBUG_REQ = false, ICD_REQ = false, WATCHDOG = false, BOOTLOADER = false;
  bool XTAL = false, PLL_REQ = false, AVAILABLE_RAM = false;
  // software serial, I2C, shifting, pulses
  bool RSOUT_PIN = false, RSIN_PIN = false, SERIAL_BAUD = false, RSOUT_MODE = false;
  bool RSIN_MODE = false, RSOUT_PACE = false, RSIN_TIMEOUT = false, SERIAL_DATA = false;
  bool SERIAL_PARITY = false, SDA_PIN = false, SCL_PIN = false, BUS_DELAYMS = false;
  bool SLOW_BUS = false, INTERNAL_BUS = false, BUS_SCL = false, HBUS_BITRATE = false;
  bool SHIFT_DELAYUS = false, PULSIN_MAXIMUM = false, CCP1_PIN = false, CCP2_PIN = false;
  bool XIN_TRANSLATE = false, XOUT_TRANSLATE = false;
  // text LCD, graphic LCD, keypad
  bool LCD_DTPORT = false, LCD_DTPIN = false, LCD_RSPIN = false, LCD_ENPIN = false;
  bool LCD_RWPIN = false, LCD_CS1PIN = false, LCD_CS2PIN = false, LCD_INTERFACE = false;
  bool LCD_LINES = false, LCD_TYPE = false, INTERNAL_FONT = false, FONT_ADDR = false;
  bool GLCD_CS_INVERT = false, GLCD_STROBE_DELAY = false, GLCD_EXTERNAL_PRINT = false;
  bool GLCD_X_SIZE = false, GLCD_Y_SIZE = false, GLCD_CHAR_WIDTH = false;
  bool GLCD_CHAR_HEIGHT = false, FLOAT_DISPLAY_TYPE = false, KEYPAD_PORT = false;
  bool BUTTON_DELAY = false;
  // A/D converter
  bool ADIN_TAD = false, ADIN_STIME = false, ADIN_RES = false;
  // hardware serial ports
  bool HSERIAL_BAUD = false, HSERIAL_SPBRG = false, HSERIAL_TXSTA = false;
  bool HSERIAL_RCSTA = false, HSERIAL_CLEAR = false, HSERIAL_PARITY = false;
  bool HSERIAL2_BAUD = false, HSERIAL2_SPBRG = false, HSERIAL2_TXSTA = false;
  bool HSERIAL2_RCSTA = false, HSERIAL2_CLEAR = false, HSERIAL2_PARITY = false;
  // USB
  bool USB_DESCRIPTOR = false, USB_CLASS_FILE = false, USB_SHOW_ENUM = false;
  bool USB_COUNT_ERRORS = false;
  // device description
  bool CORE = false, PIC_PAGES = false, RAM_BANKS = false, ACTUAL_BANKS = false;
  bool BANK0_START = false, BANK0_END = false, BANK1_START = false, BANK1_END = false;
  bool BANK2_START = false, BANK2_END = false, BANK3_START = false, BANK3_END = false;
  bool ONBOARD_ADC = false, ADC_RESOLUTION = false, EEPROM_SIZE = false;
  bool ONBOARD_UART = false, ONBOARD_USB = false, FLASH_CAPABLE = false, MSSP_TYPE = false;
};

struct DeclareSettings {
  // ---- compiler options ----
  int WARNINGS = 1;               // 0 stops warnings from being recorded
  int REMINDERS = 1;              // 0 stops reminders from being recorded
  int REMARKS = 1;                // source-line remarks in the assembler output
  int MACRO_PARAMS = 1;           // " Variable" description lines of macro calls
  int SHOW_EXPRESSION_PARTS = 0;
  int LABEL_BANK_RESETS = 0;
  std::uint8_t MAX_MACRO_PARAMS = 20; // parameter places of every macro, 1 to 30
  int SHOW_SYSTEM_VARIABLES = 0;  // once 1, later DECLAREs of it are ignored
  int OPTIMISE_BIT_TEST = 0;
  int BYTE_MATH = 0;
  int SIGNED_DWORD_TERMS = 0;
  int QUIRN_COMPATIBLE_SIN = 0;   // 1 on the 14-bit core
  int QUIRN_COMPATIBLE_COS = 0;
  int QUIRN_COMPATIBLE_SQR = 0;
  int LIBRARY_CORE = 1;           // 0 leaves vectors, routines and start-up out
  int FSR_CONTEXT_SAVE = 1;
  int BANK_SELECT_SWITCH = 0;
  int DEBUG_REQ = 0;
  int ICD_REQ = 0;                // per compile, not per pass
  int WATCHDOG = 0;
  int BOOTLOADER = 1;             // bootloader on
  int BOOTLOADER_LOW_MEMORY = 0;  // 1: the bootloader sits in low memory
  int XTAL = 4;                   // MHz; 3 stands for 3.58, 14 for 14.32; per compile
  int PLL_REQ = 0;

  // RAM reservations of the 16-bit core (STACK_SIZE, RESERVE_RAM) in this pass.
  bool StackReserved = false;
  bool RamReserved = false;
  std::uint32_t StackSize = 0;

  // ---- software serial, I2C bus, shifting and pulses ----
  PinSetting RSOUT_PIN{"PORTB", 0};
  PinSetting RSIN_PIN{"PORTB", 1};
  std::uint32_t SERIAL_BAUD = 9600;
  std::uint32_t RSOUT_MODE = 1;   // 1 inverted, 0 true
  std::uint32_t RSIN_MODE = 1;
  std::uint32_t RSOUT_PACE = 0;
  std::uint32_t RSIN_TIMEOUT = 10000;
  std::uint32_t SERIAL_DATA = 0;
  std::uint32_t SERIAL_PARITY = 0; // 1 odd, 0 even (opposite of the hardware ports)
  PinSetting SDA_PIN{"PORTA", 0};  // PORTB.0 on the 12-bit core
  PinSetting SCL_PIN{"PORTA", 1};  // PORTB.1 on the 12-bit core
  int SLOW_BUS = 0;
  int INTERNAL_BUS = 0;
  int BUS_SCL = 0;
  std::uint32_t HBUS_BITRATE = 9;  // register value by default, kHz when declared
  std::uint32_t SHIFT_DELAYUS = 0;
  std::uint32_t PULSIN_MAXIMUM = 0;
  PinSetting CCP1_PIN{"PORTB", 2};
  PinSetting CCP2_PIN{"PORTC", 1};
  int XIN_TRANSLATE = 0;
  int XOUT_TRANSLATE = 0;

  // ---- text LCD, graphic LCD and keypad ----
  std::string LCD_DTPORT = "PORTB"; // also the port of LCD_DTPIN
  std::int32_t LCD_DTPIN = 4;       // first data bit on LCD_DTPORT
  PinSetting LCD_RSPIN{"PORTB", 3};
  PinSetting LCD_ENPIN{"PORTB", 2};
  PinSetting LCD_RWPIN{"PORTE", 0};
  PinSetting LCD_CS1PIN{"PORTE", 1};
  PinSetting LCD_CS2PIN{"PORTE", 2};
  std::uint32_t LCD_INTERFACE = 4;  // 4 or 8
  std::uint32_t LCD_LINES = 2;      // 1, 2 or 4
  std::uint32_t LCD_TYPE = 0;       // 0 alphanumeric, 1 graphic
  int INTERNAL_FONT = 0;
  std::uint32_t FONT_ADDR = 0;
  int GLCD_CS_INVERT = 0;
  std::uint32_t GLCD_STROBE_DELAY = 0;
  std::string GLCD_EXTERNAL_PRINT;  // subroutine name
  bool GlcdExternalPrintFound = false; // its include file exists in INC
  std::uint16_t GLCD_X_SIZE = 128;
  std::uint16_t GLCD_Y_SIZE = 64;
  std::uint8_t GLCD_CHAR_WIDTH = 8;
  std::uint8_t GLCD_CHAR_HEIGHT = 8;
  std::uint32_t FLOAT_DISPLAY_TYPE = 0; // 0 standard, 1 large
  std::string KEYPAD_PORT = "PORTB";
  std::uint32_t BUTTON_DELAY = 50;

  // ---- A/D converter ----
  std::uint32_t ADIN_TAD = 3;       // 0 2_FOSC, 1 8_FOSC, 2 32_FOSC, 3 FRC, or a number
  std::uint32_t ADIN_STIME = 50;    // also declared as ADIN_DELAY
  std::uint32_t ADIN_RES = 0;
  // The width the ADIN statements of this pass stored their result at (0
  // before the first): a DECLARE ADIN_RES below them must keep the one
  // converter routine reading at it.
  std::uint32_t AdinReadWidth = 0;

  // ---- hardware serial ports (1 = even parity) ----
  std::uint32_t HSERIAL_BAUD = 2400, HSERIAL2_BAUD = 2400;
  std::uint32_t HSERIAL_SPBRG = 32, HSERIAL2_SPBRG = 32;
  std::uint32_t HSERIAL_TXSTA = 32, HSERIAL2_TXSTA = 32;
  std::uint32_t HSERIAL_RCSTA = 144, HSERIAL2_RCSTA = 144;
  int HSERIAL_CLEAR = 1, HSERIAL2_CLEAR = 1;
  std::uint32_t HSERIAL_PARITY = 0, HSERIAL2_PARITY = 0;

  // A USART's rate settings as the whole program gave them, kept from the
  // pass before (the first and the second USART): a check at one line sees
  // the DECLAREs that follow it.
  struct UsartInProgram {
    std::uint32_t baud = 2400, txsta = 32;
    bool baudDeclared = false, txstaDeclared = false, spbrgDeclared = false;
  };
  UsartInProgram usartInProgram[2];
  // CCP1_PIN and CCP2_PIN as the whole program gave them, kept from the pass
  // before: HPWM's reminder of the device's own pin sees a DECLARE that
  // follows the statement, as the library does.
  PinSetting ccpPinsInProgram[2] = {{"PORTB", 2}, {"PORTC", 1}};

  // ---- USB ----
  std::string USB_DESCRIPTOR;       // file name as written between the quotes
  std::string USB_CLASS_FILE;
  int USB_SHOW_ENUM = 0;
  int USB_COUNT_ERRORS = 0;

  // The device-description settings (CORE, PIC_PAGES, RAM_BANKS, BANKn_START ...)
  // are stored straight into DeviceInfo; only their declared flags live here.

  DeclaredFlags declared;

  // What the program chose for FSR_CONTEXT_SAVE, recorded from pass 1 on and
  // kept for the whole compile: each pass starts from it, so the fixed RAM
  // placements made before a pass compiles any DECLARE follow the program.
  int ProgramFsrContextSave = 1;

  // XTAL was set in this pass (DECLARE XTAL or a defaults file), and the
  // crystal that PLL_REQ multiplied in an earlier pass (0: none). PLL_REQ
  // multiplies the crystal, not a product left over from the pass before.
  bool XtalSetInPass = false;
  int PllCrystal = 0;

  // Puts every setting and declared flag back to its default for a new pass.
  // XTAL, ICD_REQ and the program's recorded choices are kept; FSR_CONTEXT_SAVE
  // starts from the program's choice. Defaults that
  // depend on the core or on XTAL follow `core` (12, 14 or 18) and the XTAL in
  // force now.
  void SetPassDefaults(std::uint8_t core);

  // Once per compile, before pass 1: XTAL 4 MHz, ICD_REQ off, no recorded
  // choices.
  void SetCompileDefaults();
};

// The HBUS_BITRATE register value for 100 kHz at the given XTAL.
std::uint32_t DefaultHbusBitrate(int xtal);

// The lowest frequency in Hz that HPWM's run-time routine makes at a crystal
// of xtal MHz: below it Timer2's period exceeds 256 counts of its largest
// prescaler (16). Every frequency from it up to 65535 Hz is reachable.
std::uint32_t HpwmLowestFrequency(int xtal);
