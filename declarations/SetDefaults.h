#pragma once
// Defaults files and the SET_DEFAULTS statement.
//
// A defaults file is an INI file in INC/DEFAULTS/ holding a stored set-up
// (crystal, bootloader, remarks, watchdog, macro parameters, the I2C, LCD,
// serial, keypad and hardware serial and I2C pins and modes). SET_DEFAULTS
// names one; its keys are written straight into the DECLARE settings without
// checks and without setting the declared flags.
#include <string>

namespace platform {
class IniFile;
}

// Reads the defaults file at path into State().Declare.
void ReadDefaultsFile(const std::string& path);

// Writes the values of an INI file already read into State().Declare; a key
// missing from it writes that setting's built-in default.
void ApplyDefaults(const platform::IniFile& ini);

// SET_DEFAULTS [=] name: reads INC/DEFAULTS/<name>.INI (the name matched
// without regard to case); a missing file is reported in the last pass only and
// leaves the settings as they stand.
void CompileSetDefaults();
