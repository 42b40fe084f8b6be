// The 14-bit float library placed high in code memory, run in gpsim: on a
// 4096-word device (16F873A) whose page 0 is full of routines the writer puts
// the float parts behind an org in the top 1023 words; a program in page 0 that calls
// them through the paged call computes the right results, and its own code
// goes on in page 0 after each return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/Library14Parts.h"
#include "state/LibraryFlags.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryWriter.h"
#include "tests/rig/Rig.h"
#include "tests/support/FloatModel.h"
#include "tests/support/LibrarySim.h"

namespace {

using fpmodel::Bytes;

const char* const kSuffix[] = {"", "H", "HH", "HHH"};

// The writer's float requests and placement after routines that end at
// `wordCount`; returns the library text.
std::string WriteFloatPart(const std::string& folder, std::uint32_t wordCount) {
  LibraryContext ctx = MakeContext14(Device14("16F873A"), folder);
  for (std::string_view flag : {"FPA@32", "FPM@32", "FPD@32", "INT@3232", "FLO@1632U"})
    ctx.requests.Request(flag);
  {
    LibraryWriter w(ctx, k14);
    EXPECT_TRUE(w.Open());
    w.SetWordCount(wordCount);
    PlaceFloatLibrary14(w, WriteFloatRequests14(w));
  }
  EXPECT_TRUE(ctx.floatLibraryHigh);
  EXPECT_EQ(ctx.codeSize, 3073u);
  return ReadFile(ctx.libraryPath);
}

void LoadFloat(std::string& code, const std::string& name, const Bytes& b) {
  for (int i = 0; i < 4; ++i)
    code += "\tmovlw " + std::to_string(b[static_cast<std::size_t>(i)]) + "\n\tmovwf " + name + kSuffix[i] + "\n";
}

void Copy(std::string& code, const std::string& from, const std::string& to) {
  for (const char* s : kSuffix) code += std::string("\tmovf ") + from + s + ",W\n\tmovwf " + to + s + "\n";
}

TEST(Library14FloatHigh, RunsBehindTheOrgWithThePageBitsRight) {
  rig::TempDir folder;
  const std::string library = WriteFloatPart(folder.Path(), 1900);
  ASSERT_NE(library.find("org@thispoint = $\n\torg 3073\n #include \""), std::string::npos) << library;
  ASSERT_NE(library.find("FL14SC.INC\"\n\torg org@thispoint\n"), std::string::npos) << library;

  const Bytes a = fpmodel::FromDouble(2.5), b = fpmodel::FromDouble(-3.75), c = fpmodel::FromDouble(0.1);
  std::string code;
  // (2.5 * -3.75 + 0.1) / 0.1, then 1234 as a FLOAT, then the quotient as an integer.
  LoadFloat(code, "QMZ_AARG", a);
  LoadFloat(code, "QMZ_BARG", b);
  code += "\tF@Call FPM@32\n\tmovlw 1\n\tmovwf BACK\n";
  Copy(code, "QMZ_AARG", "PROD");
  LoadFloat(code, "QMZ_BARG", c);
  code += "\tF@Call FPA@32\n\tincf BACK,F\n";
  Copy(code, "QMZ_AARG", "SUM");
  LoadFloat(code, "QMZ_BARG", c);
  code += "\tF@Call FPD@32\n\tincf BACK,F\n";
  Copy(code, "QMZ_AARG", "QUOT");
  code += "\tmovlw 210\n\tmovwf QMZ_AARG\n\tmovlw 4\n\tmovwf QMZ_AARGH\n\tF@Call FLO@1632U\n\tincf BACK,F\n";
  Copy(code, "QMZ_AARG", "WHOLE");
  Copy(code, "QUOT", "QMZ_AARG");
  code += "\tF@Call INT@3232\n\tincf BACK,F\n";
  Copy(code, "QMZ_AARG", "INTQ");
  code += "\tmovf PCLATH,W\n\tmovwf PAGEBITS\n";

  std::string text = "\tLIST P = 16F873A\n\t#include \"P16F873A.kqd\"\n\t__config _WDT_OFF\n\tcblock 0x20\n";
  for (const char* name : {"QMZ_AARG", "QMZ_BARG", "PROD", "SUM", "QUOT", "WHOLE", "INTQ"})
    text += std::string("\t") + name + ", " + name + "H, " + name + "HH, " + name + "HHH\n";
  text += "\t_AEXP, _BEXP, _SIGN, _FP_FLAGS, _FP_TEMP, _FP_TEMPB0, _FP_TEMPB1, _AARGB4, _AARGB5, BACK, PAGEBITS\n"
          "\tendc\n"
          "F@Call macro dest_\n\tpagesel dest_\n\tcall dest_\n\tpagesel $\n\tendm\n";
  text += library;
  text += "\torg 0\n\tclrf _FP_FLAGS\n" + code + "stop_here\n\tgoto stop_here\n\tEND\n";

  rig::TempDir dir;
  rig::Assembly assembly = rig::AssembleText(dir, "HIGH.ASM", text, folder.Path() + "/INC");
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
  for (const char* entry : {"FPA@32", "FPM@32", "FPD@32", "INT@3232", "FLO@1632U"}) {
    EXPECT_GE(assembly.symbols.Value(entry), 3073) << entry;
    EXPECT_LT(assembly.symbols.Value(entry), 4096) << entry;
  }
  EXPECT_LT(assembly.symbols.Value("stop_here"), 2048);
  rig::SimResult run = rig::RunToLabel(assembly, "stop_here", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);

  auto floatAt = [&](const std::string& name) {
    return Bytes{run.Byte(name), run.Byte(name + "H"), run.Byte(name + "HH"), run.Byte(name + "HHH")};
  };
  const Bytes prod = fpmodel::Mul(a, b).value, sum = fpmodel::Add(prod, c).value, quot = fpmodel::Div(sum, c).value;
  EXPECT_EQ(floatAt("PROD"), prod);
  EXPECT_EQ(floatAt("SUM"), sum);
  EXPECT_EQ(floatAt("QUOT"), quot);
  EXPECT_EQ(floatAt("WHOLE"), fpmodel::FromInt(1234));
  // INT@3232 leaves the lowest byte in QMZ_AARG, then QMZ_AARGHHH, QMZ_AARGHH, QMZ_AARGH.
  const std::uint32_t whole = fpmodel::ToInt(quot).value;
  EXPECT_EQ(run.Byte("INTQ"), whole & 255);
  EXPECT_EQ(run.Byte("INTQHHH"), (whole >> 8) & 255);
  EXPECT_EQ(run.Byte("INTQHH"), (whole >> 16) & 255);
  EXPECT_EQ(run.Byte("INTQH"), (whole >> 24) & 255);
  EXPECT_EQ(run.Byte("BACK"), 5) << "each call returned to page 0";
  EXPECT_EQ(run.Byte("PAGEBITS") & 0x18, 0) << "page 0 selected after the last return";
  EXPECT_EQ(run.Byte("_FP_FLAGS"), 0);
}

} // namespace
