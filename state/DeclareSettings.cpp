#include "state/DeclareSettings.h"

std::uint32_t DefaultHbusBitrate(int xtal) {
  return static_cast<std::uint32_t>(xtal) * 1000u / 400u - 1u;
}

void DeclareSettings::SetPassDefaults(std::uint8_t core) {
  const int xtal = XTAL;
  const int icd = ICD_REQ;
  const int fsrChoice = ProgramFsrContextSave;
  const int pllCrystal = PllCrystal;
  *this = DeclareSettings{};
  XTAL = xtal;
  ICD_REQ = icd;
  ProgramFsrContextSave = fsrChoice;
  PllCrystal = pllCrystal;
  FSR_CONTEXT_SAVE = fsrChoice;

  const int quirn = core == 14 ? 1 : 0;
  QUIRN_COMPATIBLE_SIN = QUIRN_COMPATIBLE_COS = QUIRN_COMPATIBLE_SQR = quirn;
  if (core == 12) {
    SDA_PIN = {"PORTB", 0};
    SCL_PIN = {"PORTB", 1};
  }
  HBUS_BITRATE = DefaultHbusBitrate(XTAL);
}

void DeclareSettings::SetCompileDefaults() {
  XTAL = 4;
  ICD_REQ = 0;
  ProgramFsrContextSave = 1;
  PllCrystal = 0;
}
