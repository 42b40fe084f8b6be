#pragma once
// One flag per run-time library routine, header request symbol or library
// option (the request flags), and one per routine that #DISABLE replaces by its
// request symbol (the disable flags).
//
// Generators set a request flag when they emit a call to the routine
// (State().Requests.NeedDl_ms = true); the library writers read both sets after
// the last pass. The names come from one list each, so the directive tables and
// the writers' tables can refer to a flag by its name.
#include <cstddef>
#include <string_view>

// Request flags: Need + the routine's label with '@' written as '_'.
#define TAVRIN_REQUEST_FLAGS(X)                                                 \
  /* maths */                                                                  \
  X(NeedAb_s) X(NeedAbs_w) X(NeedAbs_w32) X(NeedDc_d) X(NeedNc_d) X(NeedNcd_w) \
  X(NeedMax_b) X(NeedMax_w) X(NeedMa_x) X(NeedMax_min) X(NeedMin_b)            \
  X(NeedMin_w) X(NeedMi_n) X(NeedSq_r) X(NeedSqr_w) X(NeedSqr_32) X(NeedDig)   \
  X(NeedDig_32) X(NeedCos) X(NeedSin) X(NeedN_gt) X(NeedN_gt32) X(NeedRn_dm)   \
  X(NeedR_bs) X(NeedR_bs32) X(NeedL_sh) X(NeedR_sh) X(NeedLl_sll)              \
  X(NeedLl_slr) X(NeedM_py) X(NeedD_vd) X(NeedDv_32) X(NeedDv_32w)             \
  X(NeedL_div) X(NeedAl_mul) X(NeedMaxMinLink)                                 \
  /* float */                                                                  \
  X(NeedTAEQB_32) X(NeedTAGEB_32) X(NeedTAGTB_32) X(NeedTALTB_32)              \
  X(NeedFPS_32) X(NeedFPA_32) X(NeedFPD_32) X(NeedFPM_32) X(NeedINT_3232)      \
  X(NeedFLO_0832U) X(NeedFLO_1632U) X(NeedFLO_3232S) X(NeedFP_SQR)             \
  X(NeedFP_SIN) X(NeedFP_COS) X(NeedFP_TAN) X(NeedFP_ATAN) X(NeedFP_LOG)       \
  X(NeedFP_LOG10) X(NeedFP_EXP) X(NeedFP_ASIN) X(NeedFP_ACOS) X(NeedFP_POW)    \
  X(NeedOut_float) X(NeedFLM_TRIG) X(NeedFloatLibrary)                         \
  /* comparisons */                                                            \
  X(NeedT_st) X(NeedT_eb) X(NeedT_ew) X(NeedT_e) X(NeedT_geb) X(NeedT_gew)     \
  X(NeedT_ge) X(NeedT_gtb) X(NeedT_gtw) X(NeedT_gt) X(NeedT_leb) X(NeedT_lew)  \
  X(NeedT_le) X(NeedT_ltb) X(NeedT_ltw) X(NeedT_lt)                            \
  /* number output */                                                          \
  X(NeedOut_bin) X(NeedOut_hex) X(NeedOut_dec) X(NeedOut_dec32)                \
  X(NeedOut_bin32) X(NeedOut_hex32) X(NeedOut_sbin) X(NeedOut_shex)            \
  X(NeedOut_sbinb) X(NeedOut_shexb) X(NeedOut_sdecb) X(NeedOut_sdec)           \
  X(NeedOut_decb) X(NeedOut_hexb) X(NeedOut_binb) X(NeedOut_sign)              \
  X(NeedOut_sdec32) X(NeedOut_sbin32) X(NeedOut_shex32) X(NeedOut_sign32)      \
  X(NeedCh_snd) X(NeedSend_it) X(NeedStrOut)                                   \
  /* number input */                                                           \
  X(NeedIn_dec) X(NeedIn_hex) X(NeedIn_bin) X(NeedIn_dec32) X(NeedIn_hex32)    \
  X(NeedIn_bin32) X(NeedValdec_32) X(NeedValhex_32) X(NeedValbin_32)           \
  X(NeedCh_rcv)                                                                \
  /* text LCD */                                                               \
  X(NeedCls) X(NeedLcd_crs) X(NeedLcd_cur) X(NeedPrint) X(NeedPr_dec)          \
  X(NeedPr_dec2b)                                                              \
  /* graphic LCD */                                                            \
  X(NeedLcd_plot) X(NeedP_xl) X(NeedRead_Byte) X(NeedGlcd_p) X(NeedGlcd_g)     \
  X(NeedGetbit_pos) X(NeedTg_l) X(NeedCheck_page) X(NeedSetup_lcd)             \
  X(NeedGlcd_cls) X(NeedGlcd_cur) X(NeedMul_8x8) X(NeedCir_cle) X(NeedB_ox)    \
  X(NeedL_ne) X(NeedL_ne_exit) X(NeedFONT) X(NeedMODIFIERS)                    \
  X(NeedRead_status) X(NeedPlot_8)                                             \
  X(NeedINVERSE_MOD) X(NeedXOR_MOD) X(NeedOR_MOD)                              \
  /* software serial */                                                        \
  X(NeedRsin2) X(NeedRsin) X(NeedRsout) X(NeedR_dec2b) X(NeedR_dec)            \
  X(NeedSrin_f) X(NeedSrin_ft) X(NeedSrin_t) X(NeedSerin) X(NeedSrin_s)        \
  X(NeedSrin_d) X(NeedSro_t) X(NeedSro_gf) X(NeedSro_x) X(NeedSro_f)           \
  X(NeedSerout) X(NeedRsin_st) X(NeedSr_dly)                                   \
  /* hardware serial */                                                        \
  X(NeedHrsin) X(NeedHrsin2) X(NeedH_rsin) X(NeedHs_par) X(NeedHrsout)         \
  X(NeedHrsin_2) X(NeedHrsinto_2) X(NeedH_rsin2) X(NeedHs_par2)                \
  X(NeedHrsout_2) X(NeedUsartInit) X(NeedUsart2Init)                           \
  /* software I2C */                                                           \
  X(NeedBusout) X(NeedBusin) X(NeedBusinb) X(NeedBusoutb) X(NeedBus_strt)      \
  /* hardware I2C */                                                           \
  X(NeedHbusout) X(NeedHbusin) X(NeedHbusinb) X(NeedHbusoutb)                  \
  X(NeedHbus_strt) X(NeedHbus_restrt) X(NeedMsspInit)                          \
  X(NeedBus_chr) X(NeedHbus_chr)                                               \
  /* 1-wire */                                                                 \
  X(NeedOw_in) X(NeedOw_out) X(NeedOw_rst1) X(NeedOw_rst2) X(NeedOw_rst)       \
  X(NeedOw_fin)                                                                \
  X(NeedOwPortA) X(NeedOwPortB) X(NeedOwPortC)                                 \
  /* shifting, delays, A/D, X-10 */                                            \
  X(NeedSh_ot) X(NeedSh_in) X(NeedDl_s) X(NeedSn_ze) X(NeedDl_ms) X(NeedDl_us) \
  X(NeedE_sleep) X(NeedRd_ad) X(NeedX_in) X(NeedX_in2) X(NeedX_out)            \
  /* pins */                                                                   \
  X(NeedBut_n) X(NeedT_gl) X(NeedC_bt) X(NeedP_gen) X(NeedP_gen2) X(NeedO_bi)  \
  X(NeedOutput) X(NeedC_pin) X(NeedOut_t) X(NeedI_bi) X(NeedB_lo) X(NeedB_hi)  \
  X(NeedB_sht) X(NeedLow_n) X(NeedHigh_n) X(NeedInput)                         \
  /* pulses */                                                                 \
  X(NeedPwm) X(NeedPwm_n) X(NeedP_inn) X(NeedP_in) X(NeedP_outn) X(NeedP_out)  \
  X(NeedRc_inn) X(NeedRc_in) X(NeedPotn) X(NeedPot) X(NeedC_ntn) X(NeedC_nt)   \
  X(NeedH_pwm) X(NeedFl_st)                                                    \
  /* sound and keypad */                                                       \
  X(NeedNoise) X(NeedSnd_2) X(NeedDtmf_o) X(NeedFr_out) X(NeedFr_out1)         \
  X(NeedInkey)                                                                 \
  /* strings and arrays */                                                     \
  X(NeedRep) X(NeedSb_strout) X(NeedMb_strout) X(NeedC_strout)                 \
  X(NeedSomb_st)                                                               \
  X(NeedPrint_mstr) X(NeedRsout_mstr) X(NeedHrsout_mstr) X(NeedHrsout2_mstr)                                                            \
  X(NeedC_strstr) X(NeedE_strout) X(NeedE_strstr) X(NeedPut_array)             \
  X(NeedGet_array) X(NeedPut_warray) X(NeedGet_warray) X(NeedFind_address)     \
  X(NeedFind_addressw)                                                         \
  /* EEPROM and code memory */                                                 \
  X(NeedC_read) X(NeedC_write) X(NeedC_erase) X(NeedRead_dat) X(NeedEe_rd)     \
  X(NeedEe_wr) X(NeedEdataBlock)                                               \
  /* other */                                                                  \
  X(NeedCl_r) X(NeedA_bit) X(NeedC2_fb) X(NeedL_kl) X(NeedI_nt) X(NeedI_zq0)   \
  X(NeedGo_sub) X(NeedV_g)

