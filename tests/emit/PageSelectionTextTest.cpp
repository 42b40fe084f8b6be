// The lines that stand for the page marks on a 14-bit device with four code
// pages: a label placed later gets its page bits; any other label one test
// that clears PCLATH for a label in page 0 at or below the mark and selects
// its page otherwise (a label the assembler's first pass has not met fails
// the test, so both passes give the code the same length). The programs of
// PageSelectionProgramsTest run these forms in gpsim.
#include <gtest/gtest.h>

#include <string>

#include "emit/PageSelection.h"
#include "state/CompilerState.h"
#include "tests/support/Emit.h"

namespace {

std::string Shaped(TextList lines) {
  ShapePageSelection(lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The device with the page count its file gives, so that gpasm's Pagesel
// selects the page.
void UseDevice() {
  support::UseDevice("16F877A");
  State().Device.filePicPages = State().Device.PIC_PAGES;
}

TEST(PageSelectionText, MarksBecomePageBitsOrOneTest) {
  UseDevice();
  EXPECT_EQ(Shaped({"Back", "\tF@Call ahead", "\tF@Jump Back", "\tset@page lib@routine", "\tF@Call lib@routine",
                    "ahead", "\tReturn"}),
            "Back\n"
            "\tpagesel ahead\n\tCall ahead\n"
            "\tif (Back >= 1) && (Back <= $) && ((Back & 6144) == 0)\n\tClrf PCLATH\n\telse\n"
            "\tpagesel Back\n\tendif\n\tGoto Back\n"
            "\tpagesel lib@routine\n"
            "\tif (lib@routine >= 1) && (lib@routine <= $) && ((lib@routine & 6144) == 0)\n\tClrf PCLATH\n"
            "\telse\n\tpagesel lib@routine\n\tendif\n\tCall lib@routine\n"
            "ahead\n\tReturn\n");
  // With the watchdog on, a backward jump may be a wait loop on itself.
  UseDevice();
  State().Declare.WATCHDOG = 1;
  EXPECT_EQ(Shaped({"Wait", "\tF@Jump Wait"}),
            "Wait\n\tif($ == Wait)\n\tClrwdt\n\tendif\n"
            "\tif (Wait >= 1) && (Wait <= $) && ((Wait & 6144) == 0)\n\tClrf PCLATH\n\telse\n"
            "\tpagesel Wait\n\tendif\n\tGoto Wait\n");
}

} // namespace
