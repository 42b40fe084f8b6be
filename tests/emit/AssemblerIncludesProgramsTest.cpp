// Files the program's own assembler lines include (ASM ... ENDASM, "@"
// lines) are read as the loader reads a BASIC file: gpasm would take a NUL
// character in one for the end of all its input and report success on the
// program before it, so a file that is not text is refused, with an error on
// the line that includes it. Whatever else ends gpasm's input early (an END
// of the program's own, a device it reads), its listing shows it, and the
// compile fails: it never succeeds on a program cut short.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

std::string AllLines(const rig::Compilation& c) {
  std::string text = c.statusLine;
  for (const std::string& line : c.messages) text += "\n" + line;
  return text;
}

bool HasLine(const rig::Compilation& c, const std::string& start, const std::string& holds) {
  for (const std::string& line : c.messages)
    if (line.rfind(start, 0) == 0 && line.find(holds) != std::string::npos) return true;
  return false;
}

// A program whose code after the include ends with a store the hex must hold.
std::string Program(const std::string& device, const std::string& includeLines) {
  return "DEVICE " + device + "\nDIM X AS BYTE\n" + includeLines + "X = 90\nX = X + 3\n";
}

// The file ONE.INC as each case makes it, in the test's folder; the name the
// include line gives.
struct NotText {
  const char* what;
  std::function<std::string(const rig::TempDir&)> make;
  const char* message;  // in the error on the include line
};

const NotText kNotText[] = {
    {"a NUL byte", [](const rig::TempDir& d) { d.Write("ONE.INC", std::string(" nop\n\0\n nop\n", 12)); return std::string("ONE.INC"); },
     "The assembler file ONE.INC, line 2: The line holds a NUL character: the file is not plain text"},
    {"UTF-16", [](const rig::TempDir& d) { d.Write("ONE.INC", std::string("\xFF\xFE n\0o\0p\0\n\0", 12)); return std::string("ONE.INC"); },
     "The assembler file ONE.INC, line 1: The file is UTF-16 text"},
    {"a file of /proc", [](const rig::TempDir&) { return std::string("/proc/self/pagemap"); },
     "The assembler file /proc/self/pagemap is larger than the 4 MB"},
    {"a sparse file of 3 GB",
     [](const rig::TempDir& d) {
       const int fd = open(d.File("ONE.INC").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
       EXPECT_EQ(ftruncate(fd, off_t{3} << 30), 0);
       close(fd);
       return std::string("ONE.INC");
     },
     "The assembler file ONE.INC is larger than the 4 MB"},
    {"a text file that includes one with a NUL byte",
     [](const rig::TempDir& d) {
       d.Write("INNER.INC", std::string(" nop\n nop\0\n", 11));
       d.Write("ONE.INC", " nop\n #include \"INNER.INC\"\n nop\n");
       return std::string("ONE.INC");
     },
     "The assembler file INNER.INC (included by ONE.INC), line 2: The line holds a NUL character"},
};

void ExpectRefused(const rig::TempDir& dir, const rig::Compilation& run, int line, const std::string& message) {
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.statusLine, "ERROR") << AllLines(run);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(HasLine(run, "Error at Line [" + std::to_string(line) + "]", message))
      << "wanted '" << message << "' at line " << line << "\n" << AllLines(run);
  EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
}

TEST(AssemblerIncludes, AFileThatIsNotTextIsRefusedOnTheLineThatIncludesIt) {
  for (const NotText& c : kNotText) {
    SCOPED_TRACE(c.what);
    rig::TempDir dir;
    const std::string name = c.make(dir);
    const rig::Compilation run =
        rig::CompileBasic(dir, "PROG.BAS", Program("16F628A", "ASM\n#include \"" + name + "\"\nENDASM\n"));
    ExpectRefused(dir, run, 4, c.message);
  }
}

// Every form of the line, on each core.
TEST(AssemblerIncludes, EveryFormOfTheIncludeLineOnEveryCore) {
  struct Form {
    const char* lines;
    int line;  // the include line's number
  };
  const Form forms[] = {{"ASM\n#include \"ONE.INC\"\nENDASM\n", 4},
                        {"ASM-\n  #INCLUDE <one.inc> ; lower case, in angle brackets\nENDASM-\n", 4},
                        {"@ include \"ONE.INC\"\n", 3},
                        {"@ #include \"ONE.INC\"\n", 3},
                        {"Here: @ include ONE.INC\n", 3}};
  for (const char* device : {"16F628A", "12F509", "18F452"}) {
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(device) + ": " + form.lines);
      rig::TempDir dir;
      kNotText[0].make(dir);
      dir.Write("one.inc", std::string(" nop\n\0\n nop\n", 12));
      ExpectRefused(dir, rig::CompileBasic(dir, "PROG.BAS", Program(device, form.lines)), form.line,
                    "line 2: The line holds a NUL character");
    }
  }
}

// A text file is assembled whole, with the program after it: the code is
// that of its lines written in the program. A NOLIST of the program's own,
// which leaves the listing without its END, is no refusal.
TEST(AssemblerIncludes, TextFilesAndListingSwitchesCompile) {
  struct Pair {
    const char* lines;
    const char* same;  // the same code written in the program
  };
  const Pair pairs[] = {{"ASM\n#include \"TWO.INC\"\nENDASM\n", "ASM\n nop\n nop\nENDASM\n"},
                        {"@ include \"OFF.INC\"\n", "@ nop\n@ nop\n"},
                        {"ASM\n nop\n nop\n NOLIST\nENDASM\n", "ASM\n nop\n nop\nENDASM\n"}};
  for (const char* device : {"16F628A", "12F509", "18F452"}) {
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(std::string(device) + ": " + pair.lines);
      rig::TempDir dir;
      dir.Write("TWO.INC", " nop ; the first\r\n nop\r\n");
      dir.Write("OFF.INC", " nop\n nop\n NOLIST\n");
      const rig::Compilation same = rig::CompileBasic(dir, "SAME.BAS", Program(device, pair.same));
      ASSERT_TRUE(same.Succeeded()) << AllLines(same);
      const rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", Program(device, pair.lines));
      ASSERT_TRUE(run.Succeeded()) << AllLines(run);
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(platform::ReadWholeFile(dir.File("PROG.hex")), platform::ReadWholeFile(dir.File("SAME.hex")));
    }
  }
}

// What ends gpasm's input before the END of the .ASM fails the compile: an
// END of the program's own, and a NUL from a file the compiler does not read
// first (a device).
TEST(AssemblerIncludes, AnAssemblyThatStopsShortOfTheEndFails) {
  const char* const cases[] = {"ASM\n nop\n END\nENDASM\n", "@ END\n", "ASM\n#include \"/dev/zero\"\nENDASM\n"};
  for (const char* device : {"16F628A", "12F509", "18F452"}) {
    for (const char* lines : cases) {
      SCOPED_TRACE(std::string(device) + ": " + lines);
      rig::TempDir dir;
      const rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", Program(device, lines));
      ASSERT_TRUE(run.ran);
      EXPECT_EQ(run.statusLine, "ASSEMBLER ERRORS") << AllLines(run);
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_TRUE(HasLine(run, "The assembler gpasm stopped reading before the end of PROG.ASM", "not the END at line"))
          << AllLines(run);
      EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
    }
  }
}

}  // namespace