// Disable flags: Disable + the #DISABLE keyword.
#define TAVRIN_DISABLE_FLAGS(X)                                                 \
  X(DisableSIN) X(DisableCOS) X(DisableRANDOM) X(DisableSOUND)                 \
  X(DisableEREAD) X(DisableEWRITE) X(DisableCREAD) X(DisableREADIT)            \
  X(DisableMULTIPLY) X(DisableDIVIDE) X(DisableBUTTON) X(DisablePWM)           \
  X(DisablePULSIN) X(DisablePULSOUT) X(DisableRCIN) X(DisablePOT)              \
  X(DisableCOUNTER) X(DisableSOUND2) X(DisableHPWM) X(DisableDTMFOUT)          \
  X(DisableFREQOUT) X(DisableSHOUT) X(DisableSHIN) X(DisableSLEEP)             \
  X(DisableSNOOZE) X(DisableDELAYMS) X(DisableDELAYUS) X(DisableADIN)          \
  X(DisableXIN) X(DisableXOUT) X(DisableOREAD) X(DisableOWRITE)                \
  X(DisableOWRESET1) X(DisableOWRESET2) X(DisableRSINTO) X(DisableRSIN)        \
  X(DisableRSOUT) X(DisableHRSINTO) X(DisableHRSIN) X(DisableHRSOUT)           \
  X(DisableHRSIN2TO) X(DisableHRSIN2) X(DisableHRSOUT2) X(DisableGLCD_PLOT)    \
  X(DisableGLCD_PIXEL) X(DisableGLCD_READBYTE) X(DisableGLCD_PUTBYTE)          \
  X(DisableGLCD_GETBYTE) X(DisableGLCD_GETPOS) X(DisableGLCD_STROBE)           \
  X(DisableGLCD_CHECK_PAGE) X(DisableGLCD_SETUP) X(DisableGLCD_CLS)            \
  X(DisableGLCD_CURSOR) X(DisableGLCD_CIRCLE) X(DisableGLCD_BOX)               \
  X(DisableGLCD_LINE) X(DisableLCD_CLS) X(DisableCURSOR) X(DisableLCD_CURSOR)  \
  X(DisablePRINT) X(DisableBUSOUT) X(DisableBUSOUTB) X(DisableBUSIN)           \
  X(DisableBUSINB) X(DisableBSTART) X(DisableHBUSOUT) X(DisableHBUSOUTB)       \
  X(DisableHBUSIN) X(DisableHBUSINB) X(DisableHBSTART) X(DisableHBRESTART)     \
  X(DisableINKEY)

