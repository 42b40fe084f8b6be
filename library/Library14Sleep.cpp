// RAM clear, random numbers, SNOOZE and SLEEP of the 14-bit library.
#include <string>

#include "library/Library14Parts.h"

namespace {
using R = LibraryRequestFlags;
using D = LibraryDisableFlags;
} // namespace

void WriteClearAndRandom14(LibraryWriter& w) {
  if (BeginBlock(w, {&R::NeedCl_r, {&R::NeedI_nt}, nullptr, {}}) == BlockState::Write) {
    if (w.Context().ramBanks > 2) w.Template("cl@rh bsf {STATUS},IRP");
    if (w.Context().watchdog) w.Line("\tclrwdt");
    w.Template("cl@r clrf {INDF}\n"
               "\tincf {FSR},F\n"
               "\taddlw 255\n"
               "\tskpz\n"
               "\tgoto $ - 4\n"
               "\tgoto i@nt");
  }
  if (BeginBlock(w, {&R::NeedRn_dm, {&R::NeedI_nt}, &D::DisableRANDOM, "RANDOM"}) == BlockState::Write)
    w.Template("rn@dm movfw QMZ#RNDH\n"
               "\tiorwf QMZ#RND,w\n"
               "\tskpnz\n"
               "\tincf QMZ#RND,f\n"
               "\tmovlw 128\n"
               "\tbtfsc QMZ#RND,4\n"
               "\txorwf QMZ#RNDH,f\n"
               "\tbtfsc QMZ#RND,2\n"
               "\txorwf QMZ#RNDH,f\n"
               "\tbtfsc QMZ#RND,1\n"
               "\txorwf QMZ#RNDH,f\n"
               "\trlf QMZ#RNDH,w\n"
               "\trlf QMZ#RND,f\n"
               "\trlf QMZ#RNDH,f\n"
               "\tmovfw QMZ#RND\n"
               "\tgoto i@nt");
}

void WriteSnoozeAndSleep14(LibraryWriter& w) {
  if (BeginBlock(w, {&R::NeedSn_ze, {&R::NeedI_nt}, &D::DisableSNOOZE, "SNOOZE"}) == BlockState::Write)
    w.Template("sn@ze bsf {STATUS},5\n"
               "\tiorlw 248\n"
               "\tandwf {OPT},f\n"
               "\tandlw 15\n"
               "\tiorwf {OPT},f\n"
               "\tclrwdt\n"
               "\tsleep\n"
               "\tmovlw 15\n"
               "\tiorwf {OPT},f\n"
               "\tgoto i@nt",
               {{"OPT", std::to_string(Library14Constants::kOptionRegisterAddress & 127)}});
  if (BeginBlock(w, {&R::NeedDl_s, {&R::NeedI_nt}, &D::DisableSLEEP, "SLEEP"}) == BlockState::Write) {
    w.Requests().NeedM_py = true;
    w.Template("dl@s clrf {ZQ3H}\n"
               "dl@sw movwf {ZQ3}\n"
               "\tmovlw 28\n"
               "\tmovwf {ZQ1}\n"
               "\tmovlw 111\n"
               "\tmovwf {ZQ1H}\n"
               "\tcall m@py\n"
               "\tmovlw 15\n"
               "\tbsf {STATUS},5\n"
               "\tiorwf {OPT},f\n"
               "\tbcf {STATUS},5\n"
               "\tmovlw 255\n"
               "\tclrwdt\n"
               "\tsleep\n"
               "\taddwf {ZQ0},f\n"
               "\tskpc\n"
               "\taddwf {ZQ0H},f\n"
               "\tskpnc\n"
               "\tgoto $ - 6\n"
               "\tgoto i@nt",
               {{"OPT", std::to_string(w.Context().Address("OPTION_REG") & 127)}});
  }
}
