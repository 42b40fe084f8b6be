#include "state/LibraryFlags.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace {

template <typename Flag> struct NamedFlag {
  std::string_view name;
  Flag flag;
};

#define TAVRIN_REQUEST_ROW(name) NamedFlag<RequestFlag>{#name, &LibraryRequestFlags::name},
#define TAVRIN_DISABLE_ROW(name) NamedFlag<DisableFlag>{#name, &LibraryDisableFlags::name},
constexpr NamedFlag<RequestFlag> kRequestFlags[] = {TAVRIN_REQUEST_FLAGS(TAVRIN_REQUEST_ROW)};
constexpr NamedFlag<DisableFlag> kDisableFlags[] = {TAVRIN_DISABLE_FLAGS(TAVRIN_DISABLE_ROW)};
#undef TAVRIN_REQUEST_ROW
#undef TAVRIN_DISABLE_ROW

using R = LibraryRequestFlags;
using D = LibraryDisableFlags;

// The names #ENABLE accepts and the request flags each sets.
const EnableName kEnableNames[] = {
    // maths
    {"COS", {&R::NeedCos}}, {"SIN", {&R::NeedSin}}, {"REVERSE", {&R::NeedR_bs}},
    {"REVERSE32", {&R::NeedR_bs32}}, {"DIG", {&R::NeedDig}}, {"DIG32", {&R::NeedDig_32}},
    {"NEGATE", {&R::NeedN_gt}}, {"NEGATE32", {&R::NeedN_gt32}}, {"LEFTSHIFT", {&R::NeedL_sh}},
    {"RIGHTSHIFT", {&R::NeedR_sh}}, {"LEFTSHIFT32", {&R::NeedLl_sll}},
    {"RIGHTSHIFT32", {&R::NeedLl_slr}}, {"MULTIPLY", {&R::NeedM_py}}, {"DIVIDE", {&R::NeedD_vd}},
    {"LONG_DIVIDE", {&R::NeedL_div}}, {"LONG_MODULUS", {}}, {"LONG_MULTIPLY", {&R::NeedAl_mul}},
    {"DIV32", {&R::NeedDv_32}}, {"ABS", {&R::NeedAb_s}}, {"ABS32", {&R::NeedAbs_w32}},
    {"DCD", {&R::NeedDc_d}}, {"NCD", {&R::NeedNc_d}}, {"MAX", {&R::NeedMa_x}},
    {"MIN", {&R::NeedMi_n}}, {"SQRL", {&R::NeedSqr_w}}, {"RANDOM", {&R::NeedRn_dm}},
    // float
    {"FP_ADD", {&R::NeedFPA_32}}, {"FP_SUB", {&R::NeedFPS_32}}, {"FP_MULTIPLY", {&R::NeedFPM_32}},
    {"FP_DIVIDE", {&R::NeedFPD_32}}, {"FLOAT_TO_DWORD", {&R::NeedINT_3232}},
    {"BYTE_TO_FLOAT", {&R::NeedFLO_0832U}}, {"WORD_TO_FLOAT", {&R::NeedFLO_1632U}},
    {"DWORD_TO_FLOAT", {&R::NeedFLO_3232S}}, {"FP_SQR", {&R::NeedFP_SQR}},
    {"FP_TAN", {&R::NeedFP_TAN}}, {"FP_ATAN", {&R::NeedFP_ATAN}}, {"FP_ASIN", {&R::NeedFP_ASIN}},
    {"FP_ACOS", {&R::NeedFP_ACOS}}, {"FP_EXP", {&R::NeedFP_EXP}}, {"FP_LOG", {&R::NeedFP_LOG}},
    {"FP_LOG10", {&R::NeedFP_LOG10}}, {"FP_POW", {&R::NeedFP_POW}},
    {"FP_DISPLAY", {&R::NeedOut_float}},
    // pins and strings
    {"TOGGLE", {&R::NeedT_gl}}, {"CONV_BIT", {&R::NeedC_bt}}, {"BUTTON", {&R::NeedBut_n}},
    {"CSTR", {&R::NeedC_strout}}, {"CSTR_STR", {&R::NeedC_strstr}}, {"ESTR", {&R::NeedE_strout}},
    {"ESTR_STR", {&R::NeedE_strstr}}, {"SINGLE_BANK_STR_OUT", {&R::NeedSb_strout}},
    {"MULTIPLE_BANK_STR_OUT", {&R::NeedMb_strout}}, {"FIND_ADDRESS", {&R::NeedFind_address}},
    {"LOOKUPL", {&R::NeedL_kl}}, {"FIN", {&R::NeedI_nt}},
    // pulses
    {"HPWM", {&R::NeedH_pwm}}, {"PWM", {&R::NeedPwm}}, {"RCIN", {&R::NeedRc_inn}},
    {"POT", {&R::NeedPotn}}, {"PULSIN", {&R::NeedP_inn}}, {"PULSOUT", {&R::NeedP_outn}},
    {"COUNTER", {&R::NeedC_ntn}},
    // serial
    {"RSINTO", {&R::NeedRsin2}}, {"RSIN", {&R::NeedRsin}}, {"RSOUT", {&R::NeedRsout}},
    {"HRSIN", {&R::NeedHrsin}}, {"HRSINTO", {&R::NeedHrsin2}}, {"HRSOUT", {&R::NeedHrsout}},
    {"HRSIN2", {&R::NeedHrsin_2}}, {"HRSIN2TO", {&R::NeedHrsinto_2}},
    {"HRSOUT2", {&R::NeedHrsout_2}},
    // text LCD and number output
    {"LCD_CLS", {&R::NeedCls}}, {"LCD_CURSOR", {&R::NeedLcd_cur}}, {"PRINT", {&R::NeedPrint}},
    {"OUTDEC", {&R::NeedOut_dec}}, {"OUTSDEC", {&R::NeedOut_sdec}}, {"OUTBIN", {&R::NeedOut_bin}},
    {"OUTSBIN", {&R::NeedOut_sbin}}, {"OUTHEX", {&R::NeedOut_hex}},
    {"OUTSHEX", {&R::NeedOut_shex}}, {"OUTDEC32", {&R::NeedOut_dec32}},
    {"OUTBIN32", {&R::NeedOut_bin32}}, {"OUTHEX32", {&R::NeedOut_hex32}},
    {"OUTSDEC32", {&R::NeedOut_sdec32}}, {"OUTSBIN32", {&R::NeedOut_sbin32}},
    {"OUTSHEX32", {&R::NeedOut_shex32}},
    // graphic LCD
    {"GLCD_CURSOR", {&R::NeedGlcd_cur}}, {"GLCD_CLS", {&R::NeedGlcd_cls}},
    {"GLCD_STROBE", {&R::NeedTg_l}}, {"GLCD_CHECK_PAGE", {&R::NeedCheck_page}},
    {"GLCD_SETUP", {&R::NeedSetup_lcd}}, {"GLCD_READBYTE", {&R::NeedRead_Byte}},
    {"GLCD_PUTBYTE", {&R::NeedGlcd_p}}, {"GLCD_GETBYTE", {&R::NeedGlcd_g}},
    {"GLCD_GETPOS", {&R::NeedGetbit_pos}}, {"GLCD_PIXEL", {&R::NeedP_xl}},
    {"GLCD_PLOT", {&R::NeedLcd_plot}}, {"GLCD_CIRCLE", {&R::NeedCir_cle}},
    {"GLCD_BOX", {&R::NeedB_ox}}, {"GLCD_LINE", {&R::NeedL_ne}},
    {"GLCD_LINETO", {&R::NeedL_ne_exit}},
    // I2C
    {"BUSOUT", {&R::NeedBusout}}, {"BUSOUTB", {&R::NeedBusoutb}}, {"BUSIN", {&R::NeedBusin}},
    {"BUSINB", {&R::NeedBusinb}}, {"BSTART", {&R::NeedBus_strt}},
    {"HBUSOUT", {&R::NeedHbusout, &R::NeedMsspInit}},
    {"HBUSOUTB", {&R::NeedHbusoutb, &R::NeedMsspInit}},
    {"HBUSIN", {&R::NeedHbusin, &R::NeedMsspInit}},
    {"HBUSINB", {&R::NeedHbusinb, &R::NeedMsspInit}},
    {"HBSTART", {&R::NeedHbus_strt, &R::NeedMsspInit}},
    {"HBRESTART", {&R::NeedHbus_restrt, &R::NeedMsspInit}},
    // timing, A/D, shifting, 1-wire, X-10, keypad, sound
    {"ADIN", {&R::NeedRd_ad}}, {"SHOUT", {&R::NeedSh_ot}}, {"SHIN", {&R::NeedSh_in}},
    {"SLEEP", {&R::NeedDl_s}}, {"SNOOZE", {&R::NeedSn_ze}}, {"DELAYMS", {&R::NeedDl_ms}},
    {"DELAYUS", {&R::NeedDl_us}}, {"OREAD", {&R::NeedOw_in}}, {"OWRITE", {&R::NeedOw_out}},
    {"OWRESET1", {&R::NeedOw_rst1}}, {"OWRESET2", {&R::NeedOw_rst2}}, {"XIN", {&R::NeedX_in}},
    {"XOUT", {&R::NeedX_out}}, {"INKEY", {&R::NeedInkey}}, {"SOUND", {&R::NeedNoise}},
    {"SOUND2", {&R::NeedSnd_2}}, {"FREQOUT", {&R::NeedFr_out}}, {"DTMFOUT", {&R::NeedDtmf_o}},
    // EEPROM and code memory
    {"EREAD", {&R::NeedEe_rd}}, {"EWRITE", {&R::NeedEe_wr}}, {"CREAD", {&R::NeedC_read}},
    {"READIT", {&R::NeedRead_dat}}, {"CWRITE", {&R::NeedC_write}}, {"CERASE", {&R::NeedC_erase}},
};