struct LibraryRequestFlags {
#define TAVRIN_FLAG_MEMBER(name) bool name = false;
  TAVRIN_REQUEST_FLAGS(TAVRIN_FLAG_MEMBER)

  // Clears every flag for a new pass; the 32-bit divide requests survive,
  // they are cleared once per compile (ClearForCompile).
  void ClearForPass();
  void ClearForCompile() { *this = LibraryRequestFlags{}; }
};

struct LibraryDisableFlags {
  TAVRIN_DISABLE_FLAGS(TAVRIN_FLAG_MEMBER)
#undef TAVRIN_FLAG_MEMBER

  void Clear() { *this = LibraryDisableFlags{}; }
};

// Both sets, as the compiler state holds them.
struct LibraryFlagSets {
  LibraryRequestFlags requests;
  LibraryDisableFlags disables;
};

using RequestFlag = bool LibraryRequestFlags::*;
using DisableFlag = bool LibraryDisableFlags::*;

// A flag by its name ("NeedDl_ms", "DisableDELAYMS"); null when unknown.
RequestFlag FindRequestFlag(std::string_view name);
DisableFlag FindDisableFlag(std::string_view name);

// The request flag of the routine labelled `label` ("dl@ms" -> NeedDl_ms:
// "Need", the label with its first letter capitalised and '@' written '_');
// null when no routine has the label.
RequestFlag FindRoutineFlag(std::string_view label);
// The disable flag of a #DISABLE keyword ("DELAYMS" -> DisableDELAYMS); null
// when unknown.
DisableFlag FindDisableKeyword(std::string_view keyword);

// The name of a flag (for listings and tests); empty when unknown.
std::string_view RequestFlagName(RequestFlag flag);
std::string_view DisableFlagName(DisableFlag flag);

// One name that #ENABLE accepts and the request flags it sets (at most two;
// unused slots are null; LONG_MODULUS sets none).
struct EnableName {
  std::string_view name;
  RequestFlag flags[2];
};

// One name that #DISABLE accepts and the disable flags it sets
// (GLCD_LOW_LEVEL sets nine; unused slots are null).
struct DisableName {
  std::string_view name;
  DisableFlag flags[9];
};

// The #ENABLE and #DISABLE tables, looked up by the upper-cased name; null
// when the name is not in the table.
const EnableName* FindEnableName(std::string_view name);
const DisableName* FindDisableName(std::string_view name);

// Sets the flags a table row names.
void SetFlags(const EnableName& row, LibraryRequestFlags& requests);
void SetFlags(const DisableName& row, LibraryDisableFlags& disables);

// The whole tables (tests, listings).
std::size_t EnableNameCount();
const EnableName& EnableNameAt(std::size_t index);
std::size_t DisableNameCount();
const DisableName& DisableNameAt(std::size_t index);
