// Delay routines of the 14-bit library: the millisecond loop and the
// microsecond routine, one hand-timed form per crystal.
#include <string>
#include <string_view>

#include "library/Library14Parts.h"

namespace {

struct MicrosecondForm {
  int xtal;
  // Lines separated by " ; "; a line starting with a label stands in column 1,
  // every other line gets a tab. {WD} is the watchdog-or-nop filler.
  std::string_view lines;
};

constexpr MicrosecondForm kForms[] = {
    {3, "dl@us clrf {ZQ0H} ; dlus@w movwf {ZQ0} ; movlw 226 ; goto $ + 2 ; movlw 246 ; {WD} ; "
        "addwf {ZQ0},f ; movlw 255 ; skpc ; addwf {ZQ0H},f ; skpnc ; goto $ - 7 ; return"},
    {4, "dl@us clrf {ZQ0H} ; dlus@w addlw 232 ; movwf {ZQ0} ; comf {ZQ0H},f ; movlw 252 ; skpc ; "
        "goto $ + 4 ; addwf {ZQ0},f ; skpnc ; goto $ - 2 ; addwf {ZQ0},f ; {WD} ; "
        "incfsz {ZQ0H},f ; goto $ - 6 ; btfsc {ZQ0},0 ; goto $ + 1 ; btfss {ZQ0},1 ; "
        "goto $ + 3 ; {WD} ; goto $ + 1 ; return"},
    {8, "dl@us clrf {ZQ0H} ; dlus@w addlw 244 ; movwf {ZQ0} ; comf {ZQ0H},f ; movlw 254 ; skpc ; "
        "goto $ + 4 ; addwf {ZQ0},f ; skpnc ; goto $ - 2 ; addwf {ZQ0},f ; {WD} ; "
        "incfsz {ZQ0H},f ; goto $ - 6 ; {WD} ; btfsc {ZQ0},0 ; goto $ + 1 ; btfsc {ZQ0},0 ; "
        "goto $ + 1 ; return"},
    {10, "dl@us clrf {ZQ0H} ; dlus@w addlw 246 ; movwf ZQ0 ; comf ZQ0H,F ; skpc ; goto $ + 7 ; "
         "movlw 254 ; {WD} ; addwf ZQ0,F ; skpnc ; goto $ - 3 ; addwf ZQ0,F ; {WD} ; "
         "incfsz ZQ0H,F ; goto $ - 8 ; {WD} ; btfsc ZQ0,0 ; goto $ + 1 ; btfsc ZQ0,0 ; "
         "goto $ + 1 ; return"},
    {12, "dl@us clrf {ZQ0H} ; dlus@w addlw 247 ; movwf {ZQ0} ; comf {ZQ0H},f ; skpc ; goto $ + 7 ; "
         "movlw 254 ; goto $ + 1 ; addwf {ZQ0},f ; skpnc ; goto $ - 3 ; addwf {ZQ0},f ; {WD} ; "
         "nop ; incfsz {ZQ0H},f ; goto $ - 9 ; goto $ + 1 ; btfss {ZQ0},0 ; goto $ + 3 ; "
         "goto $ + 1 ; goto $ + 1 ; return"},
    {14, "dl@us clrf {ZQ0H} ; dlus@w addlw 242 ; movwf {ZQ0} ; comf {ZQ0H},f ; skpc ; goto dl@h ; "
         "dlus@lp0 movlw 255 ; dlus@lp addwf {ZQ0},f ; skpnc ; goto dlus@lp ; addwf {ZQ0},f ; "
         "dl@h {WD} ; incfsz {ZQ0H},f ; goto dlus@lp0 ; btfss {ZQ0},0 ; goto $ + 1 ; return"},
    {16, "dl@us clrf {ZQ0H} ; dlus@w addlw 251 ; movwf {ZQ0} ; comf {ZQ0H},f ; movlw 255 ; skpc ; "
         "goto $ + 4 ; addwf {ZQ0},f ; skpnc ; goto $ - 2 ; addwf {ZQ0},f ; {WD} ; "
         "incfsz {ZQ0H},f ; goto $ - 6 ; {WD} ; return"},
    {20, "dl@us clrf {ZQ0H} ; dlus@w addlw 252 ; movwf {ZQ0} ; comf {ZQ0H},f ; skpc ; goto $ + 7 ; "
         "movlw 255 ; {WD} ; addwf {ZQ0},f ; skpnc ; goto $ - 3 ; addwf {ZQ0},f ; {WD} ; "
         "incfsz {ZQ0H},f ; goto $ - 8 ; return"},
    {24, "dl@us clrf {ZQ0H} ; dlus@w addlw 252 ; movwf {ZQ0} ; comf {ZQ0H},f ; {WD} ; skpc ; "
         "goto $ + 7 ; movlw 255 ; goto $ + 1 ; addwf {ZQ0},f ; skpnc ; goto $ - 3 ; "
         "addwf {ZQ0},f ; {WD} ; goto $ + 1 ; incfsz {ZQ0H},f ; goto $ - 9 ; return"},
    {25, "dl@us clrf {ZQ0H} ; dlus@w addlw 253 ; movwf {ZQ0} ; movlw 255 ; goto dl@h ; "
         "dlus@lp addwf {ZQ0},f ; dl@h {WD} ; skpc ; addwf {ZQ0H},f ; skpc ; return ; nop ; "
         "addwf {ZQ0},f ; skpc ; addwf {ZQ0H},f ; skpc ; return ; nop ; addwf {ZQ0},f ; skpc ; "
         "addwf {ZQ0H},f ; skpc ; return ; addwf {ZQ0},f ; skpc ; addwf {ZQ0H},f ; skpc ; "
         "return ; goto dlus@lp"},
    {32, "dl@us clrf {ZQ0H} ; dlus@w addlw 253 ; movwf {ZQ0} ; movlw 255 ; nop ; goto dl@h ; "
         "dlus@lp addwf {ZQ0},f ; dl@h {WD} ; skpc ; addwf {ZQ0H},f ; skpc ; return ; "
         "goto dlus@lp"},
    {33, "dl@us clrf {ZQ0H} ; dlus@w addlw 253 ; movwf {ZQ0} ; movlw 255 ; goto dl@h ; "
         "dlus@lp addwf {ZQ0},f ; dl@h {WD} ; goto $ + 1 ; skpc ; addwf {ZQ0H},f ; skpc ; "
         "return ; nop ; goto $ + 1 ; addwf {ZQ0},f ; skpc ; addwf {ZQ0H},f ; skpc ; return ; "
         "nop ; goto $ + 1 ; addwf {ZQ0},f ; skpc ; addwf {ZQ0H},f ; skpc ; return ; "
         "goto $ + 1 ; addwf {ZQ0},f ; skpc ; addwf {ZQ0H},f ; skpc ; return ; goto dlus@lp"},
    {40, "dl@us clrf {ZQ0H} ; dlus@w addlw 253 ; movwf {ZQ0} ; movlw 255 ; goto $ + 1 ; "
         "goto dl@h ; dlus@lp addwf {ZQ0},f ; dl@h {WD} ; goto $ + 1 ; skpc ; addwf {ZQ0H},f ; "
         "skpc ; return ; goto dlus@lp"},
    {64, "dl@us clrf {ZQ0H} ; dlus@w addlw 252 ; movwf {ZQ0} ; movlw 255 ; nop ; goto dl@h ; "
         "dlus@lp addwf {ZQ0},f ; dl@h {WD} ; goto $ + 1 ; goto $ + 1 ; goto $ + 1 ; "
         "goto $ + 1 ; nop ; skpc ; addwf {ZQ0H},f ; skpc ; return ; goto dlus@lp"},
};

bool StartsWithLabel(std::string_view line) {
  for (std::string_view label : {"dl@us ", "dlus@w ", "dlus@lp0 ", "dlus@lp ", "dl@h "})
    if (line.substr(0, label.size()) == label) return true;
  return false;
}

// The form's lines as a template, one per line.
std::string FormTemplate(std::string_view lines) {
  std::string out;
  while (!lines.empty()) {
    std::size_t end = lines.find(" ; ");
    std::string_view line = lines.substr(0, end);
    if (!out.empty()) out += '\n';
    if (!StartsWithLabel(line)) out += '\t';
    out += line;
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 3);
  }
  return out;
}

} // namespace