// The names #DISABLE accepts: each sets Disable + the name, but for the one
// name that stands for the nine low-level graphic LCD routines.
#define TAVRIN_DISABLE_NAME(name) DisableName{#name, {&D::Disable##name}},
const DisableName kDisableNames[] = {
    TAVRIN_DISABLE_NAME(COS) TAVRIN_DISABLE_NAME(SIN) TAVRIN_DISABLE_NAME(MULTIPLY)
    TAVRIN_DISABLE_NAME(DIVIDE) TAVRIN_DISABLE_NAME(HPWM) TAVRIN_DISABLE_NAME(BUTTON)
    TAVRIN_DISABLE_NAME(RSINTO) TAVRIN_DISABLE_NAME(RSIN) TAVRIN_DISABLE_NAME(RSOUT)
    TAVRIN_DISABLE_NAME(HRSINTO) TAVRIN_DISABLE_NAME(HRSIN) TAVRIN_DISABLE_NAME(HRSOUT)
    TAVRIN_DISABLE_NAME(HRSIN2TO) TAVRIN_DISABLE_NAME(HRSIN2) TAVRIN_DISABLE_NAME(HRSOUT2)
    TAVRIN_DISABLE_NAME(LCD_CLS) TAVRIN_DISABLE_NAME(LCD_CURSOR) TAVRIN_DISABLE_NAME(CURSOR)
    TAVRIN_DISABLE_NAME(PRINT) TAVRIN_DISABLE_NAME(GLCD_CLS) TAVRIN_DISABLE_NAME(GLCD_STROBE)
    TAVRIN_DISABLE_NAME(GLCD_CHECK_PAGE) TAVRIN_DISABLE_NAME(GLCD_SETUP)
    TAVRIN_DISABLE_NAME(GLCD_READBYTE) TAVRIN_DISABLE_NAME(GLCD_PUTBYTE)
    TAVRIN_DISABLE_NAME(GLCD_GETBYTE) TAVRIN_DISABLE_NAME(GLCD_GETPOS)
    TAVRIN_DISABLE_NAME(GLCD_PIXEL) TAVRIN_DISABLE_NAME(GLCD_PLOT)
    TAVRIN_DISABLE_NAME(GLCD_CURSOR) TAVRIN_DISABLE_NAME(GLCD_CIRCLE)
    TAVRIN_DISABLE_NAME(GLCD_BOX) TAVRIN_DISABLE_NAME(GLCD_LINE)
    DisableName{"GLCD_LOW_LEVEL",
                {&D::DisableGLCD_STROBE, &D::DisableGLCD_CHECK_PAGE, &D::DisableGLCD_SETUP,
                 &D::DisableGLCD_READBYTE, &D::DisableGLCD_PUTBYTE, &D::DisableGLCD_GETBYTE,
                 &D::DisableGLCD_GETPOS, &D::DisableGLCD_PIXEL, &D::DisableGLCD_PLOT}},
    TAVRIN_DISABLE_NAME(BUSOUT) TAVRIN_DISABLE_NAME(BUSOUTB) TAVRIN_DISABLE_NAME(BUSIN)
    TAVRIN_DISABLE_NAME(BUSINB) TAVRIN_DISABLE_NAME(BSTART) TAVRIN_DISABLE_NAME(HBUSOUT)
    TAVRIN_DISABLE_NAME(HBUSOUTB) TAVRIN_DISABLE_NAME(HBUSIN) TAVRIN_DISABLE_NAME(HBUSINB)
    TAVRIN_DISABLE_NAME(HBSTART) TAVRIN_DISABLE_NAME(HBRESTART) TAVRIN_DISABLE_NAME(ADIN)
    TAVRIN_DISABLE_NAME(SHOUT) TAVRIN_DISABLE_NAME(SHIN) TAVRIN_DISABLE_NAME(SLEEP)
    TAVRIN_DISABLE_NAME(SNOOZE) TAVRIN_DISABLE_NAME(DELAYMS) TAVRIN_DISABLE_NAME(DELAYUS)
    TAVRIN_DISABLE_NAME(RCIN) TAVRIN_DISABLE_NAME(POT) TAVRIN_DISABLE_NAME(OREAD)
    TAVRIN_DISABLE_NAME(OWRITE) TAVRIN_DISABLE_NAME(OWRESET1) TAVRIN_DISABLE_NAME(OWRESET2)
    TAVRIN_DISABLE_NAME(PWM) TAVRIN_DISABLE_NAME(PULSIN) TAVRIN_DISABLE_NAME(PULSOUT)
    TAVRIN_DISABLE_NAME(XIN) TAVRIN_DISABLE_NAME(XOUT) TAVRIN_DISABLE_NAME(COUNTER)
    TAVRIN_DISABLE_NAME(INKEY) TAVRIN_DISABLE_NAME(RANDOM) TAVRIN_DISABLE_NAME(SOUND)
    TAVRIN_DISABLE_NAME(SOUND2) TAVRIN_DISABLE_NAME(EREAD) TAVRIN_DISABLE_NAME(EWRITE)
    TAVRIN_DISABLE_NAME(CREAD) TAVRIN_DISABLE_NAME(READIT) TAVRIN_DISABLE_NAME(FREQOUT)
    TAVRIN_DISABLE_NAME(DTMFOUT)};
