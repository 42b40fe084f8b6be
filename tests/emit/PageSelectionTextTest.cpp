// The lines that stand for the jump and call marks. Every mark starts bare
// (12- and 14-bit cores) or short (16-bit core); the long forms are the page
// selection before the transfer (page bits for a label placed later, else one
// test that clears the page register for a label in page 0 at or below the
// mark) and Goto/Call. The numbers of the lines that belong to marks go with
// the text, for the layout reader. The programs of PageSelectionProgramsTest
// run these forms in gpsim.
#include <gtest/gtest.h>

#include <string>

#include "emit/PageSelection.h"
#include "state/CompilerState.h"
#include "tests/support/Emit.h"

namespace {

std::string Joined(const TextList& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Shaped(TextList lines, bool longForms) {
  TransferPlan plan(std::move(lines));
  if (longForms) plan.UseLongForms();
  return Joined(plan.Text());
}

// The device with the page count its file gives, so that gpasm's Pagesel
// selects the page.
void UseDevice(const char* device) {
  support::UseDevice(device);
  State().Device.filePicPages = State().Device.PIC_PAGES;
}

const TextList kMarks = {"Back", "\tF@Call ahead", "\tF@Jump Back", "\tset@page lib@routine", "\tBtfsc STATUS,0",
                         "\tGoto lib@routine", "\tF@Call lib@routine", "ahead", "\tReturn"};

TEST(PageSelectionText, MarksStartBare) {
  UseDevice("16F877A");
  EXPECT_EQ(Shaped(kMarks, false), "Back\n\tCall ahead\n\tGoto Back\n\tBtfsc STATUS,0\n"
                                   "\tGoto lib@routine\n\tCall lib@routine\nahead\n\tReturn\n");
}

TEST(PageSelectionText, TheMarksLinesAreCountedAsTheAssemblerCounts) {
  UseDevice("16F877A");
  TransferPlan plan({"\r\n #include \"P.QMZ\" \r\n", "\tset@page Back", "\tBtfsc STATUS,0", "\tGoto Back", "Back",
                     "\tF@Jump Back"});
  plan.UseLongForms();
  std::vector<MarkedLine> marked;
  plan.Text(&marked);
  std::string lines;
  for (const MarkedLine& m : marked)
    lines += std::to_string(m.line) + ":" + std::to_string(m.mark) + (m.transfer ? "x " : "s ");
  // Line 1 holds two line ends; the backward jump tests for page 0 first.
  EXPECT_EQ(lines, "4:0s 6:0x 9:1s 11:1s 13:1x ");
}

TEST(PageSelectionText, LongFormsSelectThePage) {
  UseDevice("16F877A");
  EXPECT_EQ(Shaped(kMarks, true),
            "Back\n"
            "\tpagesel ahead\n\tCall ahead\n"
            "\tif (Back >= 1) && (Back <= $) && ((Back & 6144) == 0)\n\tClrf PCLATH\n\telse\n"
            "\tpagesel Back\n\tendif\n\tGoto Back\n"
            "\tpagesel lib@routine\n\tBtfsc STATUS,0\n\tGoto lib@routine\n"
            "\tif (lib@routine >= 1) && (lib@routine <= $) && ((lib@routine & 6144) == 0)\n\tClrf PCLATH\n"
            "\telse\n\tpagesel lib@routine\n\tendif\n\tCall lib@routine\n"
            "ahead\n\tReturn\n");
  // With the watchdog on, a backward jump may be a wait loop on itself, bare
  // or not.
  UseDevice("16F877A");
  State().Declare.WATCHDOG = 1;
  EXPECT_EQ(Shaped({"Wait", "\tF@Jump Wait"}, false), "Wait\n\tif($ == Wait)\n\tClrwdt\n\tendif\n\tGoto Wait\n");
}

TEST(PageSelectionText, TwelveBitPageBitsAreStatusBits) {
  UseDevice("16F57");
  EXPECT_EQ(Shaped({"Back", "\tF@Jump Back", "\tset@page ahead", "\tBtfss STATUS,2", "\tGoto ahead", "ahead"}, true),
            "Back\n"
            "\tif (Back >= 1) && (Back <= $) && ((Back & 1536) == 0)\n\tClrf STATUS\n\telse\n"
            "\tif ((Back & 512) == 0)\n\tBcf STATUS,5\n\telse\n\tBsf STATUS,5\n\tendif\n"
            "\tif ((Back & 1024) == 0)\n\tBcf STATUS,6\n\telse\n\tBsf STATUS,6\n\tendif\n"
            "\tendif\n\tGoto Back\n"
            "\tif ((ahead & 512) == 0)\n\tBcf STATUS,5\n\telse\n\tBsf STATUS,5\n\tendif\n"
            "\tif ((ahead & 1024) == 0)\n\tBcf STATUS,6\n\telse\n\tBsf STATUS,6\n\tendif\n"
            "\tBtfss STATUS,2\n\tGoto ahead\nahead\n");
}

TEST(PageSelectionText, SixteenBitBranches) {
  UseDevice("18F452");
  const TextList marks = {"Top", "\tBtfsc STATUS,0", "\tGo@to Top", "\tBtfss Flags,1", "\tGo@to Top",
                          "\tCpfseq Count", "\tGo@to Top", "\tF@Jump Top", "\tF@Call Top"};
  EXPECT_EQ(Shaped(marks, false), "Top\n\tBc Top\n\tBtfss Flags,1\n\tBra Top\n"
                                  "\tCpfseq Count\n\tBra Top\n\tBra Top\n\tRcall Top\n");
  EXPECT_EQ(Shaped(marks, true), "Top\n\tBtfsc STATUS,0\n\tGoto Top\n\tBtfss Flags,1\n"
                                 "\tGoto Top\n\tCpfseq Count\n\tGoto Top\n\tGoto Top\n"
                                 "\tCall Top\n");
  // A skip over the flag's test lands on the jump: the two stay apart.
  EXPECT_EQ(Shaped({"Top", "\tTstfsz Count", "\tBtfss STATUS,2", "\tGo@to Top"}, false),
            "Top\n\tTstfsz Count\n\tBtfss STATUS,2\n\tBra Top\n");
}

// Each line of the shaped text names the line of the plan's text it stands
// in place of: its own, or the mark's for every line the mark writes (the
// error messages name the BASIC line of an .ASM line through it). A test
// fused into its branch is written at the mark.
std::string Origins(const TransferPlan& plan) {
  std::vector<SourceLine> lines;
  plan.Lines(lines);
  std::string text;
  for (const SourceLine& line : lines) text += std::to_string(line.from) + " " + std::string(line.text) + "\n";
  return text;
}

TEST(PageSelectionText, EachLineNamesTheLineItStandsFor) {
  UseDevice("16F877A");
  TransferPlan paged(kMarks);
  paged.UseLongForms();
  EXPECT_EQ(Origins(paged), "1 Back\n"
                            "2 \tpagesel ahead\n2 \tCall ahead\n"
                            "3 \tif (Back >= 1) && (Back <= $) && ((Back & 6144) == 0)\n3 \tClrf PCLATH\n"
                            "3 \telse\n3 \tpagesel Back\n3 \tendif\n3 \tGoto Back\n"
                            "4 \tpagesel lib@routine\n5 \tBtfsc STATUS,0\n6 \tGoto lib@routine\n"
                            "7 \tif (lib@routine >= 1) && (lib@routine <= $) && ((lib@routine & 6144) == 0)\n"
                            "7 \tClrf PCLATH\n7 \telse\n7 \tpagesel lib@routine\n7 \tendif\n7 \tCall lib@routine\n"
                            "8 ahead\n9 \tReturn\n");
  UseDevice("18F452");
  const TransferPlan branches({"Top", "\tBtfsc STATUS,0", "\tGo@to Top", "\tBtfss STATUS,0", "\tNop",
                               "\tF@Jump Top", "\tF@Call Top"});
  EXPECT_EQ(Origins(branches), "1 Top\n3 \tBc Top\n4 \tBtfss STATUS,0\n5 \tNop\n6 \tBra Top\n7 \tRcall Top\n");
}

TEST(PageSelectionText, MarksInsideAMacroKeepTheLongForm) {
  UseDevice("16F877A");
  EXPECT_EQ(Shaped({"TWICE\tMacro ", "\tF@Jump there", "\tEndm", "\tF@Jump there", "there"}, false),
            "TWICE\tMacro \n\tpagesel there\n\tGoto there\n\tEndm\n\tGoto there\nthere\n");
}

} // namespace