void WriteDelays14(LibraryWriter& w, const Library14Constants& constants) {
  LibraryRequestFlags& r = w.Requests();
  const LibraryBlock delayMs{&LibraryRequestFlags::NeedDl_ms,
                             {&LibraryRequestFlags::NeedI_nt},
                             &LibraryDisableFlags::DisableDELAYMS,
                             "DELAYMS"};
  switch (BeginBlock(w, delayMs)) {
  case BlockState::Skip: break;
  case BlockState::Disabled: w.Equate("DELAYMS#TIMING", constants.msLoop); break;
  case BlockState::Write:
    r.NeedDl_us = true;
    w.Template("dl@ms clrf {ZQ1H}\n"
               "dly@w movwf {ZQ1}\n"
               "\tmovlw 255\n"
               "\taddwf {ZQ1},f\n"
               "\tskpc\n"
               "\taddwf {ZQ1H},f\n"
               "\tskpc\n"
               "\tgoto i@nt\n"
               "\tmovlw {HI}\n"
               "\tmovwf {ZQ0H}\n"
               "\tmovlw {LO}\n"
               "\tcall dlus@w\n"
               "\tgoto $ - 10",
               {{"HI", std::to_string(static_cast<std::uint32_t>(constants.msLoop) >> 8)},
                {"LO", std::to_string(constants.msLoop & 255)}});
    break;
  }

  // DELAYUS has no request test of its own: a #DISABLE writes its symbol
  // whether or not the program uses it.
  if (w.Disables().DisableDELAYUS) {
    w.Text("DELAYUS#REQ = 1");
  } else if (r.NeedDl_us) {
    for (const MicrosecondForm& form : kForms)
      if (form.xtal == w.Context().xtal) w.Template(FormTemplate(form.lines), {{"WD", WatchdogOrNop(w)}});
  }
}