#undef TAVRIN_DISABLE_NAME

template <typename Row, std::size_t N>
const Row* FindByName(const Row (&rows)[N], std::string_view name) {
  for (const Row& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

} // namespace

void LibraryRequestFlags::ClearForPass() {
  const bool dv32 = NeedDv_32, dv32w = NeedDv_32w;
  *this = LibraryRequestFlags{};
  NeedDv_32 = dv32;
  NeedDv_32w = dv32w;
}

RequestFlag FindRequestFlag(std::string_view name) {
  const auto* row = FindByName(kRequestFlags, name);
  return row ? row->flag : nullptr;
}

DisableFlag FindDisableFlag(std::string_view name) {
  const auto* row = FindByName(kDisableFlags, name);
  return row ? row->flag : nullptr;
}

RequestFlag FindRoutineFlag(std::string_view label) {
  if (label.empty()) return nullptr;
  std::string name = "Need";
  name += static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  for (char c : label.substr(1)) name += c == '@' ? '_' : c;
  return FindRequestFlag(name);
}

DisableFlag FindDisableKeyword(std::string_view keyword) {
  return keyword.empty() ? nullptr : FindDisableFlag("Disable" + std::string(keyword));
}

std::string_view RequestFlagName(RequestFlag flag) {
  for (const auto& row : kRequestFlags)
    if (row.flag == flag) return row.name;
  return {};
}

std::string_view DisableFlagName(DisableFlag flag) {
  for (const auto& row : kDisableFlags)
    if (row.flag == flag) return row.name;
  return {};
}

const EnableName* FindEnableName(std::string_view name) { return FindByName(kEnableNames, name); }
const DisableName* FindDisableName(std::string_view name) { return FindByName(kDisableNames, name); }

void SetFlags(const EnableName& row, LibraryRequestFlags& requests) {
  for (RequestFlag flag : row.flags)
    if (flag) requests.*flag = true;
}

void SetFlags(const DisableName& row, LibraryDisableFlags& disables) {
  for (DisableFlag flag : row.flags)
    if (flag) disables.*flag = true;
}

std::size_t EnableNameCount() { return std::size(kEnableNames); }
const EnableName& EnableNameAt(std::size_t index) { return kEnableNames[index]; }
std::size_t DisableNameCount() { return std::size(kDisableNames); }
const DisableName& DisableNameAt(std::size_t index) { return kDisableNames[index]; }
