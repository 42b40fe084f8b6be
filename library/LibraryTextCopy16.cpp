#include "library/LibraryTextCopy16.h"

#include <string>

#include "state/LibraryFlags.h"

void WriteEepromTextCopy16(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("e@strstr")) return;
  r.Request("i@nt");
  const std::string gen4 = w.Addr("GEN4"), count = w.Addr("CSTR@CT");
  const bool wide = w.Context().eepromSize > 256;
  w.Template("e@strstr movwf EEADR\n" + std::string(wide ? "\tclrf EEADRH\n" : "") + "e@strstrW clrf " + count +
             "\ness@lb1 clrf EECON1\n\tbsf EECON1,RD\n\tmovff EEDATA," + gen4 + "\n\tincf EEADR,f\n" +
             (wide ? "\tbtfsc STATUS,2\n\tincf EEADRH,f\n" : "") + "\tmovf " + gen4 +
             ",w\n\tbz ess@end\n\tmovwf POSTINC0\n\tincfsz " + count + ",f\n\tbra ess@lb1\ness@end goto i@nt");
}

void WriteCodeTextCopy16(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("c@strstr")) return;
  r.Request("i@nt");
  const std::string gen4 = w.Addr("GEN4"), gen4h = w.Addr("GEN4H"), count = w.Addr("CSTR@CT");
  w.Template("c@strstr movwf " + gen4 + "\nc@strstrW clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD\n\tclrf " +
             count + "\ncss@lb1 movff " + gen4 + ",TBLPTRL\n\tmovff " + gen4h +
             ",TBLPTRH\n\ttblrd *\n\tmovf TABLAT,w\n\tbz css@end\n\tmovwf POSTINC0\n\tincf " + gen4 +
             ",f\n\tbtfsc STATUS,2\n\tincf " + gen4h + ",f\n\tincfsz " + count + ",f\n\tbra css@lb1\ncss@end goto i@nt");
}
