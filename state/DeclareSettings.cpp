/*
 * Resets the settings and derives two timing figures from the crystal speed. The once-per-compile
 * reset must run before the first per-pass reset, which carries XTAL, ICD_REQ and the recorded
 * choices over from the object it overwrites.
 */
#include "state/DeclareSettings.h"

std::uint32_t DefaultHbusBitrate(int xtal) {
  // 4 MHz gives 4000 / 400 - 1 = 9.
  return static_cast<std::uint32_t>(xtal) * 1000u / 400u - 1u;
}

// The routine's own steps: the prescaler from (clock / 1024) / f, whose low
// byte picks 1, 4 or 16; then the period count (clock / 4 / prescaler) / f,
// which must be 1 to 256 (PR2 takes the count less one).
std::uint32_t HpwmLowestFrequency(int xtal) {
  const std::uint32_t clock = static_cast<std::uint32_t>(xtal) * 1000000u;
  auto fits = [&](std::uint32_t f) {
    const std::uint32_t q = ((clock >> 10) / f) & 255u;
    const int shift = q == 0 ? 0 : q < 4 ? 2 : 4;
    const std::uint32_t count = ((clock >> 2) >> shift) / f;
    return count >= 1 && count <= 256;
  };
  // Stops at the first frequency that does not fit; testing lowest > 1 first keeps f from becoming
  // 0, a division by zero. At 4 MHz it ends at 244: 62500 / 244 is 256, but 62500 / 243 is 257.
  std::uint32_t lowest = 65535;
  while (lowest > 1 && fits(lowest - 1)) --lowest;
  return lowest;
}

void DeclareSettings::SetPassDefaults(std::uint8_t core) {
  // Whatever must survive is copied out before the whole-object assignment below wipes it,
  // declared flags included.
  const int xtal = XTAL;
  const int icd = ICD_REQ;
  const int fsrChoice = ProgramFsrContextSave;
  const int pllCrystal = PllCrystal;
  const UsartInProgram usarts[2] = {
      {HSERIAL_BAUD, HSERIAL_TXSTA, declared.HSERIAL_BAUD, declared.HSERIAL_TXSTA, declared.HSERIAL_SPBRG},
      {HSERIAL2_BAUD, HSERIAL2_TXSTA, declared.HSERIAL2_BAUD, declared.HSERIAL2_TXSTA, declared.HSERIAL2_SPBRG}};
  const PinSetting ccpPins[2] = {CCP1_PIN, CCP2_PIN};
  *this = DeclareSettings{};
  usartInProgram[0] = usarts[0];
  usartInProgram[1] = usarts[1];
  ccpPinsInProgram[0] = ccpPins[0];
  ccpPinsInProgram[1] = ccpPins[1];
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
  // Must follow the restoring of XTAL, or the default 4 MHz would be used.
  HBUS_BITRATE = DefaultHbusBitrate(XTAL);
}

void DeclareSettings::SetCompileDefaults() {
  XTAL = 4;
  ICD_REQ = 0;
  ProgramFsrContextSave = 1;
  PllCrystal = 0;
}
