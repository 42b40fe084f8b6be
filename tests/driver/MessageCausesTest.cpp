// Errors that name what they mean, each compiled as a whole program: a label
// defined twice names itself and its first line (and file, when that is
// another), STR's values beyond the array name the array, its length and the
// values given, a STRING declaration names the BYTE array to write instead,
// and a DEVICE written with PIC in front is judged without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct CauseCase {
  const char* name;
  const char* include;  // PARTS.INC, or nullptr
  const char* source;   // the program, PROG.BAS
  std::vector<std::string> messages;  // "<prog>" and "<inc>" stand for the paths the result names
};

const std::string kDup = "Duplicate Label Name Found! ";
const std::string kTooMany = "Too many values for the length of the assignment ARRAY ";

const CauseCase kCases[] = {
    {"LabelTwiceInTheProgram", nullptr, "DEVICE 16F877A\nLOOP:\n@ nop\nLOOP:\nGOTO LOOP\n",
     {"Error at Line [4]\tIn file [<prog>]\t*** " + kDup + "(LOOP is already a label at line 2) ***"}},
    {"OneLetterLabelAndTwoDuplicates", nullptr, "DEVICE 16F877A\nL:\nM: @ nop\nL:\nM:\nGOTO L\n",
     {"Error at Line [4]\tIn file [<prog>]\t*** " + kDup + "(L is already a label at line 2) ***",
      "Error at Line [5]\tIn file [<prog>]\t*** " + kDup + "(M is already a label at line 3) ***"}},
    {"FirstDefinitionInAnInclude", "@ nop\nSTART:\n", "DEVICE 16F877A\nINCLUDE \"PARTS.INC\"\nSTART:\nGOTO START\n",
     {"Error at Line [3]\tIn file [<prog>]\t*** " + kDup + "(START is already a label at line 2 of PARTS.INC) ***"}},
    {"DuplicateInAnInclude", "@ nop\nSTART:\n", "DEVICE 16F877A\nSTART:\nINCLUDE \"PARTS.INC\"\nGOTO START\n",
     {"Error at Line [2]\tIn file [PARTS.INC]\t*** " + kDup + "(START is already a label at line 2 of <prog>) ***"}},
    {"QuotedTextBeyondTheArray", nullptr, "DEVICE 16F877A\nDIM MSG[8] AS BYTE\nSTR MSG = \"Hello, world!\"\nSTOP\n",
     {"Error at Line [3]\tIn file [<prog>]\t*** " + kTooMany + "(MSG holds 8 elements; 13 values given)! ***"}},
    {"ValuesAndTextsBeyondTheArray", nullptr,
     "DEVICE 16F877A\nDIM MSG[3] AS BYTE\nDIM X AS BYTE\nDIM Y[2] AS BYTE\nSTR MSG = \"AB\", X, Y[1], \"C,E\", 5 : X = 1\n"
     "STOP\n",
     {"Error at Line [5]\tIn file [<prog>]\t*** " + kTooMany + "(MSG holds 3 elements; 8 values given)! ***"}},
    {"ValuesBeforeACommentBeyondAnElement", nullptr,
     "DEVICE 18F452\nDIM M[1] AS BYTE\nDIM Y[2] AS BYTE\nSTR M = 1, Y[0], \"A\" ' three\nSTOP\n",
     {"Error at Line [4]\tIn file [<prog>]\t*** " + kTooMany + "(M holds 1 element; 3 values given)! ***"}},
    {"ValuesBeforeAConversion", nullptr,
     "DEVICE 16F877A\nDIM MSG[3] AS BYTE\nDIM X AS BYTE\nSTR MSG = \"ABCD\", STR$ (DEC X)\nSTOP\n",
     {"Error at Line [4]\tIn file [<prog>]\t*** " + kTooMany + "(MSG holds 3 elements; more than 3 values given)! ***"}},
    {"StringDeclaration", nullptr, "DEVICE 18F452\nDIM TXT AS STRING * 10\nSTOP\n",
     {"Error at Line [2]\tIn file [<prog>]\t*** STRING VARIABLE Declaration is not supported in this version of the "
      "compiler. Version 3.0 onwards only (STRING variables are not built in this compiler: use a BYTE array, DIM "
      "TXT[10] AS BYTE, with STR)! ***"}},
    {"StringDeclarationOfOneLetter", nullptr, "DEVICE 18F452\nDIM S AS STRING * 255\nSTOP\n",
     {"Error at Line [2]\tIn file [<prog>]\t*** STRING VARIABLE Declaration is not supported in this version of the "
      "compiler. Version 3.0 onwards only (STRING variables are not built in this compiler: use a BYTE array, DIM "
      "S[255] AS BYTE, with STR)! ***"}},
    {"UnknownDeviceWithPic", nullptr, "DEVICE PIC16F877B\n@ nop\n",
     {"\t'PIC16F877B' PICmicro device not recognised by the compiler.", "\tat Line [1]\tIn file [<prog>]",
      "\tThere is no description of it (P16F877B.INF) in <inc>. Devices of a near name: 16F877, 16F877A, 16F87, "
      "16F870, 16F871, 16F872, 16F873, 16F873A."}},
    {"LeftOutDeviceWithPic", nullptr, "DEVICE = pic16f1827\n@ nop\n",
     {"\t'PIC16F1827' PICmicro device not recognised by the compiler.", "\tat Line [1]\tIn file [<prog>]",
      "\t16F1827 is left out: an enhanced mid-range device (PIC14E), a core this compiler does not target."}},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class MessageCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(MessageCauses, NameWhatTheyMean) {
  const CauseCase& c = GetParam();
  rig::TempDir dir;
  if (c.include) dir.Write("PARTS.INC", c.include);
  const std::string compiler = rig::CompilerPath();
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", c.source, {}, compiler);
  std::vector<std::string> expected;
  const std::string inc = compiler.substr(0, compiler.rfind('/')) + "/INC";
  for (const std::string& line : c.messages)
    expected.push_back(Replaced(Replaced(line, "<prog>", dir.File("PROG.BAS")), "<inc>", inc));
  EXPECT_EQ(compiled.statusLine, "ERROR");
  EXPECT_EQ(compiled.messages, expected) << compiled.ResultText();
}

INSTANTIATE_TEST_SUITE_P(Programs, MessageCauses, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
