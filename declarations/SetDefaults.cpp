/*
 * Gives the DECLARE settings the values of a named defaults file. CompileSetDefaults reads the
 * name from the statement and looks it up in the defaults folder, ReadDefaultsFile loads what was
 * found, and ApplyDefaults copies it into State().Declare. ApplyDefaults assigns all its settings
 * on every run, so whatever they held before is overwritten, even by a file with a single key.
 */
#include "declarations/SetDefaults.h"

#include <iostream>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace {

// Port names are held as written, whatever their length.
std::string PortText(const platform::IniFile& ini, const char* section, const char* key,
                     const char* fallback) {
  return ini.ReadString(section, key, fallback);
}

} // namespace

void ApplyDefaults(const platform::IniFile& ini) {
  DeclareSettings& d = State().Declare;
  auto number = [&](const char* section, const char* key, int fallback) {
    return ini.ReadInteger(section, key, fallback);
  };
  // Switches are held as the numbers 1 and 0, not as bool.
  auto onOff = [&](const char* section, const char* key, bool fallback) {
    return ini.ReadSwitch(section, key, fallback) ? 1 : 0;
  };
  // The cast drops the sign without a range check: -1 in the file would be held as 4294967295.
  auto count = [&](const char* section, const char* key, int fallback) {
    return static_cast<std::uint32_t>(number(section, key, fallback));
  };
  // A pin's port (held as written, whatever its length) and its bit.
  auto pin = [&](PinSetting& p, const char* section, const char* portKey, const char* portFallback,
                 const char* bitKey, int bitFallback) {
    p.port = PortText(ini, section, portKey, portFallback);
    p.bit = number(section, bitKey, bitFallback);
  };
  // The fallback port of both I2C pins depends on the core, so the core must be known before the
  // defaults are applied. The bits fall back to 0 and 1 on either port.
  const char* busPort = IsCore12() ? "PORTB" : "PORTA";

  d.XTAL = number("GENERAL", "XTAL", 4);
  // Set even when the file has no XTAL key, so the fallback of 4 counts as a set value too.
  d.XtalSetInPass = true;
  d.BOOTLOADER = onOff("GENERAL", "BOOTLOADER_REQ", true);
  d.MACRO_PARAMS = onOff("GENERAL", "DISPLAY_PARAMS", true);
  d.REMARKS = onOff("GENERAL", "REMARKS_REQ", true);
  d.WATCHDOG = onOff("GENERAL", "WATCHDOG", false);

  pin(d.SDA_PIN, "I2C", "SDA_PORT", busPort, "SDA_PIN", 0);
  pin(d.SCL_PIN, "I2C", "SCL_PORT", busPort, "SCL_PIN", 1);

  // The data port and its first bit are two separate fields rather than a PinSetting, so they are
  // read one by one instead of through pin().
  d.LCD_DTPORT = PortText(ini, "LCD", "LCD_DTPORT", "PORTB");
  d.LCD_DTPIN = number("LCD", "LCD_DTPIN", 4);
  pin(d.LCD_RSPIN, "LCD", "LCD_RSPORT", "PORTB", "LCD_RSPIN", 3);
  pin(d.LCD_ENPIN, "LCD", "LCD_ENPORT", "PORTB", "LCD_ENPIN", 2);
  d.LCD_INTERFACE = count("LCD", "LCD_INTERFACE", 4);
  d.LCD_LINES = count("LCD", "LCD_LINES", 2);
  d.LCD_TYPE = count("LCD", "LCD_TYPE", 0);
  pin(d.LCD_RWPIN, "LCD", "LCD_RWPORT", "PORTE", "LCD_RWPIN", 0);
  pin(d.LCD_CS1PIN, "LCD", "LCD_CS1PORT", "PORTE", "LCD_CS1PIN", 1);
  pin(d.LCD_CS2PIN, "LCD", "LCD_CS2PORT", "PORTE", "LCD_CS2PIN", 2);
  d.INTERNAL_FONT = onOff("LCD", "INTERNAL_FONT", false);
  d.GLCD_CS_INVERT = onOff("LCD", "GLCD_INVERT_CS_REQ", false);

  d.RSOUT_MODE = count("SERIAL", "RSOUT_MODE", 1);
  d.RSIN_MODE = count("SERIAL", "RSIN_MODE", 1);
  d.RSOUT_PACE = count("SERIAL", "RSOUT_PACE", 0);
  d.RSIN_TIMEOUT = count("SERIAL", "RSIN_TIMEOUT", 10000);
  d.SERIAL_BAUD = count("SERIAL", "SERIAL_BAUD", 9600);
  pin(d.RSOUT_PIN, "SERIAL", "RSOUT_PORT", "PORTB", "RSOUT_PIN", 0);
  pin(d.RSIN_PIN, "SERIAL", "RSIN_PORT", "PORTB", "RSIN_PIN", 1);
  d.KEYPAD_PORT = PortText(ini, "KEYPAD", "KEYPAD_PORT", "PORTB");
  // The register values and the baud rates are read independently and none is worked out from
  // another: a file giving only HSER_BAUD leaves HSERIAL_SPBRG at 32.
  d.HSERIAL_SPBRG = count("SERIAL", "HSER_SPBRG", 32);
  d.HSERIAL_TXSTA = count("SERIAL", "HSER_TXSTA", 32);
  d.HSERIAL_RCSTA = count("SERIAL", "HSER_RCSTA", 144);
  d.HSERIAL_BAUD = count("SERIAL", "HSER_BAUD", 2400);
  d.HSERIAL2_SPBRG = count("SERIAL", "HSER2_SPBRG", 32);
  d.HSERIAL2_TXSTA = count("SERIAL", "HSER2_TXSTA", 32);
  d.HSERIAL2_RCSTA = count("SERIAL", "HSER2_RCSTA", 144);
  d.HSERIAL2_BAUD = count("SERIAL", "HSER2_BAUD", 2400);
  d.HBUS_BITRATE = count("HI2C", "HBUS_BITRATE", 9);
}

void ReadDefaultsFile(const std::string& path) {
  platform::IniFile ini;
  ini.Load(path);
  ApplyDefaults(ini);
}

void CompileSetDefaults() {
  CompilerState& st = State();
  // The equals sign is optional; the peek stops on it, so one step passes it.
  if (SkipBlanksPeekChar() == '=') ++st.Statement.cursor;
  ReadToken();
  const std::string name = st.Statement.wordBuffer;
  if (name.empty()) {
    ReportError(ERR_MISSING, "FILE NAME");
    return;
  }
  // The finder takes no path: a quoted name cannot lead out of the folder.
  if (auto path = platform::FindFileNoCase(st.DefaultsFolder, name + ".INI")) {
    ReadDefaultsFile(*path);
    return;
  }
  // Goes straight to std::cerr instead of through ReportError, unlike the missing name above,
  // because compiling carries on with the settings unchanged.
  if (st.CompilePass == 4)
    std::cerr << "Unrecognised DEFAULT file '" << name << "'\nUsing Compiler Defaults.\n";
}
